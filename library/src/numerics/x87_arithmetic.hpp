// The operations of the formula language on the x87 extended format (platform/extended_format.hpp):
// each result is rounded to double once, when the caller stores it.
#ifndef KALVOR_X87_ARITHMETIC_HPP
#define KALVOR_X87_ARITHMETIC_HPP

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>

#include "numerics/x87_math.hpp"

namespace kalvor::detail {

using Wide = Extended;

// A result of the extended format stored as double. A NaN becomes the default NaN (negative, as the
// x87 unit's and SSE's): which of two NaN operands the unit passes on depends on the order of the
// operands in the instructions the compiler chose, and ARM's default NaN is positive; this way
// every CPU stores the same NaN.
[[gnu::always_inline]] inline double Stored(Wide value) {
  const auto result = static_cast<double>(value);
  return result == result ? result : -std::numeric_limits<double>::quiet_NaN();
}

[[gnu::always_inline]] inline Wide Add(Wide a, Wide b) { return b + a; }
[[gnu::always_inline]] inline Wide Subtract(Wide a, Wide b) { return a - b; }
[[gnu::always_inline]] inline Wide Multiply(Wide a, Wide b) { return b * a; }
[[gnu::always_inline]] inline Wide Divide(Wide a, Wide b) { return a / b; }

// base^bits for bits >= 1: squaring from the top bit down.
[[gnu::always_inline]] inline Wide PowerBySquaring(Wide base, unsigned bits) {
  Wide result = base;
  for (unsigned mask = std::bit_floor(bits) >> 1; mask != 0; mask >>= 1) {
    result *= result;
    if (bits & mask) result *= base;
  }
  return result;
}

// Exponents below this magnitude that are integers are computed by squaring.
inline constexpr int kSquaringLimit = 65536;

// An integer exponent below the squaring limit; it holds a double's value. The conversion to int
// truncates without the change of rounding mode that truncating a long double takes on the x87.
inline bool IsSmallInteger(Wide exponent) {
  const auto value = static_cast<double>(exponent);
  return std::fabs(value) < kSquaringLimit && static_cast<int>(value) == value;
}

// An exponent that the compiled form computes by PowerByInteger: a small integer other than 0.
inline bool IsPowerByInteger(double exponent) { return exponent != 0 && IsSmallInteger(exponent); }

// What "^" does for an exponent that IsPowerByInteger: an integer needs no rounding for a negative
// base, and a zero base gives +0 (not -0). False where "^" reports its error, a zero base with a
// negative exponent.
[[gnu::always_inline]] inline bool PowerByInteger(double* a, int exponent) {
  if (*a == 0) {
    *a = 0;
    return exponent > 0;
  }
  const Wide result = PowerBySquaring(*a, static_cast<unsigned>(exponent < 0 ? -exponent : exponent));
  *a = Stored(exponent < 0 ? 1 / result : result);
  return true;
}

// Rounds to the nearest integer, halves to the even neighbour (the evaluation runs in
// round-to-nearest mode). rint rather than nearbyint: the same value without saving and restoring
// the floating-point environment; the inexact flag it may raise is one the guard lets pass.
inline Wide RoundHalfEven(Wide value) { return ext::rint(value); }

inline Wide IntegerPower(Wide base, Wide exponent) {
  // An integer below 65536: exact as a double, whose conversion needs no change of rounding mode.
  const auto bits = static_cast<unsigned>(static_cast<double>(ext::fabs(exponent)));
  const Wide result = PowerBySquaring(base, bits);
  return exponent < 0 ? 1 / result : result;
}

// A negative base with an infinite exponent gives what pow gives: the power of its magnitude
// (an infinity or +0), and 1 for -1; an infinite exponent is not odd.
inline Wide NegativeBaseToInfinity(Wide base, Wide exponent) {
  if (base == -1) return 1;
  return x87::Exp(exponent * x87::NaturalLog(-base));
}

// A negative base takes its exponent rounded to an integer, so (-8)^(1/3) is 1, not an error.
inline Wide Power(Wide base, Wide exponent) {
  if (base < 0) exponent = RoundHalfEven(exponent);
  if (exponent == 0) return 1;
  if (base == 0) return 0;
  if (IsSmallInteger(exponent)) return IntegerPower(base, exponent);
  if (base > 0) return x87::Exp(exponent * x87::NaturalLog(base));
  if (ext::isinf(exponent)) return NegativeBaseToInfinity(base, exponent);
  const Wide magnitude = x87::Exp(exponent * x87::NaturalLog(ext::fabs(base)));
  return ext::fmod(exponent, Wide{2}) != 0 ? -magnitude : magnitude;
}

// Rounded to double after every step.
constexpr double Factorial(double n) {
  double product = 1.0;
  for (int i = 1; i <= static_cast<int>(n); ++i) product *= i;
  return product;
}

// Every factorial "!" allows, 0! to 150!, as Factorial gives them: the compiler rounds each step
// to double as the run-time loop does.
inline constexpr auto kFactorials = [] {
  std::array<double, 151> table{};
  for (std::size_t n = 0; n < table.size(); ++n) table[n] = Factorial(static_cast<double>(n));
  return table;
}();

// The compiled form's factorial, of an integer from 0 to 150 (the domain check of "!" has passed).
[[gnu::always_inline]] inline bool FactorialFromTable(double n, double* result) {
  *result = kFactorials[static_cast<std::size_t>(n)];
  return true;
}

// atan(1) and 1e-15 in the extended format.
inline constexpr Wide kQuarterTurnExtended = ExtendedConstant("0x1.921fb54442d1846ap-1");
inline constexpr Wide kEdgeGuard = ExtendedConstant("0x1.203af9ee756159b2p-50");  // keeps arcsine and arccosine finite at |b| = 1

inline Wide QuarterTurn() { return 2 * kQuarterTurnExtended; }

inline Wide Radians(Wide degrees) { return degrees * 4 * kQuarterTurnExtended / 180; }

inline Wide ArcSine(Wide b) {
  const Wide guard = ext::fabs(b) == 1 ? kEdgeGuard : 0;
  return x87::ArcTangent(b / ext::sqrt(1 - b * b + guard));
}

}  // namespace kalvor::detail

#endif
