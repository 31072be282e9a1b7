// The functions of the operator table computed in doubles, accepted only
// where they are certainly the double that the x87 path (x87_math.hpp) stores; the error analysis is
// in doc/numerics.md, "Functions in doubles". Instantiated with fused = true they use fused multiply-add, with the same results.
#ifndef KALVOR_MATH_LIKE_X87_HPP
#define KALVOR_MATH_LIKE_X87_HPP

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/cpu.hpp"

#ifdef KALVOR_CPU_SSE2
#  include <emmintrin.h>
#endif

#include "numerics/double_rounding.hpp"
#include "numerics/math_like_x87_tables.hpp"
#include "numerics/x87_math.hpp"

namespace kalvor::detail {

namespace like_x87 {

inline constexpr double kX87Error = 0x1p-60;
// The x87 path's error, four times its bound, and each function's own (doc/numerics.md).
inline constexpr double kOwnError = 0x1p-64;
inline constexpr double kUncertainty = kX87Error + kOwnError;

// True when every value within relativeError * |s| of s + t is stored as s (doc/numerics.md,
// "Functions in doubles").
[[gnu::always_inline]] inline bool RoundsLikeX87Within(double s, double t, double relativeError) {
  const double allowance = relativeError * Magnitude(s);
  return RoundsLikeX87(s, t + std::copysign(allowance, t), kExactMargin);
}

// Adding it to |x| < 2^51 rounds x to the nearest integer (ties to even), held in the sum's low
// bits; subtracting it again gives the integer as a double. Cheaper than std::nearbyint where
// SSE4.1 is not targeted.
inline constexpr double kShifter = 0x1.8p52;

// The Taylor series' coefficients 1/n and 1/n!, rounded to double.
inline constexpr double kInverse[] = {0,
                                      1,
                                      0.5,
                                      0x1.5555555555555p-2,
                                      0.25,
                                      0x1.999999999999ap-3,
                                      0x1.5555555555555p-3,
                                      0x1.2492492492492p-3,
                                      0.125,
                                      0x1.c71c71c71c71cp-4};
inline constexpr double kInverseFactorial[] = {1, 1, 0.5, 0x1.5555555555555p-3, 0x1.5555555555555p-5,
                                               0x1.1111111111111p-7, 0x1.6c16c16c16c17p-10, 0x1.a01a01a01a01ap-13};
static_assert(kInverse[3] == 1.0 / 3 && kInverse[5] == 1.0 / 5 && kInverse[6] == 1.0 / 6 && kInverse[7] == 1.0 / 7 &&
              kInverse[9] == 1.0 / 9);
static_assert(kInverseFactorial[3] == 1.0 / 6 && kInverseFactorial[4] == 1.0 / 24 && kInverseFactorial[5] == 1.0 / 120 &&
              kInverseFactorial[6] == 1.0 / 720 && kInverseFactorial[7] == 1.0 / 5040);

[[gnu::always_inline]] inline double NearestInteger(double x) { return (x + kShifter) - kShifter; }

// 2^n for -1022 <= n <= 1023.
[[gnu::always_inline]] inline double PowerOfTwo(int n) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(n + 1023) << 52);
}

// Signs are applied as factors of 1 or -1 rather than by branches: they come at random, a
// mispredicted branch costs more than the whole computation's other instructions, and the
// products are exact.
[[gnu::always_inline]] inline double SignFactor(unsigned negative) { return 1.0 - 2.0 * negative; }

// x rounded to its 26 leading bits (Dekker's split), whose products with other such numbers are
// exact.
[[gnu::always_inline]] inline double ShortPart(double x) {
  constexpr double kSplitter = 0x1p27 + 1;
  const double scaled = kSplitter * x;
  return scaled - (scaled - x);
}

[[gnu::always_inline]] inline Pair Times(Pair value, double factor) {
  return {value.high * factor, value.low * factor};
}

// head + tail, for |head| >= |tail| or head == 0, as a pair.
[[gnu::always_inline]] inline Pair Normalised(double head, double tail) {
  const double high = head + tail;
  return {high, FastSumError(head, tail, high)};
}

// ---------------------------------------------------------------------------------------------
// Sine and cosine. b = n * pi/256 + z with |z| <= pi/512 (a little more where b * 256/pi rounds
// across a half); n = 128 q + j names a quarter turn q and a = j * pi/256 in it, and
//   sin(a + z) = sin a + z cos a + sin a (cos z - 1) + cos a (sin z - z)
//   cos(a + z) = cos a - z sin a + cos a (cos z - 1) - sin a (sin z - z),
// both u + z v + u (cos z - 1) + v (sin z - z) for (u, v) = (sin a, cos a) or (cos a, -sin a).
// sin(q * pi/2 + x) is sin x, cos x, -sin x, -cos x for q mod 4 = 0, 1, 2, 3.

inline constexpr unsigned kSineSteps = 128;  // steps of a quarter turn
// n * kSineStep1 and n * kSineStep2 stay exact (|n| < 2^23) and the reduction's error small;
// beyond, up to the wide limit, n * kWideSineStep1 .. 3 (|n| < 2^27).
inline constexpr double kTrigLimit = 0x1p16;
inline constexpr double kWideTrigLimit = 0x1p20;
// Near a multiple of pi/2 the result (of sine, or of cosine at odd q) is as small as z, and the
// reductions' absolute errors (2^-98 here, 2^-132 on the x87 path) weigh relative to it.
inline constexpr double kLeastReduced = 0x1p-20;

struct Steps {
  Pair z;
  unsigned n;  // modulo 2^32; the low bits give j and q
};

// b - n * pi/256 for |b| < 2^16. Exact but for the last part: n * kSineStep1 is, and lies within a
// factor of two of b unless n is 0.
[[gnu::always_inline]] inline Pair StepsOff(double b, double n) {
  const double first = b - n * kSineStep1;
  const double second = n * kSineStep2;  // exact
  const double high = first - second;
  return Normalised(high, SumError(first, -second, high) - n * kSineStep3);
}

// The same for 2^16 <= |b| < 2^20, with one more exact part.
[[gnu::always_inline]] inline Pair WideStepsOff(double b, double n) {
  const double first = b - n * kWideSineStep1;
  const double second = n * kWideSineStep2, third = n * kWideSineStep3;  // exact
  const double high = first - second;
  const double head = high - third;
  const double tail = SumError(high, -third, head) + SumError(first, -second, high) - n * kWideSineStep4;
  const double sum = head + tail;
  return {sum, SumError(head, tail, sum)};
}

