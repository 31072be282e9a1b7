// A value is written with 16 significant digits in fixed-point notation (15 decimals below 1),
// its last decimal rounded halves away from zero. The rounding works on the exact binary value,
// so ties such as 123456789012345.25 round the way the rule says.
#include "text/value_text.hpp"

#include <array>
#include <cmath>
#include <cstdint>

#include "language/letters.hpp"
#include "text/strings.hpp"

namespace kalvor::detail {
namespace {

constexpr int kSignificantDigits = 16;

// Unsigned integer of up to 1280 bits: enough for any finite double times 10^15.
class BigUnsigned {
 public:
  explicit BigUnsigned(std::uint64_t value) {
    limbs_[0] = static_cast<std::uint32_t>(value);
    limbs_[1] = static_cast<std::uint32_t>(value >> 32);
    size_ = limbs_[1] ? 2 : (limbs_[0] ? 1 : 0);
  }

  void Multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry) limbs_[size_++] = static_cast<std::uint32_t>(carry);
  }

  // Divides in place and returns the remainder.
  std::uint32_t Divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      const std::uint64_t current = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(remainder);
  }

  void ShiftLeft(int bits) {
    const int words = bits / 32, rest = bits % 32;
    for (int i = size_ - 1 + words + 1; i >= 0; --i) {
      const std::uint32_t high = Limb(i - words), low = Limb(i - words - 1);
      limbs_[i] = rest ? (high << rest) | (low >> (32 - rest)) : high;
    }
    size_ += words + 1;
    Trim();
  }

  void ShiftRight(int bits) {
    const int words = bits / 32, rest = bits % 32;
    for (int i = 0; i < size_; ++i) {
      const std::uint32_t low = Limb(i + words), high = Limb(i + words + 1);
      limbs_[i] = rest ? (low >> rest) | (high << (32 - rest)) : low;
    }
    Trim();
  }

  bool Bit(int index) const { return (Limb(index / 32) >> (index % 32)) & 1u; }
  bool FitsIn64() const { return size_ <= 2; }
  std::uint64_t Low64() const { return (std::uint64_t{Limb(1)} << 32) | Limb(0); }

 private:
  std::uint32_t Limb(int i) const { return i >= 0 && i < size_ ? limbs_[i] : 0; }
  void Trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  std::array<std::uint32_t, 40> limbs_{};
  int size_ = 0;
};

int DecimalDigits(std::uint64_t value) {
  int digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

// Digits of the integer part of mantissa * 2^exponent (1 for a value below 1).
int IntegerDigits(std::uint64_t mantissa, int exponent) {
  if (exponent <= -64) return 1;
  if (exponent < 0) return DecimalDigits(mantissa >> -exponent);
  BigUnsigned value(mantissa);
  value.ShiftLeft(exponent);
  int digits = 0;
  while (!value.FitsIn64()) {
    value.Divide(1000000000u);
    digits += 9;
  }
  return digits + DecimalDigits(value.Low64());
}

// mantissa * 2^exponent * 10^decimals, rounded halves up; the result has at most 17 digits.
std::uint64_t ScaledAndRounded(std::uint64_t mantissa, int exponent, int decimals) {
  BigUnsigned value(mantissa);
  for (int i = 0; i < decimals; ++i) value.Multiply(10);
  if (exponent >= 0) {
    value.ShiftLeft(exponent);
  } else {
    const bool roundUp = value.Bit(-exponent - 1);
    value.ShiftRight(-exponent);
    return value.Low64() + roundUp;
  }
  std::uint32_t dropped = 0;
  for (int i = 0; i < -decimals; ++i) dropped = value.Divide(10);
  return value.Low64() + (dropped >= 5);
}

// Writes `digits` as a fixed-point number with `decimals` places (negative: that many zeros
// after the digits) and strips trailing zeros after the point, then the point.
std::string FixedPoint(std::uint64_t digits, int decimals) {
  std::string text = std::to_string(digits);
  if (decimals <= 0) return text.append(static_cast<std::size_t>(-decimals), '0');
  const auto places = static_cast<std::size_t>(decimals);
  if (text.size() <= places) text.insert(0, places + 1 - text.size(), '0');
  text.insert(text.size() - places, 1, '.');
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

std::string ValueText(double value) {
  if (!std::isfinite(value)) return std::string(1, kNoNumber);
  int binaryExponent = 0;
  const double fraction = std::frexp(std::fabs(value), &binaryExponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int exponent = binaryExponent - 53;
  const int decimals = kSignificantDigits - IntegerDigits(mantissa, exponent);
  std::string text = FixedPoint(ScaledAndRounded(mantissa, exponent, decimals), decimals);
  // Negative zero is written like zero; a negative value that rounds to zero keeps its sign.
  return value < 0 ? "-" + text : text;
}

std::string SubstituteValue(std::string_view text, char letter, double value) {
  std::string result(text);
  if (result.find(letter) != std::string::npos) {
    ReplaceAll(result, std::string_view(&letter, 1), ValueText(value));
  }
  return result;
}

}  // namespace kalvor::detail
