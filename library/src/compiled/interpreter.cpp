#include "compiled/interpreter.hpp"

#include <iterator>

#include "compiled/apply.hpp"
#include "compiled/compiler.hpp"
#include "numerics/double_rounding.hpp"
#include "numerics/fused_multiply_add.hpp"
#include "numerics/x87_arithmetic.hpp"
#include "platform/fpu_guard.hpp"

namespace kalvor::detail {
namespace {

// The operation of a step kind of its own on a and b into result: false where its domain check fails.
template <Step::Kind kind, bool fused>
[[gnu::always_inline]] inline bool Compute(double a, double b, double& result) {
  constexpr std::size_t row = IndexOf(OperatorOfStep(kind));
  if (kOperators[row].domain(a, b) != kNoError) return false;
  result = InDoublesOrOnX87<row, fused>(a, b);
  return true;
}

[[gnu::noinline]] bool PowerOnX87(double base, int exponent, double* result) {
  X87Guard guard;
  *result = base;
  return PowerByInteger(result, exponent);
}

// The few small exponents that formulas mostly use are computed in doubles (a zero base too falls
// back: its power is +0 whatever the sign).
template <bool fused, int exponent>
[[gnu::always_inline]] inline double SmallPower(double base) {
  double result;
  if (!SmallPowerLikeX87<fused>(base, exponent, &result)) [[unlikely]] PowerOnX87(base, exponent, &result);
  return result;
}

// The operation of a kApply step on the two topmost values: the left one below, in memory, the
// right one, top, in a register; the result becomes top.
[[gnu::always_inline]] inline bool Apply(Operation operation, double*& below, double& top) {
  const double right = top;
  if (operation(below, &right) != kNoError) return false;
  top = *below--;
  return true;
}

// A function of the topmost value alone; its left operand, which it ignores, is a zero here.
[[gnu::always_inline]] inline bool ApplyFunction(Operation function, double& top) {
  const double argument = top;
  double result = 0.0;
  if (function(&result, &argument) != kNoError) return false;
  top = result;
  return true;
}

// Each step gets the address of its handler in the run that takes it. The addresses exist only
// inside that run, so it links the steps itself, the first time it takes them, or again after a
// run of the other kind of product took them.
[[gnu::noinline, gnu::cold]] void Link(const Steps& steps, const void* const* handlers) {
  for (const Step& step : steps.steps) step.handler = handlers[step.kind];
  steps.linkedTo = handlers;
}

}  // namespace

// Direct threaded code (GCC's computed goto): each handler jumps straight to the next step's
// handler, whose address the step holds; processors predict that far better than the one shared
// jump of a switch. The topmost value stays in a register (top); below points at the value under
// it, and the stack's first place is never read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"  // computed goto
template <bool fused>
[[gnu::noinline]] bool RunSteps(const Steps& steps, double x, double* result) {
  static const void* const kHandlers[] = {
      &&number, &&variable, &&negate, &&apply, &&powerByInteger,
      &&add, &&subtract, &&multiply, &&divide,
      &&addNumber, &&subtractNumber, &&multiplyNumber, &&divideNumber,
      &&square, &&cube, &&fourthPower, &&multiplyShort, &&function,
      &&squareRoot, &&magnitude, &&sine, &&cosine, &&exp, &&naturalLog, &&end};
  static_assert(std::size(kHandlers) == Step::kEnd + 1, "one handler per kind of step, in order");
#define KALVOR_NEXT_STEP goto*(++step)->handler
  if (steps.linkedTo != kHandlers) [[unlikely]] Link(steps, kHandlers);
  const Step* step = steps.steps.data();
  double stack[kStackLimit + 1];
  double* below = stack;
  double top = 0.0;
  goto* step->handler;

number:
  *++below = top;
  top = step->value;
  KALVOR_NEXT_STEP;
variable:
  *++below = top;
  top = x;
  KALVOR_NEXT_STEP;
negate:
  top = -top;
  KALVOR_NEXT_STEP;
apply:
  if (!Apply(step->apply, below, top)) return false;
  KALVOR_NEXT_STEP;
function:
  if (!ApplyFunction(step->apply, top)) return false;
  KALVOR_NEXT_STEP;
squareRoot:
  if (!Compute<Step::kSquareRoot, fused>(0.0, top, top)) return false;
  KALVOR_NEXT_STEP;
magnitude:
  if (!Compute<Step::kMagnitude, fused>(0.0, top, top)) return false;
  KALVOR_NEXT_STEP;
sine:
  if (!Compute<Step::kSine, fused>(0.0, top, top)) return false;
  KALVOR_NEXT_STEP;
cosine:
  if (!Compute<Step::kCosine, fused>(0.0, top, top)) return false;
  KALVOR_NEXT_STEP;
exp:
  if (!Compute<Step::kExp, fused>(0.0, top, top)) return false;
  KALVOR_NEXT_STEP;
naturalLog:
  if (!Compute<Step::kNaturalLog, fused>(0.0, top, top)) return false;
  KALVOR_NEXT_STEP;
powerByInteger: {
  double power;
  if (!PowerOnX87(top, step->exponent, &power)) return false;
  top = power;
  KALVOR_NEXT_STEP;
}
square:
  top = SmallPower<fused, 2>(top);
  KALVOR_NEXT_STEP;
cube:
  top = SmallPower<fused, 3>(top);
  KALVOR_NEXT_STEP;
fourthPower:
  top = SmallPower<fused, 4>(top);
  KALVOR_NEXT_STEP;
add:
  if (!Compute<Step::kAdd, fused>(*below--, top, top)) return false;
  KALVOR_NEXT_STEP;
subtract:
  if (!Compute<Step::kSubtract, fused>(*below--, top, top)) return false;
  KALVOR_NEXT_STEP;
multiply:
  if (!Compute<Step::kMultiply, fused>(*below--, top, top)) return false;
  KALVOR_NEXT_STEP;
divide:
  if (!Compute<Step::kDivide, fused>(*below--, top, top)) return false;
  KALVOR_NEXT_STEP;
addNumber:
  if (!Compute<Step::kAdd, fused>(top, step->value, top)) return false;
  KALVOR_NEXT_STEP;
subtractNumber:
  if (!Compute<Step::kSubtract, fused>(top, step->value, top)) return false;
  KALVOR_NEXT_STEP;
multiplyNumber:
  if (!Compute<Step::kMultiply, fused>(top, step->value, top)) return false;
  KALVOR_NEXT_STEP;
multiplyShort:
  top *= step->value;
  KALVOR_NEXT_STEP;
divideNumber:
  if (!Compute<Step::kDivide, fused>(top, step->value, top)) return false;
  KALVOR_NEXT_STEP;
end:
  *result = top;
  return true;
#undef KALVOR_NEXT_STEP
}
#pragma GCC diagnostic pop

// The two instantiations: the fused one compiled for processors with fused multiply-add (GCC takes
// the target in force where a template is instantiated; a function that holds the addresses of
// its labels cannot be inlined into one declared for that target). Clang has no such pragma: its
// fused instantiation calls the C library's fma, with the same results.
template bool RunSteps<kFusedEverywhere>(const Steps& steps, double x, double* result);
#if defined(KALVOR_FMA_DISPATCH) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC target("fma")
template bool RunSteps<true>(const Steps& steps, double x, double* result);
#pragma GCC pop_options
#elif defined(KALVOR_FMA_DISPATCH)
template bool RunSteps<true>(const Steps& steps, double x, double* result);
#endif

[[gnu::noinline]] bool RunStepsOnX87(const Steps& steps, double x, double* result) {
  X87Guard guard;
  return RunSteps<kFusedEverywhere>(steps, x, result);
}

}  // namespace kalvor::detail
