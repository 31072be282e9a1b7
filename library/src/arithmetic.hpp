// The four arithmetic operators and integer powers, on the x87 extended format where long double
// is that format. The caller rounds the result to double once, when it stores it. The general
// operations and the compiled form's own steps both compute with these, so both round alike.
#ifndef KALVOR_ARITHMETIC_HPP
#define KALVOR_ARITHMETIC_HPP

#include <bit>

namespace kalvor::detail {

using Wide = long double;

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

// What "^" does for a constant exponent that is an integer, not 0, of magnitude below 65536: an
// integer needs no rounding for a negative base, and a zero base gives +0 (not -0). False where
// "^" reports its error, a zero base with a negative exponent.
[[gnu::always_inline]] inline bool PowerByInteger(double* a, int exponent) {
  if (*a == 0) {
    *a = 0;
    return exponent > 0;
  }
  const Wide result = PowerBySquaring(*a, static_cast<unsigned>(exponent < 0 ? -exponent : exponent));
  *a = static_cast<double>(exponent < 0 ? 1 / result : result);
  return true;
}

}  // namespace kalvor::detail

#endif
