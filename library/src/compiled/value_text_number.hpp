// X's value text read back without writing it: the number the text evaluator would read for
// X's magnitude, worked out from its 16 significant digits as an integer.
#ifndef KALVOR_VALUE_TEXT_NUMBER_HPP
#define KALVOR_VALUE_TEXT_NUMBER_HPP

#include <algorithm>
#include <bit>
#include <cstdint>

namespace kalvor::detail {

inline constexpr double kPowersOfTen[] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                          1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
inline constexpr std::uint64_t kIntegerPowersOfTen[] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000,
    100000000000, 1000000000000, 10000000000000, 100000000000000, 1000000000000000, 10000000000000000};

inline constexpr int kBiasedOne = 1023;              // the biased exponent of 1
inline constexpr int kBiasedUnit = kBiasedOne + 52;  // of the doubles whose last place is 1
inline constexpr std::uint64_t kFractionBits = (std::uint64_t{1} << 52) - 1;

// The decimals of the value text of magnitude < 1e16: 16 significant digits, 15 below 1.
[[gnu::always_inline]] inline int Decimals(double magnitude) {
  int integerDigits = 1;
  while (integerDigits < 16 && magnitude >= kPowersOfTen[integerDigits]) ++integerDigits;
  return 16 - integerDigits;
}

// The double that the value text reads back as, worked out in integers where the text lies within
// a few places of magnitude: nearly always. False where it does not; the proof that no text lies
// halfway between two doubles is in doc/numerics.md, "Reading back X's value text".
[[gnu::always_inline]] inline bool ReadBackNearby(double magnitude, double* number) {
  if (!(magnitude < 1e16)) return false;
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t scale = kIntegerPowersOfTen[Decimals(magnitude)];
  if (biased >= kBiasedUnit || bits == 0) [[unlikely]] {  // an integer of at most 16 digits: exact
    *number = magnitude;
    return true;
  }
  const int shift = kBiasedUnit - biased;  // 1075 for a subnormal, left to the division
  if (shift >= 64) return false;
  const std::uint64_t place = std::uint64_t{1} << shift;
  const std::uint64_t rest = (((bits & kFractionBits) | (kFractionBits + 1)) * scale) & (place - 1);
  const std::uint64_t twiceOffset = std::min(rest, place - rest) << 1;
  // Within half a place the text reads back as magnitude itself. Taken as a branch, so that the
  // evaluation goes on with magnitude at once, while the test is still on its way.
  if (twiceOffset <= scale) [[likely]] {
    *number = magnitude;
    return true;
  }
  if (place > 16 * scale) return false;  // more than eight places away: left to the division
  std::uint64_t places = 1;
  while (twiceOffset > (2 * places + 1) * scale) ++places;
  const std::uint64_t moved = rest >= place / 2 ? bits + places : bits - places;
  if ((moved >> 52) != (bits >> 52)) return false;  // out of the binade
  *number = std::bit_cast<double>(moved);
  return true;
}

// The texts ReadBackNearby leaves: by one division where that rounds once, else written and read.
bool ReadFarValueText(double magnitude, double* number);

// The number X's value text reads back as. Through a pointer: 32-bit x86 returns a double on the
// x87 unit, which a run in doubles alone leaves unguarded. False when memory runs out for the text.
[[gnu::always_inline]] inline bool ReadValueText(double magnitude, double* number) {
  return ReadBackNearby(magnitude, number) || ReadFarValueText(magnitude, number);
}

// The same for tests: throws std::bad_alloc where memory for the text runs out.
double ValueTextNumber(double magnitude);

}  // namespace kalvor::detail

#endif
