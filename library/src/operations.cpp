// ApplyOp: every operator and function of the formula language with its domain check.
//
// Intermediate values are carried as long double (the x87 extended format on x86) and rounded to
// double once, when the result is stored. All comparisons are exact. The transcendental functions
// come from x87_math.hpp, for the text evaluator and the compiled form alike.
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "arithmetic.hpp"
#include "domain.hpp"
#include "fpu_guard.hpp"
#include "settle.hpp"
#include "settled_math.hpp"
#include "state.hpp"
#include "x87_math.hpp"

namespace kalvor::detail {
namespace {

constexpr int kSquaringLimit = 65536;
constexpr Wide kEdgeGuard = 1e-15L;  // keeps arcsine and arccosine finite at |b| = 1

Wide QuarterTurn() { return 2 * std::atan(Wide{1}); }

// For an exponent below the squaring limit; it holds a double's value. The conversion to int
// truncates without the change of rounding mode that truncating a long double takes on the x87.
bool IsSmallInteger(Wide exponent) {
  const auto value = static_cast<double>(exponent);
  return std::fabs(value) < kSquaringLimit && static_cast<int>(value) == value;
}

// Rounds to the nearest integer, halves to the even neighbour (the evaluation runs in
// round-to-nearest mode). rint rather than nearbyint: the same value without saving and restoring
// the floating-point environment; the inexact flag it may raise is one the guard lets pass.
Wide RoundHalfEven(Wide value) { return std::rint(value); }

Wide IntegerPower(Wide base, Wide exponent) {
  // An integer below 65536: exact as a double, whose conversion needs no change of rounding mode.
  const auto bits = static_cast<unsigned>(static_cast<double>(std::fabs(exponent)));
  const Wide result = PowerBySquaring(base, bits);
  return exponent < 0 ? 1 / result : result;
}

// A negative base takes its exponent rounded to an integer, so (-8)^(1/3) is 1, not an error.
Wide Power(Wide base, Wide exponent) {
  if (base < 0) exponent = RoundHalfEven(exponent);
  if (exponent == 0) return 1;
  if (base == 0) return 0;
  if (IsSmallInteger(exponent)) return IntegerPower(base, exponent);
  if (base > 0) return x87::Exp(exponent * x87::NaturalLog(base));
  const Wide magnitude = x87::Exp(exponent * x87::NaturalLog(std::fabs(base)));
  return std::fmod(exponent, Wide{2}) != 0 ? -magnitude : magnitude;
}

// Rounded to double after every step.
double Factorial(double n) {
  double product = 1.0;
  for (int i = 1; i <= static_cast<int>(n); ++i) product *= i;
  return product;
}

Wide ArcSine(Wide b) {
  const Wide guard = std::fabs(b) == 1 ? kEdgeGuard : 0;
  return x87::ArcTangent(b / std::sqrt(1 - b * b + guard));
}

// Operators use a and b; "!" and "°" only a; the functions only b.
[[gnu::always_inline]] inline Wide Compute(char op, Wide a, Wide b) {
  switch (op) {
    case '+': return Add(a, b);
    case '-': return Subtract(a, b);
    case '*': return Multiply(a, b);
    case '/': return Divide(a, b);
    case '^': return Power(a, b);
    case '!': return Factorial(static_cast<double>(a));
    case kDegree: return a * 4 * std::atan(Wide{1}) / 180;
    case 'q': return std::sqrt(b);
    case kPound: return std::fabs(b);
    case 'r': return RoundHalfEven(b);
    case 's': return x87::Sine(b);
    case 'c': return x87::Cosine(b);
    case 't': return x87::Tangent(b);
    case 'a': return x87::ArcTangent(b);
    case 'o': return QuarterTurn() - x87::ArcTangent(b);
    case 'b': return ArcSine(b);
    case 'd': return QuarterTurn() + ArcSine(-b);
    case 'l': return x87::NaturalLog(b);
    case 'm': return x87::Log2(b);
    case 'n': return x87::Log10(b);
    case 'e': return x87::Exp(b);
    case 'f': return x87::Exp2(b);
    case 'g': return x87::Exp10(b);
    case 'u': return (x87::Exp(b) - x87::Exp(-b)) / 2;
    case 'v': return (x87::Exp(-b) + x87::Exp(b)) / 2;
    case 'w': return (x87::Exp(b) - x87::Exp(-b)) / (x87::Exp(-b) + x87::Exp(b));
    case 'h': return x87::NaturalLog(b + std::sqrt(Power(b, 2) + 1));
    case 'i': return x87::NaturalLog(b + std::sqrt(Power(b, 2) - 1));
    case 'j': return x87::NaturalLog((b + 1) / (1 - b)) / 2;
    case 'k': return x87::NaturalLog((b + 1) / (b - 1)) / 2;
    default: return a;
  }
}

template <char Op>
int16_t OperateAs(double* a, const double* b) {
  if (const int16_t error = DomainError(Op, *a, *b)) return error;
  *a = static_cast<double>(Compute(Op, *a, *b));
  return kNoError;
}

// The x87 unit's result where the doubles leave it open; the unit is guarded here, since an
// evaluation in doubles alone runs without its guard.
template <char Op>
[[gnu::noinline, gnu::cold]] void ComputeOnX87(double* a, const double* b) {
  X87Guard guard;
  *a = static_cast<double>(Compute(Op, *a, *b));
}

// The compiled form's instances: the same check, the same result, often without the x87 unit.
template <char Op, bool fused>
[[gnu::always_inline]] inline int16_t OperateSettled(double* a, const double* b) {
  if (const int16_t error = DomainError(Op, *a, *b)) return error;
  if (!SettledOperation<fused>(Op, *a, *b, a)) [[unlikely]] ComputeOnX87<Op>(a, b);
  return kNoError;
}

template <char Op>
int16_t SettledOperateAs(double* a, const double* b) {
  return OperateSettled<Op, kFusedEverywhere>(a, b);
}

template <char Op>
KALVOR_FMA_TARGET int16_t FusedOperateAs(double* a, const double* b) {
  return OperateSettled<Op, true>(a, b);
}

// Every operator character and function letter with its own instance of the operation.
constexpr std::string_view kOperations = "+-*/^!\xB0qsctabdomnlfgeuvwhijk\xA3r";

// The operations SettledOperation computes in doubles where it can.
constexpr std::string_view kSettledOperations = "\xB0qscel\xA3";

// Each character of ops with the instance that instance<op>() picks for it.
template <const std::string_view& ops, typename Pick, std::size_t... I>
constexpr std::array<std::pair<char, Operation>, sizeof...(I)> Table(Pick instance, std::index_sequence<I...>) {
  return {{{ops[I], instance.template operator()<ops[I]>()}...}};
}

template <const std::string_view& ops, typename Pick>
constexpr auto TableOf(Pick instance) {
  return Table<ops>(instance, std::make_index_sequence<ops.size()>());
}

constexpr auto kOperationTable = TableOf<kOperations>([]<char Op>() { return &OperateAs<Op>; });
constexpr auto kSettledTable = TableOf<kSettledOperations>([]<char Op>() { return &SettledOperateAs<Op>; });
constexpr auto kFusedTable = TableOf<kSettledOperations>([]<char Op>() { return &FusedOperateAs<Op>; });

template <std::size_t N>
Operation Find(const std::array<std::pair<char, Operation>, N>& table, char op) {
  for (const auto& [c, operation] : table) {
    if (c == op) return operation;
  }
  return nullptr;
}

}  // namespace

int16_t Operate(char op, double* a, const double* b) {
  if (const int16_t error = DomainError(op, *a, *b)) return error;
  *a = static_cast<double>(Compute(op, *a, *b));
  return kNoError;
}

bool IsPowerByInteger(double exponent) { return exponent != 0 && IsSmallInteger(exponent); }

Operation OperationFor(char op) { return Find(kOperationTable, op); }

Operation SettledOperationFor(char op) {
  if (!kWideSettles) return nullptr;
  return useFusedMultiplyAdd ? Find(kFusedTable, op) : Find(kSettledTable, op);
}

char OperatorOf(Operation operation) {
  for (const auto& [c, candidate] : kOperationTable) {
    if (candidate == operation) return c;
  }
  return 0;
}

void ApplyOp(State& state, char op, double* a, const double* b) {
  try {
    if (const int16_t error = Operate(op, a, b)) Raise(state, error);
  } catch (...) {
    Raise(state, kUndefinedFailure);
  }
}

}  // namespace kalvor::detail
