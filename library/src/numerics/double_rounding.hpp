// Arithmetic in doubles that gives the double the x87 unit stores, or says it cannot tell.
//
// The x87 unit rounds to the extended format and then to double (double rounding); the tests here
// accept a double result only where both roundings give it (doc/numerics.md, "Double rounding").
#ifndef KALVOR_DOUBLE_ROUNDING_HPP
#define KALVOR_DOUBLE_ROUNDING_HPP

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "platform/cpu.hpp"

#ifdef KALVOR_CPU_SSE2
#  include <emmintrin.h>
#endif

namespace kalvor::detail {

// |x|. GCC computes std::fabs on 32-bit x86 with the x87 unit even where doubles live in SSE
// registers, and a run in doubles alone leaves that unit unguarded.
[[gnu::always_inline]] inline double Magnitude(double x) {
#ifdef KALVOR_CPU_SSE2
  return _mm_cvtsd_f64(_mm_andnot_pd(_mm_set_sd(-0.0), _mm_set_sd(x)));
#else
  return std::fabs(x);
#endif
}

// The square root, without the C library's call for a negative or NaN argument (made for errno,
// and on 32-bit x86 computed on the x87 unit).
[[gnu::always_inline]] inline double SquareRoot(double x) {
#ifdef KALVOR_CPU_SSE2
  return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(x)));
#else
  return std::sqrt(x);
#endif
}

// Margins, in units of half a double's last place. An exactly known value needs 2^-11; the other
// margins cover the extended roundings of a chain of operations (2^-10 each) and leave room.
inline constexpr double kExactMargin = 0x1p-9;

// a + b - s exactly, for s = a + b rounded (Knuth's two-sum; exact short of overflow).
[[gnu::always_inline]] inline double SumError(double a, double b, double s) {
  const double bPart = s - a;
  const double aPart = s - bPart;
  return (a - aPart) + (b - bPart);
}

// hi + lo for |hi| >= |lo| as a double and what it misses (Dekker's fast two-sum).
[[gnu::always_inline]] inline double FastSumError(double hi, double lo, double s) { return lo - (s - hi); }

// a * b - p exactly, for p = a * b rounded, short of overflow and underflow. Dekker's product
// splits each factor into two halves of 26 bits whose products are exact; a fused multiply-add
// gives the same in one instruction.
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline double ProductError(double a, double b, double p) {
  if constexpr (fused) {
    return std::fma(a, b, -p);
  } else {
    constexpr double kSplitter = 0x1p27 + 1;
    const double ac = kSplitter * a, bc = kSplitter * b;
    const double aHigh = ac - (ac - a), bHigh = bc - (bc - b);
    const double aLow = a - aHigh, bLow = b - bHigh;
    return ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
  }
}

// a * b + c, rounded once with fused multiply-add and twice without; error bounds that rely on it
// count two roundings.
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline double MultiplyAdd(double a, double b, double c) {
  if constexpr (fused) {
    return std::fma(a, b, c);
  } else {
    return a * b + c;
  }
}

// a - q * b exactly, for q the rounded quotient a / b or the rounded square root of a = b * b (q
// and b the same): then it is a double, short of underflow.
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline double Remainder(double a, double q, double b) {
  if constexpr (fused) {
    return std::fma(-q, b, a);
  } else {
    const double p = q * b;
    return (a - p) - ProductError<false>(q, b, p);
  }
}

// True when every value within margin * |t| of s + t rounds to s, both once to double and first
// to extended and then to double (doc/numerics.md, "Double rounding"). Fails for infinities and NaNs.
[[gnu::always_inline]] inline bool ClearOfMidpoints(double s, double t, double margin) {
  return s + t * (1 + margin) == s;
}

// For t exactly what s misses: whether s + t is the midpoint itself. The extended format holds a
// midpoint, and both roundings then take the even neighbour, s.
[[gnu::always_inline]] inline bool OnMidpoint(double s, double t) { return (s + 2 * t) - s == 2 * t; }

// Where the error-free products (ProductError) stay exact: far from underflow. Near overflow they
// give infinities or NaNs, which fail the tests above.
[[gnu::always_inline]] inline bool FarFromUnderflow(double s) { return Magnitude(s) >= 0x1p-960; }

// The test for a value known approximately: s + t lies within margin of it and of what the x87
// unit computes.
[[gnu::always_inline]] inline bool RoundsLikeX87(double s, double t, double margin) {
  return FarFromUnderflow(s) && ClearOfMidpoints(s, t, margin);
}

// The test for t known exactly.
[[gnu::always_inline]] inline bool RoundsLikeX87Exactly(double s, double t) {
  return ClearOfMidpoints(s, t, kExactMargin) || OnMidpoint(s, t);
}

// ---------------------------------------------------------------------------------------------
// The four operators on doubles; false where the x87 unit has to decide.

// Whether the exact sum or difference of a and b fits the extended format: with exponents at most
// 10 apart it has at most 53 + 10 + 1 significant bits, and is then rounded once, as in doubles.
// NaNs are left out, since the two units pass on different ones.
[[gnu::always_inline]] inline bool SumFitsExtended(double a, double b, double s) {
  const auto exponentA = static_cast<unsigned>(std::bit_cast<std::uint64_t>(a) >> 52) & 0x7FF;
  const auto exponentB = static_cast<unsigned>(std::bit_cast<std::uint64_t>(b) >> 52) & 0x7FF;
  return exponentA - exponentB + 10 <= 20 && s == s;
}