// b - n * pi/256, n the nearest integer to b * 256/pi, whose low bits the sum with the shifter
// holds. False beyond the wide limit, for NaNs and for a reduced argument too close to zero.
[[gnu::always_inline]] inline bool ReduceSteps(double b, Steps* reduced) {
  const double magnitude = Magnitude(b);
  if (!(magnitude < kWideTrigLimit)) return false;
  const double shifted = b * kSineStepsOverPi + kShifter;
  const double n = shifted - kShifter;
  if (magnitude < kTrigLimit) [[likely]] {
    reduced->z = StepsOff(b, n);
  } else {
    reduced->z = WideStepsOff(b, n);
  }
  reduced->n = static_cast<unsigned>(std::bit_cast<std::uint64_t>(shifted));
  return (reduced->n & (kSineSteps - 1)) != 0 || n == 0 || Magnitude(reduced->z.high) >= kLeastReduced;
}

// sin z - z and cos z - 1 for |z| <= 2^-7.3 by their Taylor series: the first terms left out,
// z^9/9! and z^8/8!, are below 2^-84 and 2^-74.
template <bool fused>
[[gnu::always_inline]] inline double SineRest(double z, double zz) {
  const double inner = MultiplyAdd<fused>(zz, -kInverseFactorial[7], kInverseFactorial[5]);
  return z * zz * MultiplyAdd<fused>(zz, inner, -kInverseFactorial[3]);
}

template <bool fused>
[[gnu::always_inline]] inline double CosineRest(double zz) {
  const double inner = MultiplyAdd<fused>(zz, -kInverseFactorial[6], kInverseFactorial[4]);
  return zz * MultiplyAdd<fused>(zz, inner, -kInverseFactorial[2]);
}

// sin(a + z) or cos(a + z) for the pair z (normalised; |z.high| >= 2^-20 unless it is exact), to
// below 2^-65 relative (doc/numerics.md, "Sine and cosine").
template <bool fused>
[[gnu::always_inline]] inline Pair SineOrCosineOfSteps(Pair z, unsigned j, unsigned cosine) {
  const Pair* entry = kSineCosine[j];
  const Pair u = entry[cosine];
  const Pair v = Times(entry[cosine ^ 1], SignFactor(cosine));
  double linear, linearRest;
  if constexpr (fused) {
    linear = v.high * z.high;
    linearRest = ProductError<true>(v.high, z.high, linear);
  } else {
    const double zShort = ShortPart(z.high);
    linear = v.high * zShort;
    linearRest = v.high * (z.high - zShort);  // the difference exact
  }
  const double head = u.high + linear;
  const double zz = z.high * z.high;
  // The small terms first; z.low enters through the derivative v - u z.
  const double small = FastSumError(u.high, linear, head) + u.low + v.low * z.high + linearRest +
                       z.low * (v.high - u.high * z.high);
  const double large = (v.high + v.low) * SineRest<fused>(z.high, zz) + (u.high + u.low) * CosineRest<fused>(zz);
  return Normalised(head, small + large);
}

// sin(b + quarterTurns * pi/2).
template <bool fused>
[[gnu::always_inline]] inline bool SineOfShifted(double b, unsigned quarterTurns, Pair* value) {
  Steps reduced;
  if (!ReduceSteps(b, &reduced)) return false;
  const unsigned quadrant = (reduced.n / kSineSteps + quarterTurns) & 3;
  const unsigned cosine = quadrant & 1;
  const Pair x = SineOrCosineOfSteps<fused>(reduced.z, reduced.n & (kSineSteps - 1), cosine);
  *value = Times(x, SignFactor(quadrant >> 1));
  return true;
}

// The values as pairs, false where they are not covered. Zero arguments, whose results are exact,
// are left to the callers.
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool SineOf(double b, Pair* value) {
  return SineOfShifted<fused>(b, 0, value);
}

// cos b = sin(b + pi/2).
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool CosineOf(double b, Pair* value) {
  return SineOfShifted<fused>(b, 1, value);
}

// ---------------------------------------------------------------------------------------------
// Exp. b = (64 m + j) * ln2/64 + r with |r| <= ln2/128 (a little more where b * 64/ln2 rounds
// across a half), and e^b = 2^m * 2^(j/64) * e^r, the power of two from the table.

inline constexpr int kExpStepBits = 6;  // 64 table entries to a binade
// e^-650 > 2^-938 and e^690 < 2^996: the results stay inside the range where RoundsLikeX87 decides, and
// the 2^-53 of them that the test looks at stays a normal number (its rounding when scaled into the
// subnormals would be below 2^-80 of half a last place anyway).
inline constexpr double kExpLowest = -650, kExpHighest = 690;

struct ExpSteps {
  Pair r;
  int steps;  // 64 m + j
};

// For |b| < 2^10.
[[gnu::always_inline]] inline ExpSteps ReduceExpSteps(double b) {
  const double k = NearestInteger(b * kExpStepsOverLn2);
  // Exact: k * kLn2OverExpSteps1 is, and lies within a factor of two of b unless k is 0.
  const double first = b - k * kLn2OverExpSteps1;
  const double second = k * kLn2OverExpSteps2;  // exact
  const double high = first - second;
  return {{high, SumError(first, -second, high) - k * kLn2OverExpSteps3}, static_cast<int>(k)};
}

// e^r - 1 - r for |r| <= 2^-7.5 by its Taylor series up to r^7: r^8/8! is below 2^-75.
template <bool fused>
[[gnu::always_inline]] inline double ExpRest(double r) {
  const double rr = r * r;
  // In pairs of terms, so that the pairs' multiply-adds run side by side.
  const double first = MultiplyAdd<fused>(r, kInverseFactorial[3], kInverseFactorial[2]);
  const double second = MultiplyAdd<fused>(r, kInverseFactorial[5], kInverseFactorial[4]);
  const double third = MultiplyAdd<fused>(r, kInverseFactorial[7], kInverseFactorial[6]);
  return rr * MultiplyAdd<fused>(rr, MultiplyAdd<fused>(rr, third, second), first);
}

// 2^(j/64) * e^r for the pair r, exact k times ln2/64 taken off b.
//
// To below 2^-66 relative (doc/numerics.md, "Exp").
template <bool fused>
[[gnu::always_inline]] inline Pair TableTimesExp(const Pair& power, Pair r) {
  const double linear = power.high * r.high;
  const double head = power.high + linear;
  const double tail = FastSumError(power.high, linear, head) + ProductError<fused>(power.high, r.high, linear) +
                      power.low * (1 + r.high) + power.high * (r.low * (1 + r.high) + ExpRest<fused>(r.high));
  return Normalised(head, tail);
}

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool ExpOf(double b, Pair* value) {
  if (!(b >= kExpLowest && b <= kExpHighest)) return false;  // NaNs too
  const ExpSteps reduced = ReduceExpSteps(b);
  const Pair scaled = TableTimesExp<fused>(kExp2[reduced.steps & ((1 << kExpStepBits) - 1)], reduced.r);
  const double power = PowerOfTwo(reduced.steps >> kExpStepBits);  // exact: the results stay normal
  *value = {scaled.high * power, scaled.low * power};
  return true;
}

