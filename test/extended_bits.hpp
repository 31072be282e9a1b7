// The x87 unit's long double and the software type, bit for bit, for tests that hold one against
// the other (x86 only: elsewhere long double is another format).
#ifndef KALVOR_TEST_EXTENDED_BITS_HPP
#define KALVOR_TEST_EXTENDED_BITS_HPP

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "numerics/soft_extended.hpp"

#if (defined(__i386__) || defined(__x86_64__)) && LDBL_MANT_DIG == 64
#  define KALVOR_TEST_HAS_X87 1
#endif

namespace kalvor::test {

using detail::SoftExtended;

inline std::string Hex(SoftExtended x) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016llx", x.SignAndExponent(), static_cast<unsigned long long>(x.Significand()));
  return text;
}

inline bool SameBits(SoftExtended a, SoftExtended b) {
  return a.SignAndExponent() == b.SignAndExponent() && a.Significand() == b.Significand();
}

// The 64-bit significand of a nonzero finite value, its top bit set.
inline std::uint64_t SignificandOf(SoftExtended y) { return y.Unpack().significand; }
inline std::uint64_t SignificandOf(long double y) {
  int exponent = 0;
  return static_cast<std::uint64_t>(std::ldexp(std::frexp(y, &exponent), 64));
}

#ifdef KALVOR_TEST_HAS_X87
inline SoftExtended ToSoft(long double x) {
  std::uint64_t significand;
  std::uint16_t signAndExponent;
  std::memcpy(&significand, &x, 8);
  std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return SoftExtended::FromBits(signAndExponent, significand);
}

inline long double ToUnit(SoftExtended x) {
  long double result = 0;
  const std::uint64_t significand = x.Significand();
  const std::uint16_t signAndExponent = x.SignAndExponent();
  std::memcpy(&result, &significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&result) + 8, &signAndExponent, 2);
  return result;
}
#endif

}  // namespace kalvor::test

#endif
