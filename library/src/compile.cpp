// Compiles a slot's working code into the steps the evaluator would take, and runs them.
//
// The evaluator's path through a code depends only on the characters it reads, never on the
// values it computes, as long as no error is raised. With X written in as its value text, the
// characters differ between two values of X only in the digits, and in a minus sign in front of
// them for a negative X. So one walk over the code per sign, by the evaluator's own grammar, gives
// every step it will take. The walk gives up, and leaves the code to the text evaluator, where the
// path could depend on more than the sign: where X's text would run into neighbouring characters
// (xy, x.5), where the evaluator stops on a character it does not read or raises a syntax error,
// and at the nesting limit. A run gives up on the first error an operation reports: the text
// evaluator then repeats the evaluation and raises it, with everything that follows from it.
#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <new>

#include "arithmetic.hpp"
#include "domain.hpp"
#include "fpu_guard.hpp"
#include "settle.hpp"
#include "settled_math.hpp"
#include "state.hpp"
#include "text.hpp"

namespace kalvor::detail {
namespace {

constexpr std::size_t kStackLimit = 128;  // deeper programs are left to the text evaluator


// ---------------------------------------------------------------------------------------------
// Tokens of the code, as the evaluator's reader would see them with X written in.

struct Token {
  enum Kind : std::uint8_t { kOperator, kNumber, kX, kEnd, kOpaque };
  Kind kind = kEnd;
  char op = 0;         // kOperator: the character
  double value = 0.0;  // kNumber: the number as the evaluator reads it
};

// The value of X stands alone only between delimiters; otherwise its text would merge with its
// neighbours into one number token. Token starts always follow a delimiter.
bool XStandsAlone(std::string_view code, std::size_t position) {
  return position + 1 == code.size() || IsDelimiter(code[position + 1]);
}

// The reader's tokens up to the end of the code, or up to the first token that only the text
// evaluator handles (kOpaque): X merging with its neighbours, "#", and characters the reader
// stops at without reading them. Nothing after such a token can be reached.
std::vector<Token> Tokenize(std::string_view code, bool negativeX) {
  std::vector<Token> tokens;
  std::size_t position = 0;
  while (position < code.size()) {
    const char c = code[position];
    if (c == 'x' && XStandsAlone(code, position)) {
      if (negativeX) tokens.push_back({Token::kOperator, '-'});
      tokens.push_back({Token::kX});
      ++position;
    } else if (IsDelimiter(c)) {
      tokens.push_back({Token::kOperator, c});
      ++position;
    } else if (IsDigit(c)) {
      std::size_t end = position + 1;
      while (end < code.size() && !IsDelimiter(code[end])) ++end;
      const std::string_view text = code.substr(position, end - position);
      if (Contains(text, "x") || Contains(text, std::string_view(&kNoNumber, 1))) break;
      tokens.push_back({Token::kNumber, 0, ReadNumber(text)});
      position = end;
    } else {
      break;
    }
  }
  tokens.push_back({position < code.size() ? Token::kOpaque : Token::kEnd});
  return tokens;
}

// ---------------------------------------------------------------------------------------------
// The walk: the evaluator's grammar, emitting steps instead of computing. A failure, like an error
// in the evaluator, turns every further token into the end token, so the walk unwinds by itself.

class RouteBuilder {
 public:
  RouteBuilder(const std::vector<Token>& tokens, Route& route) : tokens_(tokens), route_(route) {}

  // As the evaluator: read the first token, then a sum; whatever follows the sum is not read.
  void Build() {
    route_.steps.clear();
    Check();
    Sum();
    route_.steps.push_back({Step::kEnd});
    route_.valid = !failed_ && FitsStack();
    const Token::Kind last = Current().kind;
    route_.kind = last == Token::kNumber || last == Token::kX ? kNumberToken : kOperatorToken;
  }

 private:
  const Token& Current() const {
    static const Token end;
    return failed_ ? end : tokens_[current_];
  }
  bool Is(char op) const { return Current().kind == Token::kOperator && Current().op == op; }