// ---------------------------------------------------------------------------------------------
// Ln. b = 2^e * z with z in [0.6875, 1.375); c from the table is near 1/z, so r = z c - 1 is at
// most 2^-8 and ln b = e ln2 - ln c + ln(1 + r). Near 1, z = b and c = 1: no table value to cancel
// the small result.

inline constexpr unsigned kLogSteps = 128;       // intervals of the mantissa, its top 7 bits
inline constexpr unsigned kLogFirstHalved = 48;  // mantissas 1.375 .. 2 as half themselves
inline constexpr double kNearOne = 0x1p-8;
inline constexpr LogEntry kOne{1, 0, 0};

struct LogParts {
  double exponent, z;
  const LogEntry* entry;
};

// False for zero, subnormals, infinity, NaN and negative numbers.
[[gnu::always_inline]] inline bool SplitLogArgument(double b, LogParts* parts) {
  constexpr std::uint64_t kMantissa = (std::uint64_t{1} << 52) - 1;
  const auto bits = std::bit_cast<std::uint64_t>(b);
  const auto biased = static_cast<unsigned>(bits >> 52);  // with the sign bit
  if (biased - 1 >= 0x7FE) return false;
  if (Magnitude(b - 1) < kNearOne) {
    *parts = {0, b, &kOne};
    return true;
  }
  const auto i = static_cast<unsigned>(bits >> 45) & (kLogSteps - 1);
  const unsigned halved = i >= kLogFirstHalved ? 1 : 0;
  parts->exponent = static_cast<double>(static_cast<int>(biased + halved) - 1023);
  parts->z = std::bit_cast<double>((bits & kMantissa) | static_cast<std::uint64_t>(1023 - halved) << 52);
  parts->entry = &kLog[i];
  return true;
}

// ln(1 + r) - r + r^2/2 for |r| <= 2^-8 by its Taylor series up to r^9: r^10/10 is below 2^-83.
template <bool fused>
[[gnu::always_inline]] inline double Log1pRest(double r, double rr) {
  // In pairs of terms, as for exp.
  const double first = MultiplyAdd<fused>(r, -kInverse[4], kInverse[3]);
  const double second = MultiplyAdd<fused>(r, -kInverse[6], kInverse[5]);
  const double third = MultiplyAdd<fused>(r, -kInverse[8], kInverse[7]);
  const double higher = MultiplyAdd<fused>(rr, kInverse[9], third);
  const double polynomial = MultiplyAdd<fused>(rr * rr, higher, MultiplyAdd<fused>(rr, second, first));
  return rr * r * polynomial;
}

// e ln2 - ln c + ln(1 + r), r = z c - 1 = r1 + r2 exactly (r1 = z c rounded - 1 is exact).
//
// To below 2^-66 relative (doc/numerics.md, "Ln").
template <bool fused>
[[gnu::always_inline]] inline Pair LogOfParts(const LogParts& parts) {
  const double c = parts.entry->reciprocal;
  const double product = parts.z * c;
  const double r1 = product - 1;
  const double r2 = ProductError<fused>(parts.z, c, product);
  const double rr = r1 * r1;
  const double halfSquare = 0.5 * rr;
  const double binades = parts.exponent * kLn2High + parts.entry->minusLogHigh;  // exact
  const double withR = binades + r1;
  const double head = withR - halfSquare;
  const double tail = SumError(binades, r1, withR) + SumError(withR, -halfSquare, head) + parts.exponent * kLn2Low +
                      parts.entry->minusLogLow - 0.5 * ProductError<fused>(r1, r1, rr) +
                      r2 * (1 - r1 + rr) + Log1pRest<fused>(r1, rr);
  return Normalised(head, tail);
}

