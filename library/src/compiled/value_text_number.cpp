#include "compiled/value_text_number.hpp"

#include <cfloat>
#include <new>

#include "platform/cpu.hpp"
#include "platform/fpu_guard.hpp"
#include "text/text_evaluator.hpp"
#include "text/value_text.hpp"

namespace kalvor::detail {
namespace {

// An integer up to 2^53 as a double, exactly. 32-bit x86 would convert a 64-bit integer on the
// x87 unit, which a run in doubles alone leaves unguarded; two 26-bit halves convert in SSE.
double ExactDouble(std::uint64_t integer) {
#ifdef KALVOR_CPU_X86_32
  const auto high = static_cast<std::int32_t>(integer >> 26), low = static_cast<std::int32_t>(integer & 0x3FFFFFF);
  return static_cast<double>(high) * 0x1p26 + static_cast<double>(low);
#else
  return static_cast<double>(integer);
#endif
}

struct Wide128 {
  std::uint64_t high, low;
};

Wide128 FullProduct(std::uint64_t a, std::uint64_t b) {
#ifdef __SIZEOF_INT128__
  __extension__ using Product = unsigned __int128;
  const Product product = static_cast<Product>(a) * b;  // one instruction
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
  const std::uint64_t mask = 0xFFFFFFFF;
  const std::uint64_t lowLow = (a & mask) * (b & mask), lowHigh = (a & mask) * (b >> 32),
                      highLow = (a >> 32) * (b & mask), highHigh = (a >> 32) * (b >> 32);
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & mask) + (highLow & mask);
  return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32), (middle << 32) | (lowLow & mask)};
#endif
}

// value / 2^shift (shift >= 1), rounded halves up; the result fits in 64 bits.
std::uint64_t ShiftRoundingUp(Wide128 value, int shift) {
  if (shift >= 128) return 0;
  const int half = shift - 1;
  const std::uint64_t roundUp = (half < 64 ? value.low >> half : value.high >> (half - 64)) & 1;
  std::uint64_t quotient;
  if (shift < 64) {
    quotient = (value.low >> shift) | (value.high << (64 - shift));
  } else {
    quotient = value.high >> (shift - 64);
  }
  return quotient + roundUp;
}

// The value texts of magnitudes below 10^16 that ReadBackNearby leaves, as one division of exact
// doubles that rounds once, as reading the text does (doc/numerics.md, "Reading back X's value text").
bool ReadBackByDivision(double magnitude, double* number) {
  if (!(magnitude < 1e16) || FLT_EVAL_METHOD != 0) return false;
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t mantissa = biased == 0 ? bits : (bits & kFractionBits) | (kFractionBits + 1);
  const int shift = biased == 0 ? kBiasedUnit - 1 : kBiasedUnit - biased;
  const int decimals = Decimals(magnitude);
  const Wide128 product = FullProduct(mantissa, kIntegerPowersOfTen[decimals]);
  *number = ExactDouble(ShiftRoundingUp(product, shift)) / kPowersOfTen[decimals];
  return true;
}

// The value text written and read, as the text evaluator reads it. False when memory runs out.
[[gnu::noinline, gnu::cold]] bool ReadWrittenValueText(double magnitude, double* number) {
  try {
    X87Guard guard;
    *number = ReadNumber(ValueText(magnitude));
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

// The rare value texts, out of the evaluation's way.
[[gnu::noinline]] bool ReadFarValueText(double magnitude, double* number) {
  return ReadBackByDivision(magnitude, number) || ReadWrittenValueText(magnitude, number);
}


double ValueTextNumber(double magnitude) {
  double number = 0.0;
  if (!ReadValueText(magnitude, &number)) throw std::bad_alloc();
  return number;
}

}  // namespace kalvor::detail