  // The last token (the end, or one the walk cannot pass) repeats for ever, like the end of a text.
  void Next() {
    if (current_ + 1 < tokens_.size()) ++current_;
    Check();
  }
  void Check() {
    if (tokens_[current_].kind == Token::kOpaque) Fail();
  }
  void Fail() { failed_ = true; }

  // sum = product { ("+" | "-") product }
  void Sum() {
    Product();
    while (Is('+') || Is('-')) Binary(&RouteBuilder::Product);
  }

  // product = power { ("*" | "/") power }
  void Product() {
    Power();
    while (Is('*') || Is('/')) Binary(&RouteBuilder::Power);
  }

  // The operator is applied once its right operand is complete.
  void Binary(void (RouteBuilder::*rightOperand)()) {
    const Operation operation = OperationFor(Current().op);
    Next();
    const std::size_t rightStart = route_.steps.size();
    (this->*rightOperand)();
    if (operation == nullptr) return Fail();
    Emit({.kind = Step::kApply, .operation = operation}, rightStart);
  }

  // power = signed [ ("^" | "!" | "°" | function letter) power ]
  void Power() {
    if (depth_ >= kMaxDepth) return Fail();
    ++depth_;
    Signed();
    if (IsPowerOperator()) Binary(&RouteBuilder::Power);
    --depth_;
  }

  bool IsPowerOperator() const {
    const char op = Current().op;
    return Current().kind == Token::kOperator &&
           (op == '^' || op == '!' || op == kDegree || IsFunctionLetter(op));
  }

  // signed = { "+" | "-" } operand; each minus flips the sign.
  void Signed() {
    bool negative = false;
    while (Is('-') || Is('+')) {
      negative ^= Is('-');
      Next();
    }
    Operand();
    if (negative) Emit({Step::kNegate});
  }

  // operand = "(" sum ")" | number | function letter. A function letter leaves the operand as it
  // is; the function ignores it, so any number will do.
  void Operand() {
    const Token& token = Current();
    if (Is('(')) {
      Next();
      Sum();
      if (Is(')')) {
        Next();
      } else {
        Fail();
      }
    } else if (token.kind == Token::kNumber) {
      Emit({.kind = Step::kNumber, .value = token.value});
      Next();
    } else if (token.kind == Token::kX) {
      Emit({Step::kX});
      Next();
    } else if (token.kind == Token::kOperator && IsFunctionLetter(token.op)) {
      Emit({.kind = Step::kNumber});
    } else {
      Fail();
    }
  }

  // Operations on numbers alone are carried out now, with the very code the evaluator uses; one
  // that reports an error stays in the program, so that running it gives up there. A constant
  // right operand goes into the step that uses it where that step has a form for it.
  // rightStart: where the steps of an operator's right operand begin.
  void Emit(Step step, std::size_t rightStart = 0) {
    if (step.kind == Step::kNegate && NegateNumber()) return;
    if (step.kind == Step::kApply && (FoldNumbers(step) || FusePower(step))) return;
    if (step.kind == Step::kApply) step.kind = ArithmeticKind(step.operation);
    if (step.kind >= Step::kAdd && step.kind <= Step::kDivide && (FuseNumber(step) || FuseLeftNumber(step, rightStart))) {
      return;
    }
    if (step.kind == Step::kApply && DropIgnoredOperand(step, rightStart)) step.kind = Step::kFunction;
    if (step.kind == Step::kFunction) step.kind = RunKind(OperatorOf(step.operation));
    if (step.kind == Step::kApply || step.kind == Step::kFunction) Settle(step);
    route_.steps.push_back(step);
  }

  // A function ignores its left operand; where that is a number alone (the place holder the
  // function letter left), it need not be pushed at all.
  bool DropIgnoredOperand(const Step& step, std::size_t rightStart) {
    std::vector<Step>& steps = route_.steps;
    if (!IsFunctionLetter(OperatorOf(step.operation)) || rightStart == 0 ||
        steps[rightStart - 1].kind != Step::kNumber) {
      return false;
    }
    steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(rightStart - 1));
    return true;
  }

