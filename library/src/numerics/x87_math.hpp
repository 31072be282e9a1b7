// The transcendental functions of the operator table in the x87 extended format: the unit's own
// instructions after a Cody-Waite reduction, where the C library's long double functions are
// several times slower (doc/numerics.md, "The x87 functions"). Without the unit the same
// instructions come from numerics/soft_x87_instructions.hpp.
#ifndef KALVOR_X87_MATH_HPP
#define KALVOR_X87_MATH_HPP

#include <cmath>

#include "platform/extended_format.hpp"

#ifndef KALVOR_X87_UNIT
#  include "numerics/soft_x87_instructions.hpp"
#endif

namespace kalvor::detail::x87 {

using Wide = Extended;

#ifdef KALVOR_X87_UNIT

// ---------------------------------------------------------------------------------------------
// The instructions. "t" is the top of the x87 stack, "u" the register below it.

// Rounds to an integer in the current rounding mode (to nearest, under the evaluation's guard).
inline long long RoundToInteger(Wide x) {
  long long n;
  __asm__("fistpll %0" : "=m"(n) : "t"(x) : "st");
  return n;
}

inline Wide SineOfSmall(Wide x) {
  Wide result;
  __asm__("fsin" : "=t"(result) : "0"(x));
  return result;
}

inline Wide CosineOfSmall(Wide x) {
  Wide result;
  __asm__("fcos" : "=t"(result) : "0"(x));
  return result;
}

inline Wide TangentOfSmall(Wide x) {
  Wide one, result;  // fptan leaves 1 on top of the tangent
  __asm__("fptan" : "=t"(one), "=u"(result) : "0"(x));
  return result;
}

// atan(y / x) in the right quadrant, for any y and x.
inline Wide ArcTangent2(Wide y, Wide x) {
  Wide result;
  __asm__("fpatan" : "=t"(result) : "0"(x), "u"(y) : "st(1)");
  return result;
}

// factor * log2(x), for x > 0.
inline Wide ScaledLog2(Wide x, Wide factor) {
  Wide result;
  __asm__("fyl2x" : "=t"(result) : "0"(x), "u"(factor) : "st(1)");
  return result;
}

// 2^f for |f| <= 1: f2xm1 gives 2^f - 1, accurate also where it is tiny.
inline Wide TwoToFraction(Wide f) {
  Wide result;
  __asm__("f2xm1" : "=t"(result) : "0"(f));
  return result + 1;
}

// x * 2^n, exact unless it leaves the extended range.
inline Wide Scale(Wide x, Wide n) {
  Wide result;
  __asm__("fscale" : "=t"(result) : "0"(x), "u"(n));
  return result;
}

// Beyond the reduction limit: the C library, whose long double functions reduce exactly.
inline Wide LargeSine(Wide x) { return std::sin(x); }
inline Wide LargeCosine(Wide x) { return std::cos(x); }
inline Wide LargeTangent(Wide x) { return std::tan(x); }

#else

using soft_x87::ArcTangent2;
using soft_x87::CosineOfSmall;
using soft_x87::LargeCosine;
using soft_x87::LargeSine;
using soft_x87::LargeTangent;
using soft_x87::RoundToInteger;
using soft_x87::Scale;
using soft_x87::ScaledLog2;
using soft_x87::SineOfSmall;
using soft_x87::TangentOfSmall;
using soft_x87::TwoToFraction;

#endif

// ---------------------------------------------------------------------------------------------
// Trigonometric functions: x = k * pi/2 + r with |r| <= pi/4, the quadrant k mod 4 picking the
// function of r. pi/2 is split into two parts of 43 bits and a rest, so that k times each part is
// exact for |k| < 2^21 and x - k * part1 is exact (the two lie within a factor of two). The limit
// on |x| keeps |k| below 2^20.

constexpr Wide kTwoOverPi = ExtendedConstant("0x1.45f306dc9c882a54p-1");
constexpr Wide kHalfPi1 = ExtendedConstant("0x1.921fb54442c00000p+0");
constexpr Wide kHalfPi2 = ExtendedConstant("0x1.18469898cc400000p-44");
constexpr Wide kHalfPi3 = ExtendedConstant("0x1.1701b839a252049cp-88");
constexpr Wide kReductionLimit = ExtendedConstant("0x1p+20");

struct Reduced {
  Wide r;
  unsigned quadrant;
};

// False for arguments beyond the limit, infinities and NaNs.
inline bool ReduceQuarterTurns(Wide x, Reduced* reduced) {
  if (!(ext::fabs(x) < kReductionLimit)) return false;
  const long long k = RoundToInteger(x * kTwoOverPi);
  const auto turns = static_cast<Wide>(k);
  reduced->r = ((x - turns * kHalfPi1) - turns * kHalfPi2) - turns * kHalfPi3;
  reduced->quadrant = static_cast<unsigned>(k) & 3;
  return true;
}

inline Wide Sine(Wide x) {
  Reduced reduced;
  if (!ReduceQuarterTurns(x, &reduced)) return LargeSine(x);
  switch (reduced.quadrant) {
    case 0: return SineOfSmall(reduced.r);
    case 1: return CosineOfSmall(reduced.r);
    case 2: return -SineOfSmall(reduced.r);
    default: return -CosineOfSmall(reduced.r);
  }
}

inline Wide Cosine(Wide x) {
  Reduced reduced;
  if (!ReduceQuarterTurns(x, &reduced)) return LargeCosine(x);
  switch (reduced.quadrant) {
    case 0: return CosineOfSmall(reduced.r);
    case 1: return -SineOfSmall(reduced.r);
    case 2: return -CosineOfSmall(reduced.r);
    default: return SineOfSmall(reduced.r);
  }
}

// tan(r + pi/2) = -1 / tan(r).
inline Wide Tangent(Wide x) {
  Reduced reduced;
  if (!ReduceQuarterTurns(x, &reduced)) return LargeTangent(x);
  const Wide t = TangentOfSmall(reduced.r);
  return reduced.quadrant & 1 ? -1 / t : t;
}

inline Wide ArcTangent(Wide x) { return ArcTangent2(x, 1); }

// ---------------------------------------------------------------------------------------------
// Logarithms: fyl2x scaled by the logarithm of 2 to the wanted base.

constexpr Wide kLn2 = ExtendedConstant("0x1.62e42fefa39ef358p-1");
constexpr Wide kLog10Of2 = ExtendedConstant("0x1.34413509f79fef32p-2");

inline Wide NaturalLog(Wide x) { return ScaledLog2(x, kLn2); }
inline Wide Log2(Wide x) { return ScaledLog2(x, 1); }
inline Wide Log10(Wide x) { return ScaledLog2(x, kLog10Of2); }

// ---------------------------------------------------------------------------------------------
// Powers of e, 2 and 10: base^x = 2^n * 2^f with n the nearest integer to x * log2(base) and
// f = (x - n * logb(2)) * log2(base), |f| <= 1/2. logb(2) is split into 48 bits and a rest, so that
// n times the first part is exact for every n short of the overflow limits.

constexpr Wide kLog2OfE = ExtendedConstant("0x1.71547652b82fe178p+0");
constexpr Wide kLog2Of10 = ExtendedConstant("0x1.a934f0979a3715fcp+1");
constexpr Wide kLn2High = ExtendedConstant("0x1.62e42fefa39e0000p-1");
constexpr Wide kLn2Low = ExtendedConstant("0x1.e6af278ece600fcap-50");
constexpr Wide kLog10Of2High = ExtendedConstant("0x1.34413509f79e0000p-2");
constexpr Wide kLog10Of2Low = ExtendedConstant("0x1.ef311f12b35816f8p-50");
constexpr Wide kInfinity = ExtendedInfinity();
constexpr Wide kBinaryLimit = 16500;  // 2^x beyond this is 0 or infinite in the extended format

// base^x from log2(base) and the split logb(2); NaNs pass through.
inline Wide PowerOfBase(Wide x, Wide log2OfBase, Wide high, Wide low) {
  const Wide binary = x * log2OfBase;
  if (ext::isnan(binary)) return binary;
  if (binary > kBinaryLimit) return kInfinity;
  if (binary < -kBinaryLimit) return 0;
  const auto n = static_cast<Wide>(RoundToInteger(binary));
  const Wide r = (x - n * high) - n * low;
  return Scale(TwoToFraction(r * log2OfBase), n);
}

inline Wide Exp(Wide x) { return PowerOfBase(x, kLog2OfE, kLn2High, kLn2Low); }
inline Wide Exp10(Wide x) { return PowerOfBase(x, kLog2Of10, kLog10Of2High, kLog10Of2Low); }

// The fraction of x is exact, so no split is needed.
inline Wide Exp2(Wide x) {
  if (ext::isnan(x)) return x;
  if (x > kBinaryLimit) return kInfinity;
  if (x < -kBinaryLimit) return 0;
  const auto n = static_cast<Wide>(RoundToInteger(x));
  return Scale(TwoToFraction(x - n), n);
}

}  // namespace kalvor::detail::x87

#endif
