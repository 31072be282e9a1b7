// The x87 extended format in software: a 64-bit significand with an explicit integer bit, a 15-bit
// exponent (bias 16383), denormals, and the unit's default NaN ("real indefinite": negative, quiet).
// +, -, *, / and the square root are rounded once to the nearest (halves to even), as the x87 unit
// rounds them at full precision with every exception masked. Pure integer code: no unit, no
// rounding mode, the same bits on every CPU (doc/numerics.md, "The extended format in software").
#ifndef KALVOR_SOFT_EXTENDED_HPP
#define KALVOR_SOFT_EXTENDED_HPP

#include <bit>
#include <cstdint>
#include <cstring>

namespace kalvor::detail {

namespace soft {

// 128 bits as two halves; products by halves, so that every target computes them alike.
struct U128 {
  std::uint64_t high = 0, low = 0;
};

constexpr U128 FullProduct(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aLow = a & 0xFFFFFFFF, aHigh = a >> 32, bLow = b & 0xFFFFFFFF, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow, highHigh = aHigh * bHigh;
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFF) + (highLow & 0xFFFFFFFF);
  return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32), (middle << 32) | (lowLow & 0xFFFFFFFF)};
}

constexpr U128 Sum(U128 a, U128 b) {
  const std::uint64_t low = a.low + b.low;
  return {a.high + b.high + (low < a.low ? 1 : 0), low};
}

constexpr U128 Difference(U128 a, U128 b) {
  return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

constexpr bool Less(U128 a, U128 b) { return a.high != b.high ? a.high < b.high : a.low < b.low; }
constexpr bool IsZero(U128 a) { return (a.high | a.low) == 0; }

constexpr int LeadingZeros(U128 a) {
  return a.high != 0 ? std::countl_zero(a.high) : 64 + std::countl_zero(a.low);
}

constexpr U128 ShiftLeft(U128 a, int n) {
  if (n == 0) return a;
  if (n >= 128) return {};
  if (n >= 64) return {a.low << (n - 64), 0};
  return {(a.high << n) | (a.low >> (64 - n)), a.low << n};
}

// a >> n with the bits shifted out jammed into bit 0 (set if any was set): a sum or difference
// with the jammed value rounds as with the exact one while two or more bits lie below the
// rounding position.
constexpr U128 ShiftRightJamming(U128 a, int n) {
  if (n <= 0) return a;
  if (n >= 128) return {0, IsZero(a) ? 0u : 1u};
  U128 shifted{};
  std::uint64_t lost = 0;
  if (n >= 64) {
    shifted = {0, n == 64 ? a.high : a.high >> (n - 64)};
    lost = a.low | (n == 64 ? 0 : a.high << (128 - n));
  } else {
    shifted = {a.high >> n, (a.low >> n) | (a.high << (64 - n))};
    lost = a.low << (64 - n);
  }
  if (lost != 0) shifted.low |= 1;
  return shifted;
}

// A finite nonzero value taken apart: significand * 2^exponent with the significand's top bit set.
struct Unpacked {
  bool negative = false;
  int exponent = 0;
  std::uint64_t significand = 0;
};

}  // namespace soft

class SoftExtended {
 public:
  static constexpr int kBias = 16383;
  static constexpr std::uint16_t kMaxField = 0x7FFF;
  static constexpr std::uint64_t kIntegerBit = 0x8000000000000000;
  static constexpr std::uint64_t kQuietBit = 0x4000000000000000;

