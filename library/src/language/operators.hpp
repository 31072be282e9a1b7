// The operator table: every operator and function of the formula language with all its facts,
// read by every stage (normalise, check, the text evaluator, the compiler, the interpreter).
#ifndef KALVOR_OPERATORS_HPP
#define KALVOR_OPERATORS_HPP

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compiled/program.hpp"
#include "language/errors.hpp"
#include "numerics/double_rounding.hpp"
#include "numerics/math_like_x87.hpp"
#include "numerics/x87_arithmetic.hpp"
#include "numerics/x87_math.hpp"

namespace kalvor::detail {

// The grammar level that reads an operator: sum, product, or power (with the postfix operators and
// the functions).
enum class Level : std::uint8_t { kSum, kProduct, kPower };

// Where the operator stands: between its operands, after its left one (whose right operand is the
// dummy 0 the checks write), or before its right one (a function; its left operand is ignored).
enum class Form : std::uint8_t { kInfix, kPostfix, kFunction };

// The result of an operation in doubles, or false where only the x87 unit can tell (double_rounding.hpp).
using InDoubles = bool (*)(double a, double b, double* result);

// An operation's form in doubles, without and with fused multiply-add; `exists` is false for none.
struct FormInDoubles {
  InDoubles plain = nullptr;
  InDoubles fused = nullptr;
  bool exists = false;
  constexpr InDoubles With(bool fusedMultiplyAdd) const { return fusedMultiplyAdd ? fused : plain; }
};

template <InDoubles plain, InDoubles fused = plain>
inline constexpr FormInDoubles kInDoubles{plain, fused, true};

struct Operator {
  char letter;            // in formula code
  std::string_view name;  // in formula text: the function's name; empty for an operator
  Level level;
  Form form;
  Error (*domain)(double a, double b);  // the domain check: its error, or kNoError
  Wide (*onX87)(Wide a, Wide b);        // the result in the extended format, as the text evaluator computes it
  FormInDoubles inDoubles;              // the same double computed in doubles
  Step::Kind step;                      // the step of the compiled form that computes it
  constexpr bool IsFunction() const { return form == Form::kFunction; }
};

// Adapters for the forms in doubles of one operand: postfix operators read the left one, functions
// the right one (their left operand is ignored).
template <auto form>
[[gnu::always_inline]] inline bool OfLeft(double a, double, double* result) {
  return form(a, result);
}
template <auto form>
[[gnu::always_inline]] inline bool OfRight(double, double b, double* result) {
  return form(b, result);
}

inline Error NoCheck(double, double) { return kNoError; }

// Operators use a and b; "!" and "°" only a; the functions only b. The functions come in the order
// normalise replaces their names: longer names before the shorter names they contain.
// clang-format off
inline constexpr std::array<Operator, 30> kOperators{{
    {'+', "", Level::kSum, Form::kInfix, NoCheck, [](Wide a, Wide b) { return Add(a, b); },
     kInDoubles<SumLikeX87>, Step::kAdd},
    {'-', "", Level::kSum, Form::kInfix, NoCheck, [](Wide a, Wide b) { return Subtract(a, b); },
     kInDoubles<DifferenceLikeX87>, Step::kSubtract},
    {'*', "", Level::kProduct, Form::kInfix, NoCheck, [](Wide a, Wide b) { return Multiply(a, b); },
     kInDoubles<ProductLikeX87<false>, ProductLikeX87<true>>, Step::kMultiply},
    {'/', "", Level::kProduct, Form::kInfix, [](double, double b) { return b == 0 ? kDivisionByZero : kNoError; },
     [](Wide a, Wide b) { return Divide(a, b); }, kInDoubles<QuotientLikeX87<false>, QuotientLikeX87<true>>, Step::kDivide},
    {'^', "", Level::kPower, Form::kInfix, [](double a, double b) { return a == 0 && b <= 0 ? kZeroPower : kNoError; },
     [](Wide a, Wide b) { return Power(a, b); }, {}, Step::kApply},
    {'!', "", Level::kPower, Form::kPostfix,
     [](double a, double) {
       constexpr double kFactorialLimit = 150;
       if (a > kFactorialLimit) return kFactorialTooLarge;
       return a < 0 || a - std::trunc(a) != 0 ? kFactorialDomain : kNoError;
     },
     [](Wide a, Wide) -> Wide { return Factorial(static_cast<double>(a)); }, kInDoubles<OfLeft<FactorialFromTable>>,
     Step::kApply},
    {'\xB0', "", Level::kPower, Form::kPostfix, NoCheck, [](Wide a, Wide) { return Radians(a); },  // degree sign
     kInDoubles<OfLeft<RadiansLikeX87<false>>, OfLeft<RadiansLikeX87<true>>>, Step::kApply},
    {'r', "ru", Level::kPower, Form::kFunction, NoCheck, [](Wide, Wide b) { return RoundHalfEven(b); },
     kInDoubles<OfRight<RoundHalfEvenLikeX87>>, Step::kFunction},
    {'\xA3', "abs", Level::kPower, Form::kFunction, NoCheck, [](Wide, Wide b) { return ext::fabs(b); },  // pound sign
     kInDoubles<OfRight<MagnitudeLikeX87>>, Step::kMagnitude},
    {'q', "sqrt", Level::kPower, Form::kFunction, [](double, double b) { return b < 0 ? kNegativeRoot : kNoError; },
     [](Wide, Wide b) { return ext::sqrt(b); },
     kInDoubles<OfRight<SquareRootLikeX87<false>>, OfRight<SquareRootLikeX87<true>>>, Step::kSquareRoot},
    {'h', "arsinh", Level::kPower, Form::kFunction, NoCheck,
     [](Wide, Wide b) { return x87::NaturalLog(b + ext::sqrt(Power(b, 2) + 1)); },
     kInDoubles<OfRight<AreaSineLikeX87<false>>, OfRight<AreaSineLikeX87<true>>>, Step::kFunction},
    {'u', "sinh", Level::kPower, Form::kFunction, NoCheck, [](Wide, Wide b) { return (x87::Exp(b) - x87::Exp(-b)) / 2; },
     kInDoubles<OfRight<SinhLikeX87<false>>, OfRight<SinhLikeX87<true>>>, Step::kFunction},
    {'b', "arcsin", Level::kPower, Form::kFunction, [](double, double b) { return std::fabs(b) > 1 ? kArcSineDomain : kNoError; },
     [](Wide, Wide b) { return ArcSine(b); },
     kInDoubles<OfRight<ArcSineLikeX87<false>>, OfRight<ArcSineLikeX87<true>>>, Step::kFunction},
    {'s', "sin", Level::kPower, Form::kFunction, NoCheck, [](Wide, Wide b) { return x87::Sine(b); },
     kInDoubles<OfRight<SineLikeX87<false>>, OfRight<SineLikeX87<true>>>, Step::kSine},
    {'i', "arcosh", Level::kPower, Form::kFunction, [](double, double b) { return b < 1 ? kAreaCosineDomain : kNoError; },
     [](Wide, Wide b) { return x87::NaturalLog(b + ext::sqrt(Power(b, 2) - 1)); },
     kInDoubles<OfRight<AreaCosineLikeX87<false>>, OfRight<AreaCosineLikeX87<true>>>, Step::kFunction},
    {'v', "cosh", Level::kPower, Form::kFunction, NoCheck, [](Wide, Wide b) { return (x87::Exp(-b) + x87::Exp(b)) / 2; },
     kInDoubles<OfRight<CoshLikeX87<false>>, OfRight<CoshLikeX87<true>>>, Step::kFunction},
    {'d', "arccos", Level::kPower, Form::kFunction, [](double, double b) { return std::fabs(b) > 1 ? kArcCosineDomain : kNoError; },
     [](Wide, Wide b) { return QuarterTurn() + ArcSine(-b); },
     kInDoubles<OfRight<ArcCosineLikeX87<false>>, OfRight<ArcCosineLikeX87<true>>>, Step::kFunction},
    {'c', "cos", Level::kPower, Form::kFunction, NoCheck, [](Wide, Wide b) { return x87::Cosine(b); },
     kInDoubles<OfRight<CosineLikeX87<false>>, OfRight<CosineLikeX87<true>>>, Step::kCosine},
    {'j', "artanh", Level::kPower, Form::kFunction, [](double, double b) { return std::fabs(b) >= 1 ? kAreaTangentDomain : kNoError; },
     [](Wide, Wide b) { return x87::NaturalLog((b + 1) / (1 - b)) / 2; },
     kInDoubles<OfRight<AreaTangentLikeX87<false>>, OfRight<AreaTangentLikeX87<true>>>, Step::kFunction},
    {'w', "tanh", Level::kPower, Form::kFunction, NoCheck,
     [](Wide, Wide b) { return (x87::Exp(b) - x87::Exp(-b)) / (x87::Exp(-b) + x87::Exp(b)); },
     kInDoubles<OfRight<TanhLikeX87<false>>, OfRight<TanhLikeX87<true>>>, Step::kFunction},
    {'a', "arctan", Level::kPower, Form::kFunction, NoCheck, [](Wide, Wide b) { return x87::ArcTangent(b); },
     kInDoubles<OfRight<ArcTangentLikeX87<false>>, OfRight<ArcTangentLikeX87<true>>>, Step::kFunction},
    {'t', "tan", Level::kPower, Form::kFunction, NoCheck, [](Wide, Wide b) { return x87::Tangent(b); },
     kInDoubles<OfRight<TangentLikeX87<false>>, OfRight<TangentLikeX87<true>>>, Step::kFunction},
    {'k', "arcoth", Level::kPower, Form::kFunction, [](double, double b) { return std::fabs(b) <= 1 ? kAreaCotangentDomain : kNoError; },
     [](Wide, Wide b) { return x87::NaturalLog((b + 1) / (b - 1)) / 2; },
     kInDoubles<OfRight<AreaCotangentLikeX87<false>>, OfRight<AreaCotangentLikeX87<true>>>, Step::kFunction},
    {'o', "arccot", Level::kPower, Form::kFunction, NoCheck, [](Wide, Wide b) { return QuarterTurn() - x87::ArcTangent(b); },
     kInDoubles<OfRight<ArcCotangentLikeX87<false>>, OfRight<ArcCotangentLikeX87<true>>>, Step::kFunction},
    {'m', "logb2", Level::kPower, Form::kFunction, [](double, double b) { return b <= 0 ? kLogarithmDomain : kNoError; },
     [](Wide, Wide b) { return x87::Log2(b); },
     kInDoubles<OfRight<Log2LikeX87<false>>, OfRight<Log2LikeX87<true>>>, Step::kFunction},
    {'n', "logb10", Level::kPower, Form::kFunction, [](double, double b) { return b <= 0 ? kLogarithmDomain : kNoError; },
     [](Wide, Wide b) { return x87::Log10(b); },
     kInDoubles<OfRight<Log10LikeX87<false>>, OfRight<Log10LikeX87<true>>>, Step::kFunction},
    {'l', "log", Level::kPower, Form::kFunction, [](double, double b) { return b <= 0 ? kLogarithmDomain : kNoError; },
     [](Wide, Wide b) { return x87::NaturalLog(b); },
     kInDoubles<OfRight<NaturalLogLikeX87<false>>, OfRight<NaturalLogLikeX87<true>>>, Step::kNaturalLog},
    {'f', "expb2", Level::kPower, Form::kFunction, NoCheck, [](Wide, Wide b) { return x87::Exp2(b); },
     kInDoubles<OfRight<Exp2LikeX87<false>>, OfRight<Exp2LikeX87<true>>>, Step::kFunction},
    {'g', "expb10", Level::kPower, Form::kFunction, NoCheck, [](Wide, Wide b) { return x87::Exp10(b); },
     kInDoubles<OfRight<Exp10LikeX87<false>>, OfRight<Exp10LikeX87<true>>>, Step::kFunction},
    {'e', "exp", Level::kPower, Form::kFunction, NoCheck, [](Wide, Wide b) { return x87::Exp(b); },
     kInDoubles<OfRight<ExpLikeX87<false>>, OfRight<ExpLikeX87<true>>>, Step::kExp},
}};
// clang-format on

using OperatorIndex = std::uint8_t;
inline constexpr OperatorIndex kNoOperator = 0xFF;

// The row of each byte of formula code, kNoOperator where the byte is none.
inline constexpr std::array<OperatorIndex, 256> kOperatorOfChar = [] {
  std::array<OperatorIndex, 256> rows{};
  rows.fill(kNoOperator);
  for (std::size_t i = 0; i < kOperators.size(); ++i) {
    rows[static_cast<unsigned char>(kOperators[i].letter)] = static_cast<OperatorIndex>(i);
  }
  return rows;
}();

// The operator a byte of formula code stands for; nullptr for any other byte.
constexpr const Operator* OperatorOf(char c) {
  const OperatorIndex row = kOperatorOfChar[static_cast<unsigned char>(c)];
  return row == kNoOperator ? nullptr : &kOperators[row];
}

constexpr OperatorIndex IndexOf(const Operator& op) { return static_cast<OperatorIndex>(&op - kOperators.data()); }

// The operator that a step kind of its own computes.
constexpr const Operator& OperatorOfStep(Step::Kind step) {
  for (const Operator& op : kOperators) {
    if (op.step == step) return op;
  }
  throw "no operator has this step";  // not a constant expression: a compile error where it is used
}

// An operation applied to a left and a right operand: the result replaces the left one, or the
// error of the domain check is returned. On the x87 unit as the text evaluator computes it, under
// the caller's guard.
[[gnu::always_inline]] inline Error ApplyOnX87(const Operator& op, double* a, const double* b) {
  if (const Error error = op.domain(*a, *b)) return error;
  *a = Stored(op.onX87(*a, *b));
  return kNoError;
}

}  // namespace kalvor::detail

#endif