  // The exponents that runs compute in doubles (SettledSmallPower); kPowerByInteger, computed on
  // the x87 unit under its own guard, for the others.
  static Step::Kind PowerKind(int exponent) {
    if (!kWideSettles) return Step::kPowerByInteger;
    switch (exponent) {
      case 2: return Step::kSquare;
      case 3: return Step::kCube;
      case 4: return Step::kFourthPower;
      default: return Step::kPowerByInteger;
    }
  }

  // The functions that runs compute themselves; kFunction for the others.
  static Step::Kind RunKind(char function) {
    if (!kWideSettles) return Step::kFunction;
    switch (function) {
      case 'q': return Step::kSquareRoot;
      case kPound: return Step::kMagnitude;
      case 's': return Step::kSine;
      case 'c': return Step::kCosine;
      case 'e': return Step::kExp;
      case 'l': return Step::kNaturalLog;
      default: return Step::kFunction;
    }
  }

  // The operation's form computed in doubles where it has one; otherwise every run needs the
  // x87 unit.
  void Settle(Step& step) {
    if (const Operation settled = SettledOperationFor(OperatorOf(step.operation))) {
      step.operation = settled;
    } else {
      route_.needsX87 = true;
    }
  }

  bool LastIsNumber(std::size_t back = 1) const {
    const std::vector<Step>& steps = route_.steps;
    return steps.size() >= back && steps[steps.size() - back].kind == Step::kNumber;
  }

  bool NegateNumber() {
    if (!LastIsNumber()) return false;
    route_.steps.back().value = -route_.steps.back().value;
    return true;
  }

  bool FoldNumbers(const Step& step) {
    if (!LastIsNumber(1) || !LastIsNumber(2)) return false;
    std::vector<Step>& steps = route_.steps;
    double a = steps[steps.size() - 2].value;
    if (step.operation(&a, &steps.back().value) != kNoError) return false;
    steps.pop_back();
    steps.back().value = a;
    return true;
  }

  bool FusePower(const Step& step) {
    static const Operation power = OperationFor('^');
    if (step.operation != power || !LastIsNumber() || !IsPowerByInteger(route_.steps.back().value)) return false;
    const auto exponent = static_cast<std::int32_t>(route_.steps.back().value);
    route_.steps.back() = {.kind = PowerKind(exponent), .exponent = exponent};
    return true;
  }

  bool FuseNumber(const Step& step) {
    if (!LastIsNumber()) return false;
    Step& number = route_.steps.back();
    number.kind = static_cast<Step::Kind>(step.kind + Step::kAddNumber - Step::kAdd);
    if (number.kind == Step::kDivideNumber && IsPowerOfTwo(number.value) && IsPowerOfTwo(1 / number.value)) {
      number = {.kind = Step::kMultiplyNumber, .value = 1 / number.value};  // the same exact quotient
    }
    if (number.kind == Step::kMultiplyNumber && IsShort(number.value)) number.kind = Step::kMultiplyShort;
    return true;
  }

  // A normal number of at most that many significant bits.
  static bool HasFewBits(double number, int significantBits) {
    const auto bits = std::bit_cast<std::uint64_t>(number);
    const auto biased = (bits >> 52) & 0x7FF;
    return biased != 0 && biased != 0x7FF && (bits & ((std::uint64_t{1} << (53 - significantBits)) - 1)) == 0;
  }

  // A normal power of two: dividing by it and multiplying by its inverse give the same exact value.
  static bool IsPowerOfTwo(double number) { return HasFewBits(number, 1); }

  // A normal number of at most 11 significant bits: its product with any double fits the extended
  // format exactly, so the product is rounded once, as in doubles.
  static bool IsShort(double number) { return HasFewBits(number, 11); }

  // A number as left operand of "+" or "*" (2*x) becomes the right one: both units add and multiply
  // alike in either order, NaNs and the signs of zeros included. The left operand is that number
  // alone when its last step pushes it: a longer operand would leave two values.
  bool FuseLeftNumber(const Step& step, std::size_t rightStart) {
    std::vector<Step>& steps = route_.steps;
    if ((step.kind != Step::kAdd && step.kind != Step::kMultiply) || rightStart == 0 ||
        steps[rightStart - 1].kind != Step::kNumber) {
      return false;
    }
    const double number = steps[rightStart - 1].value;
    steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(rightStart - 1));
    steps.push_back({.kind = Step::kNumber, .value = number});
    return FuseNumber(step);
  }

