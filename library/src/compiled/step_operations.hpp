// The operations of the step kinds of their own, one X at a time: shared by the interpreter and
// the block interpreter, which takes them lane by lane where it has no vector form.
#ifndef KALVOR_STEP_OPERATIONS_HPP
#define KALVOR_STEP_OPERATIONS_HPP

#include <cstddef>
#include <cstdint>

#include "compiled/apply.hpp"
#include "compiled/program.hpp"
#include "language/operators.hpp"
#include "numerics/double_rounding.hpp"
#include "text/text_evaluator.hpp"

namespace kalvor::detail {

// The operation of a step kind of its own on a and b into result: the error of its domain check.
template <Step::Kind kind, bool fused>
[[gnu::always_inline]] inline Error Compute(double a, double b, double& result) {
  constexpr std::size_t row = IndexOf(OperatorOfStep(kind));
  if (const Error error = kOperators[row].domain(a, b)) [[unlikely]] return error;
  result = InDoublesOrOnX87<row, fused>(a, b);
  return kNoError;
}

// The token kind a run that fails at `step` leaves. The text evaluator goes on after an error with
// an empty text, so every token it reads from then on is the end, an operator token; the kind it
// is left with is that one, unless it reads no token after the failing operation.
[[gnu::always_inline]] inline std::int16_t FailingKind(const Steps& steps, const Step& step) {
  return step.tokensRead < steps.tokensRead ? std::int16_t{kOperatorToken} : steps.kind;
}

// base^exponent on the x87 unit, under its own guard; false for a zero base with a negative
// exponent.
bool PowerOnX87(double base, int exponent, double* result);

// The few small exponents that formulas mostly use are computed in doubles (a zero base too falls
// back: its power is +0 whatever the sign).
template <bool fused, int exponent>
[[gnu::always_inline]] inline double SmallPower(double base) {
  double result;
  if (!SmallPowerLikeX87<fused>(base, exponent, &result)) [[unlikely]] PowerOnX87(base, exponent, &result);
  return result;
}

}  // namespace kalvor::detail

#endif
