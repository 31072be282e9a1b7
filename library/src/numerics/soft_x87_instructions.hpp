// The x87 unit's instructions as the library uses them (numerics/x87_math.hpp), for the software
// extended format: each transcendental one is evaluated in double-double arithmetic (about 104
// bits) and rounded once to the 64-bit significand, which gives its correctly rounded value except
// where the exact value lies within about 2^-100 of a halfway point. The unit itself is not
// correctly rounded everywhere: this is the one place where a machine without it may differ from
// one with it, as two x87 implementations may (doc/numerics.md, "The x87 instructions in software").
#ifndef KALVOR_SOFT_X87_INSTRUCTIONS_HPP
#define KALVOR_SOFT_X87_INSTRUCTIONS_HPP

#include <cmath>
#include <cstdint>

#include "numerics/soft_extended.hpp"

namespace kalvor::detail::soft_x87 {

// ---------------------------------------------------------------------------------------------
// Double-double arithmetic: hi + lo with |lo| <= half a last place of hi. Products are split as
// Dekker's (the library is compiled without contracted multiply-adds), so that every target
// computes the same bits.

struct Pair {
  double hi = 0, lo = 0;
};

inline Pair TwoSum(double a, double b) {
  const double s = a + b;
  const double bPart = s - a;
  return {s, (a - (s - bPart)) + (b - bPart)};
}

inline Pair FastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

inline Pair TwoProduct(double a, double b) {
  constexpr double kSplitter = 0x1p27 + 1;
  const double p = a * b;
  const double ac = kSplitter * a, bc = kSplitter * b;
  const double aHigh = ac - (ac - a), bHigh = bc - (bc - b);
  const double aLow = a - aHigh, bLow = b - bHigh;
  return {p, ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow};
}

inline Pair operator+(Pair a, Pair b) {
  const Pair s = TwoSum(a.hi, b.hi), t = TwoSum(a.lo, b.lo);
  const Pair u = FastTwoSum(s.hi, s.lo + t.hi);
  return FastTwoSum(u.hi, u.lo + t.lo);
}
inline Pair operator-(Pair a) { return {-a.hi, -a.lo}; }
inline Pair operator-(Pair a, Pair b) { return a + -b; }

inline Pair operator*(Pair a, Pair b) {
  const Pair p = TwoProduct(a.hi, b.hi);
  return FastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}
inline Pair operator*(Pair a, double b) {
  const Pair p = TwoProduct(a.hi, b);
  return FastTwoSum(p.hi, p.lo + a.lo * b);
}

inline Pair operator/(Pair a, Pair b) {
  const double q1 = a.hi / b.hi;
  const Pair r = a - b * q1;
  const double q2 = r.hi / b.hi;
  const Pair r2 = r - b * q2;
  const double q3 = r2.hi / b.hi;
  return FastTwoSum(q1, q2) + Pair{q3, 0};
}
inline Pair operator/(Pair a, double b) { return a / Pair{b, 0}; }

inline Pair SquareRoot(Pair a) {
  const double s = __builtin_sqrt(a.hi);
  const Pair r = a - TwoProduct(s, s);
  return FastTwoSum(s, r.hi / (2 * s));
}

inline constexpr Pair kHalfPi{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
inline constexpr Pair kLn2{0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};

// An extended value within the double range as an exact pair.
inline Pair ToPair(SoftExtended x) {
  const double hi = static_cast<double>(x);
  return {hi, static_cast<double>(x - SoftExtended(hi))};
}

// The pair's value rounded once to the extended format.
inline SoftExtended ToExtended(Pair a) { return SoftExtended(a.hi) + SoftExtended(a.lo); }

// ---------------------------------------------------------------------------------------------
// The kernels, to about 2^-104 relative.

// sin r and cos r for |r| <= pi/4 (a little beyond is fine): Taylor series to r^29 and r^28.
inline Pair SineKernel(Pair r) {
  const Pair rr = r * r;
  Pair p{1, 0};
  for (int k = 14; k >= 1; --k) p = Pair{1, 0} - p * rr / static_cast<double>((2 * k) * (2 * k + 1));
  return r * p;
}

inline Pair CosineKernel(Pair r) {
  const Pair rr = r * r;
  Pair p{1, 0};
  for (int k = 14; k >= 1; --k) p = Pair{1, 0} - p * rr / static_cast<double>((2 * k - 1) * (2 * k));
  return p;
}

// atan t for |t| <= 1: three halvings atan t = 2 atan(t / (1 + sqrt(1 + t^2))) bring |t| below
// 0.1, then the series to t^35.
inline Pair ArcTangentKernel(Pair t) {
  for (int i = 0; i < 3; ++i) t = t / (Pair{1, 0} + SquareRoot(Pair{1, 0} + t * t));
  const Pair tt = t * t;
  Pair p = Pair{1, 0} / 35.0;
  for (int k = 16; k >= 0; --k) p = Pair{1, 0} / static_cast<double>(2 * k + 1) - tt * p;
  return t * p * 8.0;
}

// ln m for m in [sqrt(1/2), sqrt(2)]: 2 atanh(s) with s = (m - 1) / (m + 1), |s| <= 0.172, to s^45.
inline Pair LogKernel(Pair m) {
  const Pair s = (m - Pair{1, 0}) / (m + Pair{1, 0});
  const Pair ss = s * s;
  Pair p = Pair{1, 0} / 45.0;
  for (int k = 21; k >= 0; --k) p = Pair{1, 0} / static_cast<double>(2 * k + 1) + ss * p;
  return s * p * 2.0;
}

// e^t - 1 for |t| <= 0.7: the series of t / 256 to the 12th power, then eight doublings
// e^2u - 1 = (e^u - 1)(e^u - 1 + 2), which keep the relative error where the result is tiny.
inline Pair ExpMinusOneKernel(Pair t) {
  const Pair u = t * 0x1p-8;
  Pair p{1, 0};
  for (int n = 12; n >= 2; --n) p = Pair{1, 0} + u * p / static_cast<double>(n);
  Pair e = u * p;
  for (int i = 0; i < 8; ++i) e = e * (e + Pair{2, 0});
  return e;
}

// ---------------------------------------------------------------------------------------------
// The instructions.

inline long long RoundToInteger(SoftExtended x) { return x.ToInteger(); }

inline SoftExtended Scale(SoftExtended x, SoftExtended n) { return x.Scale(n); }

// Below this magnitude sin r and tan r round to r and cos r to 1: the next term is beyond the last
// place, also below a power of two (where the next value down is closer).
inline constexpr double kTiny = 0x1p-40;

// fsin, fcos and fptan within the unit's range, which the library uses for |x| < 2^20 only.
inline SoftExtended SineOfSmall(SoftExtended x) {
  if (!x.IsFinite()) return x.IsNaN() ? x + 0 : SoftExtended::DefaultNaN();
  if (x.IsZero() || x.Magnitude() < SoftExtended(kTiny)) return x;
  return ToExtended(SineKernel(ToPair(x)));
}

inline SoftExtended CosineOfSmall(SoftExtended x) {
  if (!x.IsFinite()) return x.IsNaN() ? x + 0 : SoftExtended::DefaultNaN();
  if (x.Magnitude() < SoftExtended(kTiny)) return 1;
  return ToExtended(CosineKernel(ToPair(x)));
}

inline SoftExtended TangentOfSmall(SoftExtended x) {
  if (!x.IsFinite()) return x.IsNaN() ? x + 0 : SoftExtended::DefaultNaN();
  if (x.IsZero() || x.Magnitude() < SoftExtended(kTiny)) return x;
  const Pair r = ToPair(x);
  return ToExtended(SineKernel(r) / CosineKernel(r));
}

// fpatan: atan(y / x) in the quadrant of (x, y).
inline SoftExtended ArcTangent2(SoftExtended y, SoftExtended x) {
  if (y.IsNaN() || x.IsNaN()) return y + x;
  const bool negative = y.IsNegative();
  const Pair pi = kHalfPi * 2.0;
  Pair angle{};
  if (y.IsZero() || x.IsInfinite() || y.IsInfinite()) {
    // The exact cases: 0, pi/2, pi, pi/4 and 3pi/4 with the signs of the operands.
    if (y.IsInfinite() && x.IsInfinite()) angle = x.IsNegative() ? kHalfPi * 1.5 : kHalfPi * 0.5;
    else if (y.IsInfinite()) angle = kHalfPi;
    else if (y.IsZero() && !x.IsNegative()) return y;
    else if (y.IsZero() || x.IsNegative()) angle = pi;
    else return negative ? -SoftExtended(0) : SoftExtended(0);  // finite y over +infinity
  } else if (x.IsZero()) {
    angle = kHalfPi;
  } else {
    // |y / x| by its exponent and a pair for its significands.
    const soft::Unpacked a = y.Unpack(), b = x.Unpack();
    const int exponent = a.exponent - b.exponent;
    Pair atan{};
    if (exponent > 70) {
      atan = kHalfPi;
    } else if (exponent < -110) {
      if (!x.IsNegative()) return y / x.Magnitude();  // atan q rounds to q
      atan = {0, 0};
    } else {
      const Pair q = ToPair(SoftExtended::FromBits(0x3FFF, a.significand)) /
                     ToPair(SoftExtended::FromBits(0x3FFF, b.significand)) * std::ldexp(1.0, exponent);
      if (q.hi < kTiny && !x.IsNegative()) return y / x.Magnitude();
      atan = q.hi > 1 ? kHalfPi - ArcTangentKernel(Pair{1, 0} / q) : ArcTangentKernel(q);
    }
    angle = x.IsNegative() ? pi - atan : atan;
  }
  const SoftExtended result = ToExtended(angle);
  return negative ? -result : result;
}

// fyl2x: factor * log2(x).
inline SoftExtended ScaledLog2(SoftExtended x, SoftExtended factor) {
  if (x.IsNaN() || factor.IsNaN()) return x + factor;
  if (x.IsNegative() && !x.IsZero()) return SoftExtended::DefaultNaN();
  if (x.IsZero()) return factor.IsZero() ? SoftExtended::DefaultNaN() : SoftExtended::Infinity(!factor.IsNegative());
  if (x.IsInfinite()) return factor.IsZero() ? SoftExtended::DefaultNaN() : SoftExtended::Infinity(factor.IsNegative());
  if (x == 1) return factor.IsInfinite() ? SoftExtended::DefaultNaN() : SoftExtended(0) * factor;
  if (factor.IsInfinite()) return x < 1 ? -factor : factor;
  const soft::Unpacked u = x.Unpack();
  int exponent = u.exponent + 63;
  Pair m = ToPair(SoftExtended::FromBits(0x3FFF, u.significand));  // [1, 2)
  if (m.hi > 0x1.6a09e667f3bcdp+0) {
    m = m * 0.5;
    ++exponent;
  }
  const Pair log2 = Pair{static_cast<double>(exponent), 0} + LogKernel(m) / kLn2;
  if (factor.IsZero()) return SoftExtended(0) * factor * (log2.hi < 0 ? -1 : 1);
  // The factor's significand as a pair, its exponent applied after rounding where it is far out.
  const soft::Unpacked f = factor.Unpack();
  const Pair significand = ToPair(SoftExtended::FromBits(0x3FFF, f.significand));
  const SoftExtended product = ToExtended(log2 * significand);
  return product.Scale(SoftExtended(f.exponent + 63)) * (f.negative ? -1 : 1);
}

// f2xm1: 2^f - 1 for |f| <= 1.
inline SoftExtended TwoToFractionMinusOne(SoftExtended f) {
  if (f.IsZero()) return f;
  if (f.IsNaN()) return f + 0;
  if (f.Magnitude() < SoftExtended(0x1p-200)) {  // beyond the pairs' range: scaled
    return ToExtended(ToPair(f * SoftExtended(0x1p200)) * kLn2).Scale(SoftExtended(-200));
  }
  return ToExtended(ExpMinusOneKernel(ToPair(f) * kLn2));
}

// 2^f as the library computes it: f2xm1, then + 1.
inline SoftExtended TwoToFraction(SoftExtended f) { return TwoToFractionMinusOne(f) + 1; }

// ---------------------------------------------------------------------------------------------
// Beyond the reduction limit: x * 2/pi modulo 4 in fixed point from a table of 2/pi, then the
// kernels of the remainder times pi/2 (Payne and Hanek's reduction). Exact for every double.

// 2/pi = 0.a2f9836e... in 64-bit words, 1664 bits: enough for |x| < 2^1200.
inline constexpr std::uint64_t kTwoOverPiWords[] = {
    0xa2f9836e4e441529, 0xfc2757d1f534ddc0, 0xdb6295993c439041, 0xfe5163abdebbc561, 0xb7246e3a424dd2e0,
    0x06492eea09d1921c, 0xfe1deb1cb129a73e, 0xe88235f52ebb4484, 0xe99c7026b45f7e41, 0x3991d639835339f4,
    0x9c845f8bbdf9283b, 0x1ff897ffde05980f, 0xef2f118b5a0a6d1f, 0x6d367ecf27cb09b7, 0x4f463f669e5fea2d,
    0x7527bac7ebe5f17b, 0x3d0739f78a5292ea, 0x6bfb5fb11f8d5d08, 0x56033046fc7b6bab, 0xf0cfbc209af4361d,
    0xa9e391615ee61b08, 0x6599855f14a06840, 0x8dffd8804d732731, 0x06061556ca73a8c9, 0x60e27bc08c6b47c4,
    0x19c367cddce8092a};
inline constexpr int kTwoOverPiCount = sizeof kTwoOverPiWords / sizeof kTwoOverPiWords[0];

// The 64 bits of p from bit `shift` up (zeros beyond its ends).
inline std::uint64_t BitsAt(soft::U128 p, int shift) {
  if (shift <= -64 || shift >= 128) return 0;
  if (shift < 0) return p.low << -shift;
  if (shift == 0) return p.low;
  if (shift < 64) return (p.low >> shift) | (p.high << (64 - shift));
  if (shift == 64) return p.high;
  return p.high >> (shift - 64);
}

struct QuarterTurns {
  unsigned quadrant = 0;  // of |x|
  Pair r;                 // |x| - quadrant * pi/2, in [-pi/4, pi/4]
};

// For finite |x| >= 1 below 2^1200.
inline QuarterTurns ReduceExactly(soft::Unpacked x) {
  // The product sig * 2/pi * 2^exponent as bits of weight 2^-256 .. 2^63 (limbs 0 .. 4); the words
  // whose products are multiples of 4 are left out, and so are the bits below 2^-256.
  std::uint64_t limbs[5] = {};
  for (int i = 0; i < kTwoOverPiCount; ++i) {
    const int lowest = x.exponent - 64 * (i + 1) + 256;  // the index of the product's lowest bit
    if (lowest >= 258) continue;
    if (lowest + 128 <= 0) break;
    const soft::U128 product = soft::FullProduct(x.significand, kTwoOverPiWords[i]);
    // Add the product's 128 bits at `lowest` into the limbs, carrying.
    std::uint64_t carry = 0;
    for (int limb = 0; limb < 5; ++limb) {
      const std::uint64_t part = BitsAt(product, 64 * limb - lowest);
      const std::uint64_t sum = limbs[limb] + part;
      const std::uint64_t withCarry = sum + carry;
      carry = (sum < part ? 1u : 0u) + (withCarry < sum ? 1u : 0u);
      limbs[limb] = withCarry;
    }
  }
  QuarterTurns result;
  result.quadrant = static_cast<unsigned>(limbs[4]) & 3;
  // The fraction in limbs 3 .. 0; from one half on, the next quarter turn minus what is left.
  bool negative = false;
  if ((limbs[3] >> 63) != 0) {
    ++result.quadrant;
    negative = true;
    std::uint64_t borrow = 1;  // the two's complement of the fraction
    for (int limb = 0; limb < 4; ++limb) {
      limbs[limb] = ~limbs[limb] + borrow;
      borrow = borrow != 0 && limbs[limb] == 0 ? 1 : 0;
    }
  }
  result.quadrant &= 3;
  // The fraction's top 128 bits as a pair, times pi/2.
  int top = 3;
  while (top > 0 && limbs[top] == 0) --top;
  if (limbs[top] == 0) return result;
  const soft::U128 word{limbs[top], top > 0 ? limbs[top - 1] : 0};
  const int zeros = soft::LeadingZeros(word);
  soft::U128 bits = soft::ShiftLeft(word, zeros);
  if (top > 1 && zeros > 0) bits.low |= limbs[top - 2] >> (64 - zeros);
  const double scale = std::ldexp(1.0, 64 * top - 256 - zeros);  // the weight of bits.high's bit 0
  const double hi = static_cast<double>(bits.high >> 11 << 11) * scale;
  const double mid = static_cast<double>(bits.high & 0x7FF) * scale;
  const double lo = static_cast<double>(bits.low >> 11) * scale * 0x1p-53;
  const Pair fraction = Pair{hi, 0} + Pair{mid, 0} + Pair{lo, 0};
  result.r = fraction * kHalfPi;
  if (negative) result.r = -result.r;
  return result;
}

enum class Trig { kSine, kCosine, kTangent };

inline SoftExtended LargeTrig(SoftExtended x, Trig function) {
  if (!x.IsFinite()) return x.IsNaN() ? x + 0 : SoftExtended::DefaultNaN();
  const soft::Unpacked u = x.Unpack();
  if (u.exponent + 63 >= 1200) return SoftExtended::DefaultNaN();  // beyond the table: not for doubles
  const QuarterTurns t = ReduceExactly(u);
  const Pair s = SineKernel(t.r), c = CosineKernel(t.r);
  Pair value{};
  switch (function) {
    case Trig::kSine: value = (t.quadrant & 1) ? c : s; if (t.quadrant & 2) value = -value; break;
    case Trig::kCosine: value = (t.quadrant & 1) ? s : c; if ((t.quadrant + 1) & 2) value = -value; break;
    case Trig::kTangent: value = (t.quadrant & 1) ? -(c / s) : s / c; break;
  }
  const SoftExtended result = ToExtended(value);
  return u.negative && function != Trig::kCosine ? -result : result;
}

inline SoftExtended LargeSine(SoftExtended x) { return LargeTrig(x, Trig::kSine); }
inline SoftExtended LargeCosine(SoftExtended x) { return LargeTrig(x, Trig::kCosine); }
inline SoftExtended LargeTangent(SoftExtended x) { return LargeTrig(x, Trig::kTangent); }

}  // namespace kalvor::detail::soft_x87

#endif