  // The arithmetic operators have steps of their own; every other operation stays kApply.
  static Step::Kind ArithmeticKind(Operation operation) {
    static const Operation kArithmetic[] = {OperationFor('+'), OperationFor('-'), OperationFor('*'),
                                            OperationFor('/')};
    for (int i = 0; i < 4; ++i) {
      if (operation == kArithmetic[i]) return static_cast<Step::Kind>(Step::kAdd + i);
    }
    return Step::kApply;
  }

  // A program too deep for the run's fixed stack is left to the text evaluator.
  bool FitsStack() {
    std::size_t size = 0;
    for (const Step& step : route_.steps) {
      if (step.kind == Step::kNumber || step.kind == Step::kX) {
        route_.stackSize = std::max(route_.stackSize, ++size);
      } else if (step.kind == Step::kApply || (step.kind >= Step::kAdd && step.kind <= Step::kDivide)) {
        --size;
      }
    }
    return route_.stackSize <= kStackLimit;
  }

  const std::vector<Token>& tokens_;
  Route& route_;
  std::size_t current_ = 0;
  bool failed_ = false;
  int depth_ = 0;
};

void BuildRoute(std::string_view code, bool negativeX, Route& route) {
  route = Route{};
  RouteBuilder(Tokenize(code, negativeX), route).Build();
}

void Compile(Program& program, std::string_view code) {
  program.usesX = Contains(code, "x");
  BuildRoute(code, false, program.routes[0]);
  BuildRoute(code, true, program.routes[1]);
  program.compiled = true;
}

// ---------------------------------------------------------------------------------------------
// Running a route. A run computes in doubles wherever that gives the very double the text
// evaluator stores (settle.hpp, settled_math.hpp) and hands the rest to the x87 unit; a route with
// an operation that has no such form runs under the x87 guard as a whole.

// The x87 unit's result, as the text evaluator computes it, for the rare operands whose result the
// doubles leave open. The unit is guarded here: a run in doubles alone goes without its guard.
// Results leave these through a pointer: 32-bit x86 returns a double on the x87 unit, after the
// guard is gone.
template <Wide (*Operator)(Wide, Wide)>
[[gnu::noinline, gnu::cold]] void OnX87(double a, double b, double* result) {
  X87Guard guard;
  *result = static_cast<double>(Operator(a, b));
}

template <bool (*Settled)(double, double, double*), Wide (*Operator)(Wide, Wide)>
[[gnu::always_inline]] inline double Arithmetic(double a, double b) {
  double result;
  if (!Settled(a, b, &result)) [[unlikely]] OnX87<Operator>(a, b, &result);
  return result;
}

[[gnu::noinline]] bool PowerOnX87(double base, int exponent, double* result) {
  X87Guard guard;
  *result = base;
  return PowerByInteger(result, exponent);
}

