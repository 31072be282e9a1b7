// Operations as the compiled form applies them: in doubles where they give the x87 unit's double,
// on the unit (under its own guard) where they cannot tell.
#ifndef KALVOR_APPLY_HPP
#define KALVOR_APPLY_HPP

#include <cstddef>
#include <cstdint>

#include "compiled/program.hpp"
#include "language/operators.hpp"
#include "platform/fpu_guard.hpp"

namespace kalvor::detail {

// The x87 unit's result, as the text evaluator computes it, for the rare operands whose result the
// doubles leave open. The unit is guarded here: a run in doubles alone goes without its guard. The
// result leaves through a pointer: 32-bit x86 returns a double on the x87 unit, after the guard.
template <std::size_t row>
[[gnu::noinline, gnu::cold]] void OnX87Guarded(double a, double b, double* result) {
  X87Guard guard;
  *result = Stored(kOperators[row].onX87(a, b));
}

// The row's result in doubles, on the x87 unit where they cannot tell; the domain checked before.
template <std::size_t row, bool fused>
[[gnu::always_inline]] inline double InDoublesOrOnX87(double a, double b) {
  static_assert(kOperators[row].inDoubles.exists, "the operation has a form in doubles");
  constexpr InDoubles form = kOperators[row].inDoubles.With(fused);
  double result;
  if (!form(a, b, &result)) [[unlikely]] OnX87Guarded<row>(a, b, &result);
  return result;
}

// The operation of a row with its domain check: what ApplyOnX87 gives, mostly without the unit.
template <std::size_t row, bool fused>
[[gnu::always_inline]] inline std::int16_t ApplyInDoubles(double* a, const double* b) {
  if (const Error error = kOperators[row].domain(*a, *b)) return error;
  *a = InDoublesOrOnX87<row, fused>(*a, *b);
  return kNoError;
}

// The operation of a row as one function for a step: on the x87 unit (under the caller's guard),
// or in doubles (nullptr where it has no form in doubles; the fused instance where
// useFusedMultiplyAdd says so).
Operation ApplyOnX87Function(const Operator& op);
Operation ApplyInDoublesFunction(const Operator& op);

}  // namespace kalvor::detail

#endif