  constexpr SoftExtended() = default;
  constexpr SoftExtended(int value) : SoftExtended(static_cast<long long>(value)) {}
  constexpr SoftExtended(long long value) {
    if (value == 0) return;
    const bool negative = value < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const int zeros = std::countl_zero(magnitude);
    significand_ = magnitude << zeros;
    signAndExponent_ = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (kBias + 63 - zeros));
  }
  // Exact, as the x87 unit loads a double; a signalling NaN comes quiet.
  constexpr SoftExtended(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto sign = static_cast<std::uint16_t>(bits >> 63 << 15);
    const auto field = static_cast<int>(bits >> 52) & 0x7FF;
    const std::uint64_t fraction = bits & 0xFFFFFFFFFFFFF;
    if (field == 0x7FF) {
      significand_ = kIntegerBit | (fraction << 11) | (fraction != 0 ? kQuietBit : 0);
      signAndExponent_ = sign | kMaxField;
    } else if (field != 0) {
      significand_ = kIntegerBit | (fraction << 11);
      signAndExponent_ = static_cast<std::uint16_t>(sign | (field - 1023 + kBias));
    } else if (fraction != 0) {
      const int zeros = std::countl_zero(fraction);  // 12 or more
      significand_ = fraction << zeros;
      signAndExponent_ = static_cast<std::uint16_t>(sign | (kBias - 1022 - 52 + 63 - zeros));
    } else {
      signAndExponent_ = sign;
    }
  }

  // The value with these fields, as the unit stores them in memory.
  static constexpr SoftExtended FromBits(std::uint16_t signAndExponent, std::uint64_t significand) {
    SoftExtended x;
    x.signAndExponent_ = signAndExponent;
    x.significand_ = significand;
    return x;
  }
  constexpr std::uint16_t SignAndExponent() const { return signAndExponent_; }
  constexpr std::uint64_t Significand() const { return significand_; }

  static constexpr SoftExtended Infinity(bool negative = false) {
    return FromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | kMaxField), kIntegerBit);
  }
  // The unit's answer to an invalid operation.
  static constexpr SoftExtended DefaultNaN() { return FromBits(0xFFFF, kIntegerBit | kQuietBit); }

  constexpr bool IsNegative() const { return (signAndExponent_ & 0x8000) != 0; }
  constexpr int Field() const { return signAndExponent_ & kMaxField; }
  constexpr bool IsNaN() const { return Field() == kMaxField && (significand_ << 1) != 0; }
  constexpr bool IsInfinite() const { return Field() == kMaxField && (significand_ << 1) == 0; }
  constexpr bool IsZero() const { return Field() == 0 && significand_ == 0; }
  constexpr bool IsFinite() const { return Field() != kMaxField; }

  // Finite and nonzero only.
  constexpr soft::Unpacked Unpack() const {
    if (Field() != 0) return {IsNegative(), Field() - kBias - 63, significand_};
    const int zeros = std::countl_zero(significand_);
    return {IsNegative(), 1 - kBias - 63 - zeros, significand_ << zeros};
  }

  // magnitude * 2^exponent rounded to nearest, halves to even; magnitude may carry a jammed bit 0.
  static constexpr SoftExtended Round(bool negative, soft::U128 magnitude, int exponent) {
    const auto sign = static_cast<std::uint16_t>(negative ? 0x8000 : 0);
    if (soft::IsZero(magnitude)) return FromBits(sign, 0);
    const int zeros = soft::LeadingZeros(magnitude);
    magnitude = soft::ShiftLeft(magnitude, zeros);
    exponent -= zeros;
    int field = exponent + 127 + kBias;  // of the top bit
    if (field <= 0) {                    // a denormal: the top bit lands below the integer bit
      magnitude = soft::ShiftRightJamming(magnitude, 1 - field);
      field = 0;
    }
    std::uint64_t kept = magnitude.high;
    const std::uint64_t rest = magnitude.low;
    const bool half = (rest >> 63) != 0, beyondHalf = (rest << 1) != 0;
    if (half && (beyondHalf || (kept & 1) != 0)) {
      ++kept;
      if (kept == 0) {
        kept = kIntegerBit;
        ++field;
      } else if (field == 0 && (kept & kIntegerBit) != 0) {
        field = 1;  // a denormal rounded up to the smallest normal
      }
    }
    if (field >= kMaxField) return Infinity(negative);
    return FromBits(static_cast<std::uint16_t>(sign | field), kept);
  }

  // Rounded to nearest as the unit stores a double: double's denormals, infinity on overflow, the
  // NaN's sign and top payload bits kept.
  constexpr explicit operator double() const {
    const std::uint64_t sign = static_cast<std::uint64_t>(IsNegative()) << 63;
    if (Field() == kMaxField) {
      if (IsInfinite()) return std::bit_cast<double>(sign | 0x7FF0000000000000);
      return std::bit_cast<double>(sign | 0x7FF8000000000000 | ((significand_ << 1) >> 12));
    }
    if (IsZero()) return std::bit_cast<double>(sign);
    const soft::Unpacked u = Unpack();
    const int top = u.exponent + 63;  // the exponent of the top bit
    int field = top + 1023;
    int drop = 11;  // bits below a double's significand
    if (field <= 0) {
      drop += 1 - field;
      field = 0;
    }
    if (drop > 65) return std::bit_cast<double>(sign);
    const soft::U128 wide = soft::ShiftRightJamming({u.significand, 0}, drop);
    std::uint64_t kept = wide.high;
    const bool half = (wide.low >> 63) != 0, beyondHalf = (wide.low << 1) != 0;
    if (half && (beyondHalf || (kept & 1) != 0)) ++kept;
    // kept holds the integer bit at bit 52 for a normal; a carry into bit 53 raises the exponent.
    if (field == 0) {
      return std::bit_cast<double>(sign | kept);  // a carry into bit 52 makes the smallest normal
    }
    if ((kept >> 53) != 0) {
      kept >>= 1;
      ++field;
    }
    if (field >= 0x7FF) return std::bit_cast<double>(sign | 0x7FF0000000000000);
    return std::bit_cast<double>(sign | (static_cast<std::uint64_t>(field) << 52) | (kept & 0xFFFFFFFFFFFFF));
  }

  // Rounded to the nearest integer, halves to even, as fistp stores it under round-to-nearest:
  // the integer indefinite (the most negative value) for NaNs and what lies beyond the range.
  constexpr long long ToInteger() const {
    constexpr long long kIndefinite = static_cast<long long>(0x8000000000000000);
    if (!IsFinite()) return kIndefinite;
    const SoftExtended rounded = RoundToIntegral();
    if (rounded.IsZero()) return 0;
    const soft::Unpacked u = rounded.Unpack();
    if (u.exponent > 0) return kIndefinite;
    const std::uint64_t magnitude = u.exponent <= -64 ? 0 : u.significand >> -u.exponent;
    if (u.negative) return magnitude <= kIntegerBit ? static_cast<long long>(0 - magnitude) : kIndefinite;
    return magnitude < kIntegerBit ? static_cast<long long>(magnitude) : kIndefinite;
  }

  // The nearest integer, halves to even, the sign kept (-0.4 gives -0), as rint and frndint give it.
  constexpr SoftExtended RoundToIntegral() const {
    if (IsNaN()) return Quiet();
    if (IsZero() || IsInfinite()) return *this;
    const soft::Unpacked u = Unpack();
    if (u.exponent >= 0) return *this;
    if (u.exponent < -64) return FromBits(static_cast<std::uint16_t>(signAndExponent_ & 0x8000), 0);
    // The integer part is significand >> -exponent; the fraction is what lies below.
    const soft::U128 parts = soft::ShiftLeft({0, u.significand}, 64 + u.exponent);  // high: integer, low: fraction
    std::uint64_t integer = parts.high;
    const bool half = (parts.low >> 63) != 0, beyondHalf = (parts.low << 1) != 0;
    if (half && (beyondHalf || (integer & 1) != 0)) ++integer;
    if (integer == 0) return FromBits(static_cast<std::uint16_t>(signAndExponent_ & 0x8000), 0);
    return Round(u.negative, {0, integer}, 0);
  }

  // x * 2^n for n truncated to an integer, as fscale computes it: exact unless the result leaves
  // the range or becomes a denormal.
  constexpr SoftExtended Scale(SoftExtended n) const {
    if (IsNaN() || n.IsNaN()) return PropagateNaN(*this, n);
    if (n.IsInfinite()) {
      if (n.IsNegative() ? IsInfinite() : IsZero()) return DefaultNaN();
      if (IsZero() || IsInfinite()) return *this;
      return n.IsNegative() ? FromBits(static_cast<std::uint16_t>(signAndExponent_ & 0x8000), 0)
                            : Infinity(IsNegative());
    }
    if (IsZero() || IsInfinite()) return *this;
    long long steps = n.TruncatedSteps();
    const soft::Unpacked u = Unpack();
    return Round(u.negative, {0, u.significand}, u.exponent + static_cast<int>(steps));
  }

  constexpr SoftExtended operator-() const {
    return FromBits(static_cast<std::uint16_t>(signAndExponent_ ^ 0x8000), significand_);
  }
  constexpr SoftExtended Magnitude() const {
    return FromBits(static_cast<std::uint16_t>(signAndExponent_ & kMaxField), significand_);
  }

  friend constexpr SoftExtended operator+(SoftExtended a, SoftExtended b) { return AddSigned(a, b, false); }
  friend constexpr SoftExtended operator-(SoftExtended a, SoftExtended b) { return AddSigned(a, b, true); }

  friend constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) {
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    const bool negative = a.IsNegative() != b.IsNegative();
    if (a.IsInfinite() || b.IsInfinite()) {
      if (a.IsZero() || b.IsZero()) return DefaultNaN();
      return Infinity(negative);
    }
    if (a.IsZero() || b.IsZero()) return FromBits(negative ? 0x8000 : 0, 0);
    const soft::Unpacked x = a.Unpack(), y = b.Unpack();
    return Round(negative, soft::FullProduct(x.significand, y.significand), x.exponent + y.exponent);
  }

  friend constexpr SoftExtended operator/(SoftExtended a, SoftExtended b) {
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    const bool negative = a.IsNegative() != b.IsNegative();
    if (a.IsInfinite()) return b.IsInfinite() ? DefaultNaN() : Infinity(negative);
    if (b.IsInfinite()) return FromBits(negative ? 0x8000 : 0, 0);
    if (b.IsZero()) return a.IsZero() ? DefaultNaN() : Infinity(negative);
    if (a.IsZero()) return FromBits(negative ? 0x8000 : 0, 0);
    const soft::Unpacked x = a.Unpack(), y = b.Unpack();
    // 66 quotient bits by long division: the first has weight 1, the last 2^-65; the remainder
    // decides the jammed bit.
    std::uint64_t remainder = x.significand;
    soft::U128 quotient{};
    bool carry = false;  // bit 64 of the remainder
    for (int i = 0; i < 66; ++i) {
      quotient = soft::ShiftLeft(quotient, 1);
      if (carry || remainder >= y.significand) {
        remainder -= y.significand;
        quotient.low |= 1;
      }
      carry = (remainder >> 63) != 0;
      remainder <<= 1;
    }
    quotient = soft::ShiftLeft(quotient, 1);
    if (remainder != 0 || carry) quotient.low |= 1;
    return Round(negative, quotient, x.exponent - y.exponent - 66);
  }

  constexpr SoftExtended SquareRoot() const {
    if (IsNaN()) return Quiet();
    if (IsZero()) return *this;
    if (IsNegative()) return DefaultNaN();
    if (IsInfinite()) return *this;
    const soft::Unpacked u = Unpack();
    // The radicand significand * 2^shift with (exponent - shift) even, root by pairs of bits: 67
    // root bits, the remainder deciding the jammed bit.
    const int shift = (u.exponent & 1) != 0 ? 69 : 70;
    soft::U128 root{}, remainder{};
    for (int pair = 66; pair >= 0; --pair) {
      const int bit = 2 * pair - shift;  // of the significand, for the upper bit of the pair
      std::uint64_t two = 0;
      if (bit + 1 >= 0 && bit + 1 < 64) two |= ((u.significand >> (bit + 1)) & 1) << 1;
      if (bit >= 0 && bit < 64) two |= (u.significand >> bit) & 1;
      remainder = soft::Sum(soft::ShiftLeft(remainder, 2), {0, two});
      const soft::U128 trial = soft::Sum(soft::ShiftLeft(root, 2), {0, 1});
      root = soft::ShiftLeft(root, 1);
      if (!soft::Less(remainder, trial)) {
        remainder = soft::Difference(remainder, trial);
        root.low |= 1;
      }
    }
    if (!soft::IsZero(remainder)) root.low |= 1;
    return Round(false, root, (u.exponent - shift) / 2);
  }

  // x - trunc(x / y) * y, exact (the C library's fmod).
  constexpr SoftExtended Remainder(SoftExtended y) const {
    if (IsNaN() || y.IsNaN()) return PropagateNaN(*this, y);
    if (IsInfinite() || y.IsZero()) return DefaultNaN();
    if (IsZero() || y.IsInfinite()) return *this;
    const soft::Unpacked x = Unpack(), d = y.Unpack();
    if (x.exponent < d.exponent || (x.exponent == d.exponent && x.significand < d.significand)) return *this;
    // Long division over the exponent difference, keeping only the remainder.
    std::uint64_t remainder = x.significand;
    for (int steps = x.exponent - d.exponent; steps >= 0; --steps) {
      if (remainder >= d.significand) remainder -= d.significand;
      if (steps == 0) break;
      const bool carry = (remainder >> 63) != 0;
      remainder <<= 1;
      if (carry) remainder -= d.significand;  // the true remainder is below 2 * divisor
    }
    return Round(x.negative, {0, remainder}, d.exponent);
  }

  friend constexpr bool operator==(SoftExtended a, SoftExtended b) {
    if (a.IsNaN() || b.IsNaN()) return false;
    if (a.IsZero() && b.IsZero()) return true;
    return a.signAndExponent_ == b.signAndExponent_ && a.significand_ == b.significand_;
  }
  friend constexpr bool operator<(SoftExtended a, SoftExtended b) {
    if (a.IsNaN() || b.IsNaN()) return false;
    if (a.IsZero() && b.IsZero()) return false;
    if (a.IsNegative() != b.IsNegative()) return a.IsNegative();
    const bool magnitudeLess = a.Field() != b.Field() ? a.Field() < b.Field() : a.significand_ < b.significand_;
    const bool magnitudeEqual = a.Field() == b.Field() && a.significand_ == b.significand_;
    return a.IsNegative() ? !magnitudeLess && !magnitudeEqual : magnitudeLess;
  }
  friend constexpr bool operator>(SoftExtended a, SoftExtended b) { return b < a; }
  friend constexpr bool operator<=(SoftExtended a, SoftExtended b) { return a < b || a == b; }
  friend constexpr bool operator>=(SoftExtended a, SoftExtended b) { return b < a || a == b; }

  SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
  SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
  SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
  SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

 private:
  constexpr SoftExtended Quiet() const { return FromBits(signAndExponent_, significand_ | kQuietBit); }

  // The unit's rule: of two NaNs the one with the larger significand, else the NaN, made quiet.
  static constexpr SoftExtended PropagateNaN(SoftExtended a, SoftExtended b) {
    if (a.IsNaN() && b.IsNaN()) {
      const std::uint64_t x = a.significand_ | kQuietBit, y = b.significand_ | kQuietBit;
      if (x != y) return x > y ? a.Quiet() : b.Quiet();
      return a.IsNegative() ? b.Quiet() : a.Quiet();  // equal: the positive one
    }
    return a.IsNaN() ? a.Quiet() : b.Quiet();
  }

  // trunc(this) as a count of binary steps, clamped far beyond the range.
  constexpr long long TruncatedSteps() const {
    constexpr long long kFar = 1 << 17;
    if (IsZero()) return 0;
    const soft::Unpacked u = Unpack();
    long long magnitude = 0;
    if (u.exponent >= -46) magnitude = kFar;  // 2^17 and more
    else if (u.exponent > -64) magnitude = static_cast<long long>(u.significand >> -u.exponent);
    if (magnitude > kFar) magnitude = kFar;
    return u.negative ? -magnitude : magnitude;
  }

  static constexpr SoftExtended AddSigned(SoftExtended a, SoftExtended b, bool subtract) {
    if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
    if (subtract) b = -b;
    if (a.IsInfinite() || b.IsInfinite()) {
      if (a.IsInfinite() && b.IsInfinite() && a.IsNegative() != b.IsNegative()) return DefaultNaN();
      return a.IsInfinite() ? a : b;
    }
    if (a.IsZero() && b.IsZero()) return FromBits(a.IsNegative() && b.IsNegative() ? 0x8000 : 0, 0);
    if (a.IsZero()) return b;
    if (b.IsZero()) return a;
    soft::Unpacked x = a.Unpack(), y = b.Unpack();
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
      const soft::Unpacked t = x;
      x = y;
      y = t;
    }
    // Both significands with their top bit at bit 126, the smaller shifted to the larger's exponent.
    const soft::U128 larger = soft::ShiftLeft({0, x.significand}, 63);
    const soft::U128 smaller = soft::ShiftRightJamming(soft::ShiftLeft({0, y.significand}, 63), x.exponent - y.exponent);
    if (x.negative == y.negative) return Round(x.negative, soft::Sum(larger, smaller), x.exponent - 63);
    const soft::U128 difference = soft::Difference(larger, smaller);
    if (soft::IsZero(difference)) return SoftExtended{};  // +0 when rounding to nearest
    return Round(x.negative, difference, x.exponent - 63);
  }

  std::uint64_t significand_ = 0;
  std::uint16_t signAndExponent_ = 0;
};

}  // namespace kalvor::detail

#endif