// The few small exponents that formulas mostly use are computed in doubles (a zero base too
// falls back: its power is +0 whatever the sign).
template <bool fused, int exponent>
[[gnu::always_inline]] inline double SmallPower(double base) {
  double result;
  if (!SettledSmallPower<fused>(base, exponent, &result)) [[unlikely]] PowerOnX87(base, exponent, &result);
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

// The function's own operation on the x87 unit, under its guard, where the doubles leave the
// result open; its domain was checked before.
[[gnu::noinline, gnu::cold]] void FunctionOnX87(Operation function, double b, double* result) {
  X87Guard guard;
  *result = 0.0;
  function(result, &b);
}

// A function computed in the run: false where its domain check fails.
template <char Op, bool fused>
[[gnu::always_inline]] inline bool RunFunction(double& top, Operation function) {
  if (DomainError(Op, 0.0, top) != kNoError) return false;
  double result;
  if (!SettledOperation<fused>(Op, 0.0, top, &result)) [[unlikely]] FunctionOnX87(function, top, &result);
  top = result;
  return true;
}

// Each step of the route gets the address of its handler in the run that takes it. The addresses
// exist only inside that run, so it links the route itself, the first time it takes it, or again
// after a run of the other kind of product took it.
[[gnu::noinline, gnu::cold]] void Link(const Route& route, const void* const* handlers) {
  for (const Step& step : route.steps) step.handler = handlers[step.kind];
  route.linkedTo = handlers;
}

// The steps one after the other. Each handler jumps straight to the next step's handler, whose
// address the step holds (direct threaded code, through GCC's computed goto): one load and one
// indirect jump per step, which processors predict far better than the one shared jump of a
// switch. False where an operation reports an error.
//
// The topmost value of the stack stays in a register (top), so that an operation's result goes on
// to the next without a store and a load; below points at the value under it, and the stack's
// first place is never read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"  // computed goto
template <bool fused>
[[gnu::noinline]] bool RunSteps(const Route& route, double x, double* result) {
  static const void* const kHandlers[] = {
      &&number, &&variable, &&negate, &&apply, &&powerByInteger,
      &&add, &&subtract, &&multiply, &&divide,
      &&addNumber, &&subtractNumber, &&multiplyNumber, &&divideNumber,
      &&square, &&cube, &&fourthPower, &&multiplyShort, &&function,
      &&squareRoot, &&magnitude, &&sine, &&cosine, &&exp, &&naturalLog, &&end};
  static_assert(std::size(kHandlers) == Step::kEnd + 1, "one handler per kind of step, in order");
#define KALVOR_NEXT_STEP goto*(++step)->handler
  if (route.linkedTo != kHandlers) [[unlikely]] Link(route, kHandlers);
  const Step* step = route.steps.data();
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
  if (!Apply(step->operation, below, top)) return false;
  KALVOR_NEXT_STEP;
function:
  if (!ApplyFunction(step->operation, top)) return false;
  KALVOR_NEXT_STEP;
squareRoot:
  if (!RunFunction<'q', fused>(top, step->operation)) return false;
  KALVOR_NEXT_STEP;
magnitude:
  if (!RunFunction<kPound, fused>(top, step->operation)) return false;
  KALVOR_NEXT_STEP;
sine:
  if (!RunFunction<'s', fused>(top, step->operation)) return false;
  KALVOR_NEXT_STEP;
cosine:
  if (!RunFunction<'c', fused>(top, step->operation)) return false;
  KALVOR_NEXT_STEP;
exp:
  if (!RunFunction<'e', fused>(top, step->operation)) return false;
  KALVOR_NEXT_STEP;
naturalLog:
  if (!RunFunction<'l', fused>(top, step->operation)) return false;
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
  top = Arithmetic<SettledSum, Add>(*below--, top);
  KALVOR_NEXT_STEP;
subtract:
  top = Arithmetic<SettledDifference, Subtract>(*below--, top);
  KALVOR_NEXT_STEP;
multiply:
  top = Arithmetic<SettledProduct<fused>, Multiply>(*below--, top);
  KALVOR_NEXT_STEP;
divide:
  if (top == 0) return false;
  top = Arithmetic<SettledQuotient<fused>, Divide>(*below--, top);
  KALVOR_NEXT_STEP;
addNumber:
  top = Arithmetic<SettledSum, Add>(top, step->value);
  KALVOR_NEXT_STEP;
subtractNumber:
  top = Arithmetic<SettledDifference, Subtract>(top, step->value);
  KALVOR_NEXT_STEP;
multiplyNumber:
  top = Arithmetic<SettledProduct<fused>, Multiply>(top, step->value);
  KALVOR_NEXT_STEP;
multiplyShort:
  top *= step->value;
  KALVOR_NEXT_STEP;
divideNumber:
  if (step->value == 0) return false;
  top = Arithmetic<SettledQuotient<fused>, Divide>(top, step->value);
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
template bool RunSteps<kFusedEverywhere>(const Route& route, double x, double* result);
#if defined(KALVOR_FMA_DISPATCH) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC target("fma")
template bool RunSteps<true>(const Route& route, double x, double* result);
#pragma GCC pop_options
#elif defined(KALVOR_FMA_DISPATCH)
template bool RunSteps<true>(const Route& route, double x, double* result);
#endif

// ---------------------------------------------------------------------------------------------
// X's value text, read back without writing it: its 16 significant digits as an integer, rounded
// on the exact binary value as the text is, then divided by the power of ten of its decimals.

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                   1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
constexpr std::uint64_t kIntegerPowersOfTen[] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000,
    100000000000, 1000000000000, 10000000000000, 100000000000000, 1000000000000000, 10000000000000000};

constexpr int kBiasedOne = 1023;                   // the biased exponent of 1
constexpr int kBiasedUnit = kBiasedOne + 52;       // of the doubles whose last place is 1
constexpr std::uint64_t kFractionBits = (std::uint64_t{1} << 52) - 1;

// The decimals of the value text of magnitude < 1e16: 16 significant digits, 15 below 1.
[[gnu::always_inline]] inline int Decimals(double magnitude) {
  int integerDigits = 1;
  while (integerDigits < 16 && magnitude >= kPowersOfTen[integerDigits]) ++integerDigits;
  return 16 - integerDigits;
}

// The double that the value text reads back as, worked out in integers where the text lies
// within a few places of magnitude: nearly always. The digits are magnitude * 10^decimals, in
// units of magnitude's last place (2^-shift) mantissa * scale, rounded halves up; the text lies
// offset / scale places from magnitude, where offset is what that rounding added. Only the low
// `shift` bits of the product tell offset, so its low 64 bits suffice. Reading takes the nearest
// double: magnitude moved by the nearest whole number of places, as long as it stays among the
// doubles of its binade. No text lies halfway: the product is a multiple of 2^decimals, and so is
// offset (shift exceeds decimals), while half of scale is not.
[[gnu::always_inline]] inline bool ReadBackNearby(double magnitude, double* number) {
  if (!(magnitude < 1e16)) return false;
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t scale = kIntegerPowersOfTen[Decimals(magnitude)];
  if (biased >= kBiasedUnit || bits == 0) [[unlikely]] {  // an integer of at most 16 digits: exact
    *number = magnitude;
    return true;
  }
  const int shift = kBiasedUnit - biased;  // 1075 for a subnormal, left to the division
  if (shift >= 64) return false;
  const std::uint64_t place = std::uint64_t{1} << shift;
  const std::uint64_t rest = (((bits & kFractionBits) | (kFractionBits + 1)) * scale) & (place - 1);
  const std::uint64_t twiceOffset = std::min(rest, place - rest) << 1;
  // Within half a place the text reads back as magnitude itself. Taken as a branch, so that the
  // evaluation goes on with magnitude at once, while the test is still on its way.
  if (twiceOffset <= scale) [[likely]] {
    *number = magnitude;
    return true;
  }
  if (place > 16 * scale) return false;  // more than eight places away: left to the division
  std::uint64_t places = 1;
  while (twiceOffset > (2 * places + 1) * scale) ++places;
  const std::uint64_t moved = rest >= place / 2 ? bits + places : bits - places;
  if ((moved >> 52) != (bits >> 52)) return false;  // out of the binade
  *number = std::bit_cast<double>(moved);
  return true;
}

// An integer up to 2^53 as a double, exactly. 32-bit x86 would convert a 64-bit integer on the
// x87 unit, which a run in doubles alone leaves unguarded; two 26-bit halves convert in SSE.
double ExactDouble(std::uint64_t integer) {
#ifdef __i386__
  const auto high = static_cast<std::int32_t>(integer >> 26), low = static_cast<std::int32_t>(integer & 0x3FFFFFF);
  return static_cast<double>(high) * 0x1p26 + static_cast<double>(low);
#else
  return static_cast<double>(integer);
#endif
}

struct Wide128 {
  std::uint64_t high, low;
};

Wide128 FullProduct(std::uint64_t a, std::uint64_t b) {
#ifdef __SIZEOF_INT128__
  __extension__ using Product = unsigned __int128;
  const Product product = static_cast<Product>(a) * b;  // one instruction
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
  const std::uint64_t mask = 0xFFFFFFFF;
  const std::uint64_t lowLow = (a & mask) * (b & mask), lowHigh = (a & mask) * (b >> 32),
                      highLow = (a >> 32) * (b & mask), highHigh = (a >> 32) * (b >> 32);
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & mask) + (highLow & mask);
  return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32), (middle << 32) | (lowLow & mask)};