// b > 0.
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool NaturalLogOf(double b, Pair* value) {
  LogParts parts;
  if (!SplitLogArgument(b, &parts)) return false;
  *value = LogOfParts<fused>(parts);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Sinh, cosh and tanh: (e^b - e^-b) / 2, (e^-b + e^b) / 2 and their quotient from the pairs of both
// powers, as the x87 path computes them from its two extended powers. The powers' errors weigh
// relative to the difference by w = (e^b + e^-b) / |e^b - e^-b| (coth |b|, large near 0), relative
// to the sum by 1 (doc/numerics.md, "Sinh, cosh and tanh").

// Per unit of weight: the x87 path's two powers, four times their bound, and the pairs' (with room
// for w's own rounding). Per rounding after them: the x87 path's, four times, and the pairs'.
inline constexpr double kPowersError = 4 * 0x1p-62 + 0x1p-63;
inline constexpr double kRoundingError = 4 * 0x1p-64 + 0x1p-90;

struct Powers {
  Pair up, down;  // e^b and e^-b
};

template <bool fused>
[[gnu::always_inline]] inline bool PowersOf(double b, Powers* powers) {
  return ExpOf<fused>(b, &powers->up) && ExpOf<fused>(-b, &powers->down);
}

// e^b + sign * e^-b as a pair.
[[gnu::always_inline]] inline Pair SumOf(const Powers& p, double sign) {
  const double other = sign * p.down.high;  // exact, as sign * p.down.low
  const double head = p.up.high + other;
  return Normalised(head, SumError(p.up.high, other, head) + p.up.low + sign * p.down.low);
}

// w from the pairs' heads: infinite where the difference vanishes.
[[gnu::always_inline]] inline double Weight(const Powers& p, const Pair& difference) {
  return (p.up.high + p.down.high) / Magnitude(difference.high);
}

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool SinhOf(double b, Pair* value) {
  Powers p;
  if (!PowersOf<fused>(b, &p)) return false;
  *value = Times(SumOf(p, -1), 0.5);
  return true;
}

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool CoshOf(double b, Pair* value) {
  Powers p;
  if (!PowersOf<fused>(b, &p)) return false;
  *value = Times(SumOf(p, 1), 0.5);
  return true;
}

// The quotient of the pairs: q rounded, and what it misses from the exact remainder.
template <bool fused>
[[gnu::always_inline]] inline Pair Quotient(const Pair& n, const Pair& d) {
  const double q = n.high / d.high;
  const double rest = (Remainder<fused>(n.high, q, d.high) + n.low - q * d.low) / d.high;
  return Normalised(q, rest);
}

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool TanhOf(double b, Pair* value) {
  Powers p;
  if (!PowersOf<fused>(b, &p)) return false;
  *value = Quotient<fused>(SumOf(p, -1), SumOf(p, 1));
  return true;
}

// ---------------------------------------------------------------------------------------------

// value.high where the value is covered and rounds like the x87 unit, whose result lies within
// relativeError of the value.
[[gnu::always_inline]] inline bool Accept(bool covered, const Pair& value, double* result,
                                          double relativeError = kUncertainty) {
  if (!covered || !RoundsLikeX87Within(value.high, value.low, relativeError)) return false;
  *result = value.high;
  return true;
}

// sinh, cosh and tanh as the x87 path stores them, or false.
template <bool fused>
[[gnu::always_inline]] inline bool SinhLikeX87(double b, double* result) {
  Powers p;
  if (!PowersOf<fused>(b, &p)) return false;
  const Pair difference = SumOf(p, -1);
  return Accept(true, Times(difference, 0.5), result, kPowersError * Weight(p, difference) + kRoundingError);
}

template <bool fused>
[[gnu::always_inline]] inline bool CoshLikeX87(double b, double* result) {
  Powers p;
  if (!PowersOf<fused>(b, &p)) return false;
  return Accept(true, Times(SumOf(p, 1), 0.5), result, kPowersError + kRoundingError);
}

template <bool fused>
[[gnu::always_inline]] inline bool TanhLikeX87(double b, double* result) {
  Powers p;
  if (!PowersOf<fused>(b, &p)) return false;
  const Pair difference = SumOf(p, -1);
  const double weight = Weight(p, difference) + 1;
  return Accept(true, Quotient<fused>(difference, SumOf(p, 1)), result, kPowersError * weight + 3 * kRoundingError);
}


// ---------------------------------------------------------------------------------------------
// Arctangent. For y in [0, 1] and c = j/64 the nearest step, atan y = atan c + atan t with
// t = (y - c) / (1 + y c), |t| <= 2^-7; beyond 1, atan x = pi/2 - atan(1/x) (doc/numerics.md,
// "Arctangent and arcsine").

inline constexpr double kArcTangentSteps = 64;

// c - a for pairs with |c| >= |a|: the fast sum's error is exact.
[[gnu::always_inline]] inline Pair Minus(const Pair& c, const Pair& a) {
  const double head = c.high - a.high;
  return Normalised(head, FastSumError(c.high, -a.high, head) + c.low - a.low);
}

// atan t - t.high for the pair t, |t.high| <= 2^-6.9, by its Taylor series up to t^9: t^11/11 is
// below 2^-73 t.
template <bool fused>
[[gnu::always_inline]] inline double ArcTangentRest(const Pair& t) {
  const double tt = t.high * t.high;
  const double first = MultiplyAdd<fused>(tt, kInverse[5], -kInverse[3]);
  const double second = MultiplyAdd<fused>(tt, kInverse[9], -kInverse[7]);
  return t.low * (1 - tt) + t.high * tt * MultiplyAdd<fused>(tt * tt, second, first);
}

// atan(a / b) as atan c + atan t: the table's step and the pair t.
struct ArcTangentSteps {
  Pair step, t;
};

// For pairs 0 <= a <= b (1 + 2^-52), given ratio within 2^-40 of a / b: with y = a / b,
// t = (a - c b) / (b + c a), one quotient of pairs.
template <bool fused>
[[gnu::always_inline]] inline ArcTangentSteps StepsOfRatio(const Pair& a, const Pair& b, double ratio) {
  const double j = NearestInteger(ratio * kArcTangentSteps);
  const double c = j * (1 / kArcTangentSteps);
  const double cb = c * b.high;
  const double difference = a.high - cb;  // exact: the two lie within a factor of two, or c is 0
  const double rest = a.low - ProductError<fused>(c, b.high, cb) - c * b.low;
  const double numerator = difference + rest;
  const double ca = c * a.high;
  const double head = b.high + ca;
  const double tail = SumError(b.high, ca, head) + ProductError<fused>(c, a.high, ca) + b.low + c * a.low;
  // t's rest from the reciprocal, which is computed alongside the quotient.
  const double q = numerator / head, reciprocal = 1 / head;
  const double qRest = (Remainder<fused>(numerator, q, head) + SumError(difference, rest, numerator) - q * tail) * reciprocal;
  return {kArcTangent[static_cast<int>(j)], Normalised(q, qRest)};
}

// atan c + atan t as a pair, to below 2^-66 relative.
template <bool fused>
[[gnu::always_inline]] inline Pair SumOfSteps(const ArcTangentSteps& s) {
  const double sum = s.step.high + s.t.high;
  return Normalised(sum, FastSumError(s.step.high, s.t.high, sum) + s.step.low + ArcTangentRest<fused>(s.t));
}

// atan(a / b) for pairs as StepsOfRatio takes them.
template <bool fused>
[[gnu::always_inline]] inline Pair ArcTangentOfRatio(const Pair& a, const Pair& b, double ratio) {
  return SumOfSteps<fused>(StepsOfRatio<fused>(a, b, ratio));
}

// Beyond it Dekker's product of b with a step could overflow.
inline constexpr double kArcTangentLimit = 0x1p512;

// False beyond the limit and for NaNs.
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool ArcTangentOf(double b, Pair* value) {
  const double x = Magnitude(b);
  if (!(x < kArcTangentLimit)) return false;
  const bool above = x > 1;  // atan x = pi/2 - atan(1/x)
  const Pair a = above ? ArcTangentOfRatio<fused>({1, 0}, {x, 0}, 1 / x) : ArcTangentOfRatio<fused>({x, 0}, {1, 0}, x);
  *value = Times(above ? Minus(kHalfPi, a) : a, SignFactor(b < 0));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Arcsine as the x87 path computes it: atan(b / sqrt(1 - b^2)) with the square, the difference,
// the root and the quotient in the extended format. Where b^2 > 1/2 the difference is exact there,
// and the pair takes the extended square exactly: b^2 = square + rest exactly, rest rounded to the
// extended format's places, 2^-64 in [1/2, 1). Below, both stay within 2^-63 of 1 - b^2.

// Adding it rounds |r| < 2^-14 to a multiple of 2^-64, ties to even (as kShifter does to integers);
// square is a multiple of 2^-53, so the parity is the extended square's.
inline constexpr double kExtendedPlaces = 0x1.8p-12;

// The square root of the pair m, (m - root^2) / (2 root) its low part, taken from the reciprocal of
// m.high, which can be computed alongside the root: 1 / (2 root) is root / (2 m.high) to 2^-52
// relative, and the low part up to 2^-52 of root.
template <bool fused>
[[gnu::always_inline]] inline Pair SquareRootWith(const Pair& m, double root, double reciprocal) {
  return {root, (Remainder<fused>(m.high, root, root) + m.low) * (0.5 * root * reciprocal)};
}

// asin x for 0 <= x < 1 as the steps of atan y: asin x = atan y, or pi/2 - atan y where it returns
// true (x^2 > 1/2).
template <bool fused>
[[gnu::always_inline]] inline bool ArcSineSteps(double x, ArcTangentSteps* steps) {
  const double square = x * x;
  const double rest = ProductError<fused>(x, x, square);
  const double difference = 1 - square;  // exact where square > 1/2
  // The divisions do not wait for the root: x / root is x root / m, root / x is root x / x^2.
  if (square > 0.5) {  // atan(x / root) = pi/2 - atan(root / x)
    const Pair m = Normalised(difference, -((rest + kExtendedPlaces) - kExtendedPlaces));
    const double root = SquareRoot(m.high), reciprocal = 1 / m.high, ratio = 1 / square;
    *steps = StepsOfRatio<fused>(SquareRootWith<fused>(m, root, reciprocal), {x, 0}, root * x * ratio);
    return true;
  }
  const Pair m = Normalised(difference, FastSumError(1, -square, difference) - rest);  // 1 > square
  const double root = SquareRoot(m.high), reciprocal = 1 / m.high;
  *steps = StepsOfRatio<fused>({x, 0}, SquareRootWith<fused>(m, root, reciprocal), x * root * reciprocal);
  return false;
}

// For |b| < 1; false for |b| = 1, where the x87 path adds its edge guard, and for NaNs.
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool ArcSineOf(double b, Pair* value) {
  const double x = Magnitude(b);
  if (!(x < 1)) return false;
  ArcTangentSteps steps;
  const bool complement = ArcSineSteps<fused>(x, &steps);
  const Pair at = SumOfSteps<fused>(steps);
  *value = Times(complement ? Minus(kHalfPi, at) : at, SignFactor(b < 0));
  return true;
}

// The arcsine's error on the x87 path, four times its bound: 5 * 2^-64 for the square, the
// difference, the root, the quotient and the arctangent (doc/numerics.md).
inline constexpr double kArcSineX87Error = 4 * 5 * 0x1p-64;

// arccot b = q - atan b and arccos b = q + asin(-b), q the x87 path's quarter turn (2 atan 1 in
// the extended format, exact as a pair). The error of atan or asin weighs relative to the result by
// w = |a| / |q - a|, large where they cancel; the subtraction rounds once more.
// 2 * 0x1.921fb54442d1846ap-1 = 0x1.921fb54442d18p+0 + 0x1.1a8p-54 (math_like_x87_test checks it).
inline constexpr Pair kQuarterTurnPair{0x1.921fb54442d18p+0, 0x1.1a8p-54};

// The allowance relativeError * w + kRoundingError relative to the result q - a, without the
// division.
[[gnu::always_inline]] inline bool AcceptWeighed(const Pair& value, double magnitudeOfA, double relativeError,
                                                 double* result) {
  const double allowance = relativeError * magnitudeOfA + kRoundingError * Magnitude(value.high);
  if (!RoundsLikeX87(value.high, value.low + std::copysign(allowance, value.low), kExactMargin)) return false;
  *result = value.high;
  return true;
}

[[gnu::always_inline]] inline bool QuarterTurnMinus(const Pair& a, double relativeError, double* result) {
  return AcceptWeighed(Minus(kQuarterTurnPair, a), Magnitude(a.high), relativeError, result);
}

// c + d for pairs, either larger.
[[gnu::always_inline]] inline Pair PairSum(const Pair& c, const Pair& d) {
  const double head = c.high + d.high;
  return Normalised(head, SumError(c.high, d.high, head) + c.low + d.low);
}

// acos b = q + asin(-b) = q - s asin x for s the sign of b and x = |b|. With asin x = atan c + atan t
// or pi/2 - (atan c + atan t), acos b = C + tau (atan c + atan t), C = q or q - s pi/2 and tau = -s
// or s; C + tau atan c is summed while t is computed, and only one sum waits for t. magnitudeOfA
// is asin x, for the weight. C by complement and the sign of b; q and pi/2 share their high part,
// and q - pi/2 stands as a low part, so that C + tau atan c is 0 or at least atan(1/64) > |t|.
static_assert(kQuarterTurnPair.high == kHalfPi.high);
inline constexpr Pair kArcCosineConstants[] = {kQuarterTurnPair, kQuarterTurnPair,
                                               {0, kQuarterTurnPair.low - kHalfPi.low},
                                               {2 * kHalfPi.high, kQuarterTurnPair.low + kHalfPi.low}};

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool ArcCosineOf(double b, Pair* value, double* magnitudeOfA) {
  const double x = Magnitude(b);
  if (!(x < 1)) return false;
  ArcTangentSteps s;
  const unsigned complement = ArcSineSteps<fused>(x, &s), negative = b < 0;
  const double tau = SignFactor(negative ^ complement ^ 1);
  const Pair fixed = PairSum(kArcCosineConstants[2 * complement + negative], Times(s.step, tau));
  const double tHigh = tau * s.t.high;
  const double head = fixed.high + tHigh;
  *value = Normalised(head, FastSumError(fixed.high, tHigh, head) + fixed.low + tau * ArcTangentRest<fused>(s.t));
  const double at = s.step.high + s.t.high;
  *magnitudeOfA = complement ? kHalfPi.high - at : at;
  return true;
}

// ---------------------------------------------------------------------------------------------
// The area functions as the x87 path computes them: ln of an expression whose every operation the
// extended format rounds. The pairs follow those roundings exactly, so that only ln's own error is
// left to allow for (doc/numerics.md, "Area functions").

// The error of the inexact pairs that are rounded to the extended format, relative to them (their
// roots and quotients stay below 2^-103); the least |result| covered.
inline constexpr double kPairError = 0x1p-100;
inline constexpr double kLeastArea = 0x1p-20;
// b^2 stays far from overflow and from underflow's loss of exactness.
inline constexpr double kAreaLimit = 0x1p500;

// 2^e for |x| in [2^e, 2^(e+1)), x normal: x's exponent bits alone, the bits of infinity as a mask.
[[gnu::always_inline]] inline double BinadeOf(double x) {
#ifdef KALVOR_CPU_SSE2
  return _mm_cvtsd_f64(_mm_and_pd(_mm_set_sd(x), _mm_set_sd(HUGE_VAL)));
#else
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & std::bit_cast<std::uint64_t>(HUGE_VAL));
#endif
}

// The value v + e, |e| <= error, rounded to the extended format (64 significant bits), exactly:
// false where v lies within error of a midpoint between two extended numbers (for error = 0, a
// midpoint rounds to even, as the unit does), next to a power of two, or is tiny.
[[gnu::always_inline]] inline bool RoundedToExtended(const Pair& v, double error, Pair* rounded) {
  constexpr std::uint64_t kExponent = 0x7FF0000000000000, kMantissa = (std::uint64_t{1} << 52) - 1;
  const auto bits = std::bit_cast<std::uint64_t>(v.high);
  const std::uint64_t exponent = bits & kExponent;
  if ((bits & kMantissa) == 0 || exponent < std::uint64_t{64} << 52) return false;
  // low to a multiple of place, ties to even: high is a multiple of 2^11 places. The binade comes
  // from the vector registers: the round trip through the integer unit would lengthen the chain.
  const double binade = BinadeOf(v.high);
  const double place = binade * 0x1p-63;  // 2^-11 of a double's last place
  const double shifter = binade * (kShifter * 0x1p-63);
  const double low = (v.low + shifter) - shifter;
  if (error != 0 && Magnitude(Magnitude(v.low - low) - 0.5 * place) <= error) return false;
  *rounded = {v.high, low};
  return true;
}

// The inexact pair's error bound.
[[gnu::always_inline]] inline double ErrorOf(const Pair& v) { return kPairError * Magnitude(v.high); }

// a + b for a double a and a pair b, rounded to the extended format. All is exact but the tail's
// sum, whose error is known exactly (below 2^-104 of the result: where a and b.high cancel, head is
// exact and the tail is b.low). |tail| <= |head| unless head is 0, so the fast sum's error holds.
[[gnu::always_inline]] inline bool SumToExtended(double a, const Pair& b, Pair* rounded) {
  const double head = a + b.high;
  const double error = SumError(a, b.high, head);
  const double tail = error + b.low;
  const double sum = head + tail;
  return RoundedToExtended({sum, FastSumError(head, tail, sum)}, Magnitude(SumError(error, b.low, tail)), rounded);
}

// b^2 + one (one = 1 or -1), the square and the sum each rounded to the extended format. For
// 1 < b^2 < 2^53, b^2 rounded minus 1 fits the extended format and square - 1 is a double: the
// difference needs no rounding.
template <bool fused>
[[gnu::always_inline]] inline bool SquarePlusToExtended(double b, double one, Pair* rounded) {
  const double square = b * b;
  Pair p;
  if (!RoundedToExtended({square, ProductError<fused>(b, b, square)}, 0, &p)) return false;
  if (one < 0 && square > 1 && square < 0x1p53) {
    *rounded = Normalised(square - 1, p.low);
    return true;
  }
  return SumToExtended(one, p, rounded);
}

// The most a pair's low part may weigh, relative to its high part, in LogOfPair.
inline constexpr double kLogOfPairShare = 0x1p-45;

// ln v for a pair v with |v.low| <= kLogOfPairShare |v.high| (v.high any double near v, not only v
// rounded): ln v.high + v.low / v.high, the next term below 2^-91, with a reciprocal computed
// alongside the logarithm, which need not wait for v.low. To below 2^-65 relative where
// |ln v| >= 2^-20; false below.
template <bool fused>
[[gnu::always_inline]] inline bool LogOfPair(const Pair& v, Pair* value) {
  LogParts parts;
  if (!SplitLogArgument(v.high, &parts)) return false;
  const double reciprocal = 1 / v.high;
  const Pair log = LogOfParts<fused>(parts);
  *value = Normalised(log.high, log.low + v.low * reciprocal);
  return Magnitude(value->high) >= kLeastArea;
}

// v - head for an extended number v (a normalised pair) and a double head near it: exact where it
// is at most kLogOfPairShare |head| (v.high and head then lie within a factor of two, and v - head
// is a multiple of v's extended place with at most 21 significant bits); false where it is more.
[[gnu::always_inline]] inline bool RestOf(const Pair& v, double head, double* rest) {
  *rest = (v.high - head) + v.low;
  return Magnitude(*rest) <= kLogOfPairShare * Magnitude(head);
}

// arsinh b = ln(b + sqrt(b^2 + 1)) and arcosh b = ln(b + sqrt(b^2 - 1)).
template <bool fused>
[[gnu::always_inline]] inline bool AreaOfSquare(double b, double one, Pair* value) {
  if (!(Magnitude(b) < kAreaLimit)) return false;
  Pair g, root, v;
  if (!SquarePlusToExtended<fused>(b, one, &g)) return false;
  // The reciprocal is computed alongside the root, so that no division waits for it.
  const double s = SquareRoot(g.high), reciprocal = 1 / g.high;
  const Pair w = SquareRootWith<fused>(g, s, reciprocal);
  const Pair exactRoot = Normalised(w.high, w.low);
  if (!RoundedToExtended(exactRoot, ErrorOf(exactRoot), &root) || !SumToExtended(b, root, &v)) return false;
  // The logarithm starts from v's head before the roundings of the root and of v are known. Where
  // b + root cancels (arsinh of b below about -2^9) the root's rounding weighs too much in it, and
  // it waits for v.
  const double head = (b + s) + w.low;
  double rest;
  if (RestOf(v, head, &rest)) [[likely]] return LogOfPair<fused>({head, rest}, value);
  return LogOfPair<fused>(v, value);
}

// Below it the first try leaves the extended roundings out: beyond, b + root cancels so far in arsinh
// that they would weigh too much.
inline constexpr double kAreaNearLimit = 0x1p20;

// ln v for v = b + sqrt(b^2 + one) without the extended roundings, and a bound on how far they can
// take the x87 path's logarithm from it (absolute: relative to v), with this pair's own error of v
// (doc/numerics.md, "Area functions"). False beyond kAreaNearLimit, where b^2 + one is not
// positive, and where b + root cancels so far that v's head is not within kLogOfPairShare of v.
template <bool fused>
[[gnu::always_inline]] inline bool AreaOfSquareNear(double b, double one, Pair* value, double* spread) {
  if (!(Magnitude(b) < kAreaNearLimit)) return false;
  const double square = b * b, squareError = ProductError<fused>(b, b, square);
  // b^2 + one as a pair whose low part is at most 2^-52 of its high part: square - 1 is exact.
  Pair m;
  if (one < 0) {
    if (!(square > 1)) return false;
    m = Normalised(square - 1, squareError);
  } else {
    const double sum = 1 + square;
    m = {sum, SumError(1, square, sum) + squareError};
  }
  const double s = SquareRoot(m.high), reciprocal = 1 / m.high;
  const double rootLow = SquareRootWith<fused>(m, s, reciprocal).low;
  // b + root: the root is at least |b| for arsinh, at most b for arcosh.
  const double head = b + s;
  const double rest = (one > 0 ? FastSumError(s, b, head) : FastSumError(b, s, head)) + rootLow;
  if (!(Magnitude(rest) <= kLogOfPairShare * Magnitude(head))) return false;
  // The roundings of b^2, of the sum, of the root and of v, relative to v: 2^-64 times
  // v_ext / v + root / v + (b^2 + |b^2 + one|) / (2 root v), with room for the pair's own 2^-99
  // of the last two and for the head in place of v.
  const double weight = 1 + s * (1 / head) * (1 + (square + m.high) * reciprocal * 0.5);
  *spread = 0x1.01p-64 * weight;
  return LogOfPair<fused>({head, rest}, value);
}

// arsinh and arcosh as the x87 path stores them, or false: first without the extended roundings,
// where their bound leaves the double certain; else with them.
template <bool fused>
[[gnu::always_inline]] inline bool AreaOfSquareLikeX87(double b, double one, double* result) {
  Pair value{};
  double spread;
  if (AreaOfSquareNear<fused>(b, one, &value, &spread)) {
    const double allowance = kUncertainty * Magnitude(value.high) + 4 * spread;
    if (RoundsLikeX87(value.high, value.low + std::copysign(allowance, value.low), kExactMargin)) [[likely]] {
      *result = value.high;
      return true;
    }
  }
  return Accept(AreaOfSquare<fused>(b, one, &value), value, result);
}

// b + 1 and sign * b - sign, each rounded to the extended format. For 2^-11 <= |b| < 2^63 the
// exact sums have at most 64 significant bits: the pairs of the sums in doubles hold them.
[[gnu::always_inline]] inline bool SumsToExtended(double b, double sign, Pair* n, Pair* d) {
  if (Magnitude(b) >= 0x1p-11 && Magnitude(b) < 0x1p63) [[likely]] {
    const double first = b + 1, second = sign * b - sign;
    *n = {first, SumError(b, 1, first)};
    *d = {second, SumError(sign * b, -sign, second)};
    return true;
  }
  return SumToExtended(1, {b, 0}, n) && SumToExtended(-sign, {sign * b, 0}, d);
}

// artanh b = ln((b + 1) / (1 - b)) / 2 and arcoth b = ln((b + 1) / (b - 1)) / 2: (b + 1) / (sign * b + 1),
// sign -1 or 1.
template <bool fused>
[[gnu::always_inline]] inline bool AreaOfQuotient(double b, double sign, Pair* value) {
  if (!(Magnitude(b) < kAreaLimit)) return false;
  Pair n, d, q;
  if (!SumsToExtended(b, sign, &n, &d)) return false;
  // q's rest multiplied by a reciprocal computed alongside q rather than divided, as in the
  // arctangent.
  const double high = n.high / d.high, reciprocal = 1 / d.high;
  const double rest = (Remainder<fused>(n.high, high, d.high) + n.low - high * d.low) * reciprocal;
  const Pair exactQuotient = Normalised(high, rest);
  // The logarithm starts from q's head before its rounding is known; the rest stays below 2^-51.
  double qRest;
  if (!RoundedToExtended(exactQuotient, ErrorOf(exactQuotient), &q) || !RestOf(q, high, &qRest) ||
      !LogOfPair<fused>({high, qRest}, value)) {
    return false;
  }
  *value = Times(*value, 0.5);
  return true;
}

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool AreaSineOf(double b, Pair* value) {
  return AreaOfSquare<fused>(b, 1, value);
}

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool AreaCosineOf(double b, Pair* value) {
  return AreaOfSquare<fused>(b, -1, value);
}

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool AreaTangentOf(double b, Pair* value) {
  return AreaOfQuotient<fused>(b, -1, value);
}

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool AreaCotangentOf(double b, Pair* value) {
  return AreaOfQuotient<fused>(b, 1, value);
}

// ---------------------------------------------------------------------------------------------
// Tangent: sin(a + z) and cos(a + z) from the sine's reduction and table, S / C for an even
// number of quarter turns and -C / S for an odd one (doc/numerics.md, "Tangent, logarithms and
// powers to bases 2 and 10").

// The x87 path's error, four times its bound: the reduction's two roundings weigh up to pi/2 in
// tan r (|r| <= pi/4), fptan's last place, and the quotient -1 / tan r.
inline constexpr double kTangentX87Error = 4 * 13 * 0x1p-65;

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool TangentOf(double b, Pair* value) {
  Steps reduced;
  if (!ReduceSteps(b, &reduced)) return false;
  const unsigned j = reduced.n & (kSineSteps - 1);
  const unsigned odd = (reduced.n / kSineSteps) & 1;
  const Pair numerator = SineOrCosineOfSteps<fused>(reduced.z, j, odd);
  const Pair denominator = SineOrCosineOfSteps<fused>(reduced.z, j, odd ^ 1);
  *value = Times(Quotient<fused>(numerator, denominator), SignFactor(odd));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Logarithms to bases 2 and 10: ln b times 1/ln 2 or 1/ln 10.

// The product of two pairs, to below 2^-100 relative.
template <bool fused>
[[gnu::always_inline]] inline Pair PairProduct(const Pair& a, const Pair& b) {
  const double p = a.high * b.high;
  return Normalised(p, ProductError<fused>(a.high, b.high, p) + a.high * b.low + a.low * b.high);
}

// b > 0.
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool Log2Of(double b, Pair* value) {
  Pair log;
  if (!NaturalLogOf<fused>(b, &log)) return false;
  *value = PairProduct<fused>(log, kInverseLn2);
  return true;
}

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool Log10Of(double b, Pair* value) {
  Pair log;
  if (!NaturalLogOf<fused>(b, &log)) return false;
  *value = PairProduct<fused>(log, kInverseLn10);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Powers of 2 and 10: for y = b or the pair b log2(10), y = (64 m + j)/64 + r with |r| <= 1/128,
// and 2^y = 2^m * 2^(j/64) * e^(r ln 2), as for exp.

// exp's limits over ln 2: the results stay where exp's do.
inline constexpr double kPowerLowest = -937, kPowerHighest = 995;

template <bool fused>
[[gnu::always_inline]] inline bool PowerOfTwoOf(const Pair& y, Pair* value) {
  if (!(y.high >= kPowerLowest && y.high <= kPowerHighest)) return false;  // NaNs too
  const double k = NearestInteger(y.high * (1 << kExpStepBits));
  // Exact: a multiple of y.high's last place, at most 1/128.
  const double r = y.high - k * (1.0 / (1 << kExpStepBits));
  const Pair exponent = PairProduct<fused>(Normalised(r, y.low), {kLn2High, kLn2Low});
  const auto steps = static_cast<int>(k);
  const Pair scaled = TableTimesExp<fused>(kExp2[steps & ((1 << kExpStepBits) - 1)], exponent);
  const double power = PowerOfTwo(steps >> kExpStepBits);  // exact: the results stay normal
  *value = {scaled.high * power, scaled.low * power};
  return true;
}

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool Exp2Of(double b, Pair* value) {
  return PowerOfTwoOf<fused>({b, 0}, value);
}

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool Exp10Of(double b, Pair* value) {
  return PowerOfTwoOf<fused>(PairProduct<fused>({b, 0}, kLog2Of10), value);
}

}  // namespace like_x87

// The functions as the x87 path stores them, or false. Their exact results (sin 0, cos 0, e^0,
// ln 1, sinh 0, cosh 0, tanh 0) are answered first: 0 is beyond the range RoundsLikeX87 decides, and 1 a
// power of two.

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool SineLikeX87(double b, double* result) {
  if (b == 0) {  // its sign kept, as fsin keeps it
    *result = b;
    return true;
  }
  like_x87::Pair value{};
  return like_x87::Accept(like_x87::SineOf<fused>(b, &value), value, result);
}

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool CosineLikeX87(double b, double* result) {
  if (b == 0) {
    *result = 1;
    return true;
  }
  like_x87::Pair value{};
  return like_x87::Accept(like_x87::CosineOf<fused>(b, &value), value, result);
}

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool ExpLikeX87(double b, double* result) {
  if (b == 0) {
    *result = 1;
    return true;
  }
  like_x87::Pair value{};
  return like_x87::Accept(like_x87::ExpOf<fused>(b, &value), value, result);
}

// b > 0.
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool NaturalLogLikeX87(double b, double* result) {
  if (b == 1) {
    *result = 0;
    return true;
  }
  like_x87::Pair value{};
  return like_x87::Accept(like_x87::NaturalLogOf<fused>(b, &value), value, result);
}

// e^0 - e^-0 is +0 for both zeros.
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool SinhLikeX87(double b, double* result) {
  if (b == 0) {
    *result = 0;
    return true;
  }
  return like_x87::SinhLikeX87<fused>(b, result);
}

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool CoshLikeX87(double b, double* result) {
  if (b == 0) {
    *result = 1;
    return true;
  }
  return like_x87::CoshLikeX87<fused>(b, result);
}

// tanh of either zero is +0, as sinh.
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool TanhLikeX87(double b, double* result) {
  if (b == 0) {
    *result = 0;
    return true;
  }
  return like_x87::TanhLikeX87<fused>(b, result);
}

// atan of either zero is that zero, as fpatan gives it.
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool ArcTangentLikeX87(double b, double* result) {
  if (b == 0) {
    *result = b;
    return true;
  }
  like_x87::Pair value{};
  return like_x87::Accept(like_x87::ArcTangentOf<fused>(b, &value), value, result);
}

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool ArcCotangentLikeX87(double b, double* result) {
  like_x87::Pair value{};
  if (!like_x87::ArcTangentOf<fused>(b, &value)) return false;
  return like_x87::QuarterTurnMinus(value, like_x87::kUncertainty, result);
}

// |b| <= 1. asin of either zero is that zero.
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool ArcSineLikeX87(double b, double* result) {
  if (b == 0) {
    *result = b;
    return true;
  }
  like_x87::Pair value{};
  return like_x87::Accept(like_x87::ArcSineOf<fused>(b, &value), value, result,
                          like_x87::kArcSineX87Error + like_x87::kOwnError);
}

// |b| <= 1.
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool ArcCosineLikeX87(double b, double* result) {
  like_x87::Pair value{};
  double magnitudeOfA;
  if (!like_x87::ArcCosineOf<fused>(b, &value, &magnitudeOfA)) return false;
  return like_x87::AcceptWeighed(value, magnitudeOfA, like_x87::kArcSineX87Error + like_x87::kOwnError, result);
}

// The area functions within their domains (checked before); arcosh 1 = 0 is left to the x87 unit.
// arsinh and artanh of either zero are +0 (ln 1).
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool AreaSineLikeX87(double b, double* result) {
  if (b == 0) {
    *result = 0;
    return true;
  }
  return like_x87::AreaOfSquareLikeX87<fused>(b, 1, result);
}

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool AreaCosineLikeX87(double b, double* result) {
  return like_x87::AreaOfSquareLikeX87<fused>(b, -1, result);
}

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool AreaTangentLikeX87(double b, double* result) {
  if (b == 0) {
    *result = 0;
    return true;
  }
  like_x87::Pair value{};
  return like_x87::Accept(like_x87::AreaTangentOf<fused>(b, &value), value, result);
}

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool AreaCotangentLikeX87(double b, double* result) {
  like_x87::Pair value{};
  return like_x87::Accept(like_x87::AreaCotangentOf<fused>(b, &value), value, result);
}

// tan of either zero is that zero, as fptan gives it.
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool TangentLikeX87(double b, double* result) {
  if (b == 0) {
    *result = b;
    return true;
  }
  like_x87::Pair value{};
  return like_x87::Accept(like_x87::TangentOf<fused>(b, &value), value, result,
                          like_x87::kTangentX87Error + like_x87::kOwnError);
}

// b > 0; log2 1 and log10 1 are 0.
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool Log2LikeX87(double b, double* result) {
  if (b == 1) {
    *result = 0;
    return true;
  }
  like_x87::Pair value{};
  return like_x87::Accept(like_x87::Log2Of<fused>(b, &value), value, result);
}

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool Log10LikeX87(double b, double* result) {
  if (b == 1) {
    *result = 0;
    return true;
  }
  like_x87::Pair value{};
  return like_x87::Accept(like_x87::Log10Of<fused>(b, &value), value, result);
}

// 2^0 and 10^0 are 1.
template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool Exp2LikeX87(double b, double* result) {
  if (b == 0) {
    *result = 1;
    return true;
  }
  like_x87::Pair value{};
  return like_x87::Accept(like_x87::Exp2Of<fused>(b, &value), value, result);
}

template <bool fused = kFusedEverywhere>
[[gnu::always_inline]] inline bool Exp10LikeX87(double b, double* result) {
  if (b == 0) {
    *result = 1;
    return true;
  }
  like_x87::Pair value{};
  return like_x87::Accept(like_x87::Exp10Of<fused>(b, &value), value, result);
}

}  // namespace kalvor::detail

#endif
