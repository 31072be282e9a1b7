// The emitter's rewrite rules, each tested on its own in test/compiler_test.cpp. A rule that would
// change a value or an error does not apply: a folded operation that reports an error stays in the
// program, so that running it reports the error at the same point as the text evaluator.
#include "compiled/emitter.hpp"

#include <bit>
#include <cstdint>

#include "compiled/apply.hpp"

namespace kalvor::detail {
namespace {

// A normal number of at most that many significant bits.
bool HasFewBits(double number, int significantBits) {
  const auto bits = std::bit_cast<std::uint64_t>(number);
  const auto biased = (bits >> 52) & 0x7FF;
  return biased != 0 && biased != 0x7FF && (bits & ((std::uint64_t{1} << (53 - significantBits)) - 1)) == 0;
}

// A normal power of two: dividing by it and multiplying by its inverse give the same exact value.
bool IsPowerOfTwo(double number) { return HasFewBits(number, 1); }

// A normal number of at most 11 significant bits: its product with any double fits the extended
// format exactly, so the product is rounded once, as in doubles.
bool IsShort(double number) { return HasFewBits(number, 11); }

bool IsArithmetic(Step::Kind kind) { return kind >= Step::kAdd && kind <= Step::kDivide; }

// The exponents that the interpreter computes in doubles; kPowerByInteger (on the x87 unit) for the others.
Step::Kind PowerKind(int exponent) {
  switch (exponent) {
    case 2: return Step::kSquare;
    case 3: return Step::kCube;
    case 4: return Step::kFourthPower;
    default: return Step::kPowerByInteger;
  }
}

}  // namespace

void Emitter::Push(Step step) {
  steps_.steps.push_back(step);
  if (step.kind == Step::kNumber || step.kind == Step::kX) {
    if (++depth_ > maxDepth_) maxDepth_ = depth_;
  }
}

void Emitter::PushNumber(double value) { Push({.kind = Step::kNumber, .value = value}); }

void Emitter::PushX() { Push({.kind = Step::kX}); }

// A number's sign is folded into it.
void Emitter::Negate() {
  if (LastIsNumber()) {
    steps_.steps.back().value = -steps_.steps.back().value;
  } else {
    Push({.kind = Step::kNegate});
  }
}

void Emitter::End() { Push({.kind = Step::kEnd}); }

// The operation's step is the last one whatever rule emits it (folding leaves a number, which
// cannot fail).
void Emitter::Apply(const Operator& op, std::size_t right, std::uint16_t tokensRead) {
  Emit(op, right);
  steps_.steps.back().tokensRead = tokensRead;
}

// The rules in the order they are tried; each returns true where it has emitted the operation.
void Emitter::Emit(const Operator& op, std::size_t right) {
  if (FoldNumbers(op) || FusePowerByInteger(op)) return;
  if (IsArithmetic(op.step)) {
    if (FuseNumber(op.step) || FuseLeftNumber(op.step, right)) return;
    Pop();
    Push({.kind = op.step, .op = IndexOf(op)});
    return;
  }
  if (op.IsFunction() && DropIgnoredOperand(right)) {
    // A function with a step of its own computes in doubles, the x87 unit only where they cannot tell.
    const bool ownStep = op.step != Step::kFunction;
    if (ownStep) return Push({.kind = op.step, .op = IndexOf(op)});
    return ApplyGeneral(op, Step::kFunction);
  }
  Pop();
  ApplyGeneral(op, Step::kApply);
}

// kApply and kFunction: the operation's form in doubles where it has one; otherwise every run of
// the program needs the x87 unit.
void Emitter::ApplyGeneral(const Operator& op, Step::Kind kind) {
  Operation apply = ApplyInDoublesFunction(op);
  if (apply == nullptr) {
    apply = ApplyOnX87Function(op);
    steps_.needsX87 = true;
  }
  Push({.kind = kind, .op = IndexOf(op), .apply = apply});
}

bool Emitter::LastIsNumber(std::size_t back) const {
  const std::vector<Step>& steps = steps_.steps;
  return steps.size() >= back && steps[steps.size() - back].kind == Step::kNumber;
}

// An operation on numbers alone is carried out now, with the very code the text evaluator uses.
bool Emitter::FoldNumbers(const Operator& op) {
  if (!LastIsNumber(1) || !LastIsNumber(2)) return false;
  std::vector<Step>& steps = steps_.steps;
  double a = steps[steps.size() - 2].value;
  if (ApplyOnX87(op, &a, &steps.back().value) != kNoError) return false;
  steps.pop_back();
  Pop();
  steps.back().value = a;
  return true;
}

// "^" with a constant integer exponent is one step on its base.
bool Emitter::FusePowerByInteger(const Operator& op) {
  if (op.letter != '^' || !LastIsNumber() || !IsPowerByInteger(steps_.steps.back().value)) return false;
  const auto exponent = static_cast<std::int32_t>(steps_.steps.back().value);
  steps_.steps.back() = {.kind = PowerKind(exponent), .op = IndexOf(op), .exponent = exponent};
  Pop();
  return true;
}

// A constant right operand goes into the arithmetic step. A division by a power of two becomes the
// multiplication by its inverse (the same exact quotient); a short factor needs no test.
bool Emitter::FuseNumber(Step::Kind arithmetic) {
  if (!LastIsNumber()) return false;
  Step& number = steps_.steps.back();
  number.kind = static_cast<Step::Kind>(arithmetic + Step::kAddNumber - Step::kAdd);
  if (number.kind == Step::kDivideNumber && IsPowerOfTwo(number.value) && IsPowerOfTwo(1 / number.value)) {
    number = {.kind = Step::kMultiplyNumber, .value = 1 / number.value};
  }
  if (number.kind == Step::kMultiplyNumber && IsShort(number.value)) number.kind = Step::kMultiplyShort;
  Pop();
  return true;
}

// A number as left operand of "+" or "*" (2*x) becomes the right one: both units add and multiply
// alike in either order, NaNs and the signs of zeros included. The left operand is that number
// alone when its last step pushes it: a longer operand would end with an operation.
bool Emitter::FuseLeftNumber(Step::Kind arithmetic, std::size_t right) {
  std::vector<Step>& steps = steps_.steps;
  if ((arithmetic != Step::kAdd && arithmetic != Step::kMultiply) || right == 0 ||
      steps[right - 1].kind != Step::kNumber) {
    return false;
  }
  const Step number = steps[right - 1];
  steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(right - 1));
  steps.push_back(number);
  return FuseNumber(arithmetic);
}

// A function ignores its left operand; where that is a number alone (the place holder the function
// letter left), it need not be pushed at all.
bool Emitter::DropIgnoredOperand(std::size_t right) {
  std::vector<Step>& steps = steps_.steps;
  if (right == 0 || steps[right - 1].kind != Step::kNumber) return false;
  steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(right - 1));
  Pop();
  return true;
}

}  // namespace kalvor::detail