#endif
}

// value / 2^shift (shift >= 1), rounded halves up; the result fits in 64 bits.
std::uint64_t ShiftRoundingUp(Wide128 value, int shift) {
  if (shift >= 128) return 0;
  const int half = shift - 1;
  const std::uint64_t roundUp = (half < 64 ? value.low >> half : value.high >> (half - 64)) & 1;
  std::uint64_t quotient;
  if (shift < 64) {
    quotient = (value.low >> shift) | (value.high << (64 - shift));
  } else {
    quotient = value.high >> (shift - 64);
  }
  return quotient + roundUp;
}

// The value texts of magnitudes below 10^16 that ReadBackNearby leaves, on hardware that rounds
// double divisions once: the digits and the power of ten are both exact doubles, and one division
// rounds once, as reading the text does. The digits stay below 2^53 here: more would need
// 10^decimals above 2^shift, where the text lies within half a place and ReadBackNearby has taken
// it.
bool ReadBackByDivision(double magnitude, double* number) {
  if (!(magnitude < 1e16) || FLT_EVAL_METHOD != 0) return false;
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t mantissa = biased == 0 ? bits : (bits & kFractionBits) | (kFractionBits + 1);
  const int shift = biased == 0 ? kBiasedUnit - 1 : kBiasedUnit - biased;
  const int decimals = Decimals(magnitude);
  const Wide128 product = FullProduct(mantissa, kIntegerPowersOfTen[decimals]);
  *number = ExactDouble(ShiftRoundingUp(product, shift)) / kPowersOfTen[decimals];
  return true;
}