// A sum's error is exact everywhere short of overflow, and sums near zero are exact.
[[gnu::always_inline]] inline bool SumLikeX87(double a, double b, double* result) {
  const double s = a + b;
  if (!SumFitsExtended(a, b, s) && !RoundsLikeX87Exactly(s, SumError(a, b, s))) return false;
  *result = s;
  return true;
}

[[gnu::always_inline]] inline bool DifferenceLikeX87(double a, double b, double* result) {
  const double s = a - b;
  if (!SumFitsExtended(a, b, s) && !RoundsLikeX87Exactly(s, SumError(a, -b, s))) return false;
  *result = s;
  return true;
}

// A zero product of a zero factor is exact and signed alike on both units.
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool ProductLikeX87(double a, double b, double* result) {
  const double p = a * b;
  if (FarFromUnderflow(p) ? !RoundsLikeX87Exactly(p, ProductError<fused>(a, b, p)) : !(p == 0 && (a == 0 || b == 0))) {
    return false;
  }
  *result = p;
  return true;
}

// b != 0. The remainder a - q * b of a rounded quotient is a double and computed exactly; the
// quotient misses remainder / b, which is never exactly half a place (nor for the square root).
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool QuotientLikeX87(double a, double b, double* result) {
  const double q = a / b;
  if (!FarFromUnderflow(q)) {
    if (q != 0 || a != 0) return false;
    *result = q;  // zero divided: exact
    return true;
  }
  if (!RoundsLikeX87(q, Remainder<fused>(a, q, b) / b, kExactMargin)) return false;
  *result = q;
  return true;
}

// The square root of b >= 0: s + (b - s * s) / (2 * s), the remainder again exact.
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool SquareRootLikeX87(double b, double* result) {
  const double s = SquareRoot(b);
  if (!RoundsLikeX87(s, Remainder<fused>(b, s, s) / (2 * s), kExactMargin)) return false;
  *result = s;
  return true;
}

// |b|; a NaN is left to the x87 unit, which passes it on in its own way.
[[gnu::always_inline]] inline bool MagnitudeLikeX87(double b, double* result) {
  if (b != b) return false;
  *result = Magnitude(b);
  return true;
}

// b rounded to the nearest integer, halves to the even one, as rint gives it: |b| rounds alike on
// both units, the sum with 2^52 keeping no fraction, and the sign stays (-0.4 gives -0). NaNs are
// left to the x87 unit.
[[gnu::always_inline]] inline bool RoundHalfEvenLikeX87(double b, double* result) {
  constexpr double kNoFraction = 0x1p52;  // from here on every double is an integer
  const double magnitude = Magnitude(b);
  if (!(magnitude < kNoFraction)) {
    if (b != b) return false;
    *result = b;
    return true;
  }
  *result = std::copysign((magnitude + kNoFraction) - kNoFraction, b);
  return true;
}

// base^n for n = 2, 3 or 4 as squaring and multiplying in the extended format give it: a value of
// the exact power that is off by up to n - 1 extended roundings (each below 2^-10 half places).
// The power is carried as a pair of doubles, exact to about 2^-100.
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool SmallPowerLikeX87(double base, int n, double* result) {
  const double high = base * base;
  const double low = ProductError<fused>(base, base, high);
  if (n == 2) {
    if (!FarFromUnderflow(high) || !RoundsLikeX87Exactly(high, low)) return false;
    *result = high;
    return true;
  }
  // (high + low) * base, or (high + low)^2 without the negligible low^2.
  const double factor = n == 3 ? base : high;
  const double p = high * factor;
  const double lowTerms = n == 3 ? low * base : 2 * high * low;
  const double error = ProductError<fused>(high, factor, p) + lowTerms;
  const double s = p + error;
  if (!RoundsLikeX87(s, FastSumError(p, error, s), 0x1p-7)) return false;
  *result = s;
  return true;
}

// Degrees to radians as the degree sign computes them, a * 4 * atan(1) / 180 with atan(1) in
// the extended format: two extended roundings of a * atan(1) / 45, which is carried here as a
// pair of doubles, exact to about 2^-100.
// atan(1) / 45 = kRadiansPerDegree + kRadiansPerDegreeRest for atan(1) in the extended format
// (0x1.921fb54442d1846ap-1); double_rounding_test computes them from it.
inline constexpr double kRadiansPerDegree = 0x1.1df46a2529d39p-6;
inline constexpr double kRadiansPerDegreeRest = 0x1.5c71c71c71c72p-62;

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool RadiansLikeX87(double degrees, double* result) {
  const double p = degrees * kRadiansPerDegree;
  const double error = ProductError<fused>(degrees, kRadiansPerDegree, p) + degrees * kRadiansPerDegreeRest;
  const double s = p + error;
  if (!RoundsLikeX87(s, FastSumError(p, error, s), 0x1p-7)) return false;
  *result = s;
  return true;
}

}  // namespace kalvor::detail

#endif
