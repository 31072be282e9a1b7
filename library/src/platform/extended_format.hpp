// Where the x87 extended format comes from: the unit itself, as long double, on x86 with GCC or
// Clang; the software type (numerics/soft_extended.hpp) everywhere else, where long double is IEEE
// quad (arm64, WebAssembly) or double (MSVC, Apple's compilers), and on x86 too when the build
// option KALVOR_SOFT_EXTENDED defines the macro of that name (doc/numerics.md, "The extended format
// in software").
#ifndef KALVOR_EXTENDED_FORMAT_HPP
#define KALVOR_EXTENDED_FORMAT_HPP

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "numerics/soft_extended.hpp"

#if !defined(KALVOR_SOFT_EXTENDED) && (defined(__i386__) || defined(__x86_64__)) && defined(__GNUC__) && \
    LDBL_MANT_DIG == 64
#  define KALVOR_X87_UNIT 1
#endif

namespace kalvor::detail {

#ifdef KALVOR_X87_UNIT
inline constexpr bool kX87Unit = true;
using Extended = long double;
#else
inline constexpr bool kX87Unit = false;
using Extended = SoftExtended;
#endif

// The functions of <cmath> that the library applies to the extended format, for either type.
namespace ext {

inline long double sqrt(long double x) { return std::sqrt(x); }
inline long double fabs(long double x) { return std::fabs(x); }
inline long double rint(long double x) { return std::rint(x); }
inline long double fmod(long double x, long double y) { return std::fmod(x, y); }
inline bool isnan(long double x) { return std::isnan(x); }
inline bool isinf(long double x) { return std::isinf(x); }

inline SoftExtended sqrt(SoftExtended x) { return x.SquareRoot(); }
inline SoftExtended fabs(SoftExtended x) { return x.Magnitude(); }
inline SoftExtended rint(SoftExtended x) { return x.RoundToIntegral(); }
inline SoftExtended fmod(SoftExtended x, SoftExtended y) { return x.Remainder(y); }
inline bool isnan(SoftExtended x) { return x.IsNaN(); }
inline bool isinf(SoftExtended x) { return x.IsInfinite(); }

}  // namespace ext

#ifdef KALVOR_X87_UNIT
constexpr Extended ExtendedInfinity() { return HUGE_VALL; }
#else
constexpr Extended ExtendedInfinity() { return SoftExtended::Infinity(); }
#endif

// A constant of at most 64 significant bits from its hexadecimal form, "0x1.921fb54442d1846ap-1":
// the same value in either type, whatever long double is where it is compiled.
template <typename T = Extended>
consteval T ExtendedConstant(std::string_view hex) {
  bool negative = false;
  if (hex.front() == '-') {
    negative = true;
    hex.remove_prefix(1);
  }
  if (hex.substr(0, 2) != "0x") throw "a constant starts with 0x";
  hex.remove_prefix(2);
  soft::U128 significand{};
  int exponent = 0;
  bool fraction = false;
  for (; !hex.empty() && hex.front() != 'p'; hex.remove_prefix(1)) {
    const char c = hex.front();
    if (c == '.') {
      fraction = true;
      continue;
    }
    const int digit = c <= '9' ? c - '0' : c - 'a' + 10;
    if (significand.high >> 60 != 0) throw "too many digits";
    significand = soft::ShiftLeft(significand, 4);
    significand.low |= static_cast<std::uint64_t>(digit);
    if (fraction) exponent -= 4;
  }
  if (hex.empty()) throw "a constant ends with its binary exponent";
  hex.remove_prefix(1);
  const bool exponentNegative = hex.front() == '-';
  if (hex.front() == '-' || hex.front() == '+') hex.remove_prefix(1);
  int power = 0;
  for (const char c : hex) power = power * 10 + (c - '0');
  exponent += exponentNegative ? -power : power;
  const int zeros = soft::LeadingZeros(significand);
  if (soft::ShiftLeft(significand, zeros).low != 0) throw "more than 64 significant bits";
  if constexpr (std::is_same_v<T, SoftExtended>) {
    const SoftExtended magnitude = SoftExtended::Round(false, significand, exponent);
    return negative ? -magnitude : magnitude;
  } else {
    T value = static_cast<T>(significand.high) * 0x1p64L + static_cast<T>(significand.low);  // exact: 64 bits
    for (; exponent > 0; --exponent) value *= 2;
    for (; exponent < 0; ++exponent) value /= 2;
    return negative ? -value : value;
  }
}

}  // namespace kalvor::detail

#endif