// The value text written and read, as the text evaluator reads it. False when memory runs out.
[[gnu::noinline, gnu::cold]] bool ReadWrittenValueText(double magnitude, double* number) {
  try {
    X87Guard guard;
    *number = ReadNumber(ValueText(magnitude));
    return true;
  } catch (...) {
    return false;
  }
}

// The rare value texts, out of the evaluation's way.
[[gnu::noinline]] bool ReadFarValueText(double magnitude, double* number) {
  return ReadBackByDivision(magnitude, number) || ReadWrittenValueText(magnitude, number);
}

// The number X's value text reads back as. Through a pointer: 32-bit x86 returns a double on the
// x87 unit, which a run in doubles alone leaves unguarded. False when memory runs out for the text.
[[gnu::always_inline]] inline bool ReadValueText(double magnitude, double* number) {
  return ReadBackNearby(magnitude, number) || ReadFarValueText(magnitude, number);
}

}  // namespace

double ValueTextNumber(double magnitude) {
  double number = 0.0;
  if (!ReadValueText(magnitude, &number)) throw std::bad_alloc();
  return number;
}

namespace {

// Operations on numbers alone are carried out now, as the evaluator would. False when memory runs
// out: the text evaluator decides then. Folding computes, so it runs under our own control words
// on both units, as any evaluation does.
[[gnu::noinline]] bool CompileGuarded(Program& program, std::string_view code) {
  try {
    FpuGuard guard;
    Compile(program, code);
    return true;
  } catch (...) {
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// An evaluation, from X to the result, in one function per kind of product (plain or fused
// multiply-add), for one value or a stretch of them: the slot's checks, the guard, the choice of
// route and X's value text inlined into it, so that the way from the export to the steps stays
// short.

// A route with an operation that has no form in doubles runs under the x87 guard as a whole.
[[gnu::noinline]] bool RunOnX87(const Route& route, double x, double* result) {
  X87Guard guard;
  return RunSteps<kFusedEverywhere>(route, x, result);
}

// How far a run over many values went, and the token kind of the last value it evaluated.
struct CompiledRun {
  std::size_t done = 0;
  std::int16_t kind = 0;
};

// The slot's program, compiled if need be; null where the text evaluator has to do the work.
[[gnu::always_inline]] inline Program* CompiledProgram(State& state, std::int16_t index) {
  if (state.textPathOnly || !state.ValidIndex(index)) return nullptr;
  Slot& slot = state.SlotAt(index);
  if (!slot.program.compiled && !CompileGuarded(slot.program, slot.code)) [[unlikely]] return nullptr;
  return &slot.program;
}

// The token kind the evaluator is left with, or 0 where the text evaluator has to do the work.
// Under the caller's SSE guard.
template <bool fused>
[[gnu::always_inline]] inline std::int16_t EvaluateGuarded(const Program& program, double x, double* result) {
  const Route* route = &program.routes[0];
  double number = 0.0;
  if (program.usesX) {
    if (!std::isfinite(x)) return 0;  // its value text is no number
    route = &program.routes[x < 0 ? 1 : 0];
    if (!route->valid || !ReadValueText(Magnitude(x), &number)) return 0;
  } else if (!route->valid) {
    return 0;
  }
  const bool done = route->needsX87 ? RunOnX87(*route, number, result) : RunSteps<fused>(*route, number, result);
  return done ? route->kind : 0;
}

// A whole CalcForm: the compiled form where it covers the evaluation, the text otherwise.
template <bool fused>
[[gnu::always_inline]] inline void CalcFormAs(State& state, std::int16_t index, double* x) {
  if (const Program* program = x != nullptr ? CompiledProgram(state, index) : nullptr) [[likely]] {
    SseGuard guard;
    if (const std::int16_t kind = EvaluateGuarded<fused>(*program, *x, x)) [[likely]] {
      state.eval.kind = kind;
      return;
    }
  }
  CalcFormAsText(state, index, x);
}

// The values in order, under one guard, up to the first that the text evaluator has to take.
// Returns how many were done and the token kind of the last of them.
template <bool fused>
[[gnu::always_inline]] inline CompiledRun EvaluateMany(const Program& program, const double* xs, std::size_t count,
                                                      double* results) {
  SseGuard guard;
  CompiledRun run;
  for (; run.done < count; ++run.done) {
    const std::int16_t kind = EvaluateGuarded<fused>(program, xs[run.done], &results[run.done]);
    if (kind == 0) break;
    run.kind = kind;
  }
  return run;
}

[[gnu::noinline]] void CalcFormUnfused(State& state, std::int16_t index, double* x) noexcept {
  CalcFormAs<kFusedEverywhere>(state, index, x);
}

[[gnu::noinline]] CompiledRun EvaluateManyUnfused(const Program& program, const double* xs, std::size_t count,
                                                 double* results) {
  return EvaluateMany<kFusedEverywhere>(program, xs, count, results);
}

#ifdef KALVOR_FMA_DISPATCH
[[gnu::noinline]] KALVOR_FMA_TARGET void CalcFormFused(State& state, std::int16_t index, double* x) noexcept {
  CalcFormAs<true>(state, index, x);
}

[[gnu::noinline]] KALVOR_FMA_TARGET CompiledRun EvaluateManyFused(const Program& program, const double* xs,
                                                                 std::size_t count, double* results) {
  return EvaluateMany<true>(program, xs, count, results);
}
#endif

}  // namespace

void CalcForm(State& state, std::int16_t index, double* x) noexcept {
#ifdef KALVOR_FMA_DISPATCH
  if (useFusedMultiplyAdd) return CalcFormFused(state, index, x);
#endif
  CalcFormUnfused(state, index, x);
}

std::size_t CalcCompiledMany(State& state, std::int16_t index, const double* xs, std::size_t count, double* results) {
  const Program* program = CompiledProgram(state, index);
  if (program == nullptr || count == 0) return 0;
#ifdef KALVOR_FMA_DISPATCH
  const CompiledRun run = useFusedMultiplyAdd ? EvaluateManyFused(*program, xs, count, results)
                                              : EvaluateManyUnfused(*program, xs, count, results);
#else
  const CompiledRun run = EvaluateManyUnfused(*program, xs, count, results);
#endif
  if (run.done > 0) state.eval.kind = run.kind;
  return run.done;
}

}  // namespace kalvor::detail
