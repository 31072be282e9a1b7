// The four arithmetic operators, on the x87 extended format where long double is that format. The
// caller rounds the result to double once, when it stores it. The general operation and the
// compiled form's own arithmetic steps both compute with these, so both round alike.
#ifndef KALVOR_ARITHMETIC_HPP
#define KALVOR_ARITHMETIC_HPP

namespace kalvor::detail {

using Wide = long double;

[[gnu::always_inline]] inline Wide Add(Wide a, Wide b) { return b + a; }
[[gnu::always_inline]] inline Wide Subtract(Wide a, Wide b) { return a - b; }
[[gnu::always_inline]] inline Wide Multiply(Wide a, Wide b) { return b * a; }
[[gnu::always_inline]] inline Wide Divide(Wide a, Wide b) { return a / b; }

}  // namespace kalvor::detail

#endif
