#include "compiled/interpreter.hpp"

#include <iterator>

#include "compiled/apply.hpp"
#include "compiled/compiler.hpp"
#include "compiled/step_operations.hpp"
#include "numerics/double_rounding.hpp"
#include "platform/cpu.hpp"
#include "numerics/x87_arithmetic.hpp"
#include "platform/fpu_guard.hpp"
#include "text/text_evaluator.hpp"

namespace kalvor::detail {
namespace {

// The operation of a kApply step on the two topmost values: the left one below, in memory, the
// right one, top, in a register; the result becomes top.
[[gnu::always_inline]] inline std::int16_t Apply(Operation operation, double*& below, double& top) {
  const double right = top;
  if (const std::int16_t error = operation(below, &right)) [[unlikely]] return error;
  top = *below--;
  return kNoError;
}

// A function of the topmost value alone; its left operand, which it ignores, is a zero here.
[[gnu::always_inline]] inline std::int16_t ApplyFunction(Operation function, double& top) {
  const double argument = top;
  double result = 0.0;
  if (const std::int16_t error = function(&result, &argument)) [[unlikely]] return error;
  top = result;
  return kNoError;
}

[[gnu::noinline, gnu::cold]] Outcome FailedAt(const Steps& steps, const Step& step, std::int16_t error) {
  return {error, FailingKind(steps, step)};
}

// Each step gets the address of its handler in the run that takes it. The addresses exist only
// inside that run, so it links the steps itself, the first time it takes them, or again after a
// run of the other kind of product took them.
[[gnu::noinline, gnu::cold]] void Link(const Steps& steps, const void* const* handlers) {
  for (const Step& step : steps.steps) step.handler = handlers[step.kind];
  steps.linkedTo = handlers;
}

}  // namespace

[[gnu::noinline]] bool PowerOnX87(double base, int exponent, double* result) {
  X87Guard guard;
  *result = base;
  return PowerByInteger(result, exponent);
}

// Direct threaded code (GCC's computed goto): each handler jumps straight to the next step's
// handler, whose address the step holds; processors predict that far better than the one shared
// jump of a switch. The topmost value stays in a register (top); below points at the value under
// it, and the stack's first place is never read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"  // computed goto
template <bool fused>
[[gnu::noinline]] Outcome RunSteps(const Steps& steps, double x, double* result) {
  static const void* const kHandlers[] = {
      &&number, &&variable, &&negate, &&apply, &&powerByInteger,
      &&add, &&subtract, &&multiply, &&divide,
      &&addNumber, &&subtractNumber, &&multiplyNumber, &&divideNumber,
      &&square, &&cube, &&fourthPower, &&multiplyShort, &&function,
      &&squareRoot, &&magnitude, &&sine, &&cosine, &&exp, &&naturalLog, &&end};
  static_assert(std::size(kHandlers) == Step::kEnd + 1, "one handler per kind of step, in order");
#define KALVOR_NEXT_STEP goto*(++step)->handler
#define KALVOR_CHECK(...) \
  if (const std::int16_t error = (__VA_ARGS__)) [[unlikely]] return FailedAt(steps, *step, error)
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
  KALVOR_CHECK(Apply(step->apply, below, top));
  KALVOR_NEXT_STEP;
function:
  KALVOR_CHECK(ApplyFunction(step->apply, top));
  KALVOR_NEXT_STEP;
squareRoot:
  KALVOR_CHECK(Compute<Step::kSquareRoot, fused>(0.0, top, top));
  KALVOR_NEXT_STEP;
magnitude:
  KALVOR_CHECK(Compute<Step::kMagnitude, fused>(0.0, top, top));
  KALVOR_NEXT_STEP;
sine:
  KALVOR_CHECK(Compute<Step::kSine, fused>(0.0, top, top));
  KALVOR_NEXT_STEP;
cosine:
  KALVOR_CHECK(Compute<Step::kCosine, fused>(0.0, top, top));
  KALVOR_NEXT_STEP;
exp:
  KALVOR_CHECK(Compute<Step::kExp, fused>(0.0, top, top));
  KALVOR_NEXT_STEP;
naturalLog:
  KALVOR_CHECK(Compute<Step::kNaturalLog, fused>(0.0, top, top));
  KALVOR_NEXT_STEP;
powerByInteger: {
  double power;
  KALVOR_CHECK(PowerOnX87(top, step->exponent, &power) ? kNoError : kZeroPower);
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
  KALVOR_CHECK(Compute<Step::kAdd, fused>(*below--, top, top));
  KALVOR_NEXT_STEP;
subtract:
  KALVOR_CHECK(Compute<Step::kSubtract, fused>(*below--, top, top));
  KALVOR_NEXT_STEP;
multiply:
  KALVOR_CHECK(Compute<Step::kMultiply, fused>(*below--, top, top));
  KALVOR_NEXT_STEP;
divide:
  KALVOR_CHECK(Compute<Step::kDivide, fused>(*below--, top, top));
  KALVOR_NEXT_STEP;
addNumber:
  KALVOR_CHECK(Compute<Step::kAdd, fused>(top, step->value, top));
  KALVOR_NEXT_STEP;
subtractNumber:
  KALVOR_CHECK(Compute<Step::kSubtract, fused>(top, step->value, top));
  KALVOR_NEXT_STEP;
multiplyNumber:
  KALVOR_CHECK(Compute<Step::kMultiply, fused>(top, step->value, top));
  KALVOR_NEXT_STEP;
multiplyShort:
  top *= step->value;
  KALVOR_NEXT_STEP;
divideNumber:
  KALVOR_CHECK(Compute<Step::kDivide, fused>(top, step->value, top));
  KALVOR_NEXT_STEP;
end:
  *result = top;
  return {kNoError, steps.kind};
#undef KALVOR_CHECK
#undef KALVOR_NEXT_STEP
}
#pragma GCC diagnostic pop

// The two instantiations: the fused one compiled for processors with fused multiply-add (GCC takes
// the target in force where a template is instantiated; a function that holds the addresses of
// its labels cannot be inlined into one declared for that target). Clang has no such pragma: its
// fused instantiation calls the C library's fma, with the same results.
template Outcome RunSteps<kFusedEverywhere>(const Steps& steps, double x, double* result);
#if defined(KALVOR_FMA_DISPATCH) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC target("fma")
template Outcome RunSteps<true>(const Steps& steps, double x, double* result);
#pragma GCC pop_options
#elif defined(KALVOR_FMA_DISPATCH)
template Outcome RunSteps<true>(const Steps& steps, double x, double* result);
#endif

[[gnu::noinline]] Outcome RunStepsOnX87(const Steps& steps, double x, double* result) {
  X87Guard guard;
  return RunSteps<kFusedEverywhere>(steps, x, result);
}

}  // namespace kalvor::detail
