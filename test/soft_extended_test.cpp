// The software extended format against the x87 unit, bit for bit: +, -, *, /, the square root,
// rounding to an integer (rint and fistp), fscale, fmod, comparisons and the conversions, over
// generated operands with denormals, the edges of the range, infinities, NaNs and halfway cases.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "extended_bits.hpp"
#include "platform/extended_format.hpp"

namespace kalvor {
namespace {

using detail::SoftExtended;
using test::Hex;
using test::SameBits;

// Cases that hold on every CPU: the rounding of halves, the edges, the default NaN.
TEST(SoftExtended, KnownValues) {
  const SoftExtended one = 1, three = 3;
  EXPECT_EQ(Hex(one / three), "3ffd:aaaaaaaaaaaaaaab");
  EXPECT_EQ(Hex(SoftExtended(2).SquareRoot()), "3fff:b504f333f9de6484");
  EXPECT_EQ(Hex(SoftExtended(0.0) / SoftExtended(0.0)), "ffff:c000000000000000");  // real indefinite
  EXPECT_EQ(Hex(SoftExtended::Infinity() - SoftExtended::Infinity()), "ffff:c000000000000000");
  EXPECT_EQ(Hex(SoftExtended(-1.0).SquareRoot()), "ffff:c000000000000000");
  // 1 + 2^-64 is a half: to even (1); 1 + 3 * 2^-64 rounds up to 1 + 2^-62.
  EXPECT_EQ(Hex(one + SoftExtended(0x1p-64)), "3fff:8000000000000000");
  EXPECT_EQ(Hex(one + SoftExtended(0x1.8p-63)), "3fff:8000000000000002");
  // The smallest denormal, halved: a half of it rounds to 0, three quarters to it.
  const SoftExtended tiny = SoftExtended::FromBits(0, 1);
  EXPECT_EQ(Hex(tiny / 2), "0000:0000000000000000");
  EXPECT_EQ(Hex(tiny * SoftExtended(0.75)), "0000:0000000000000001");
  EXPECT_EQ(Hex(SoftExtended::FromBits(0x7FFE, ~0ULL) * 2), "7fff:8000000000000000");
  EXPECT_EQ(SoftExtended(2.5).ToInteger(), 2);
  EXPECT_EQ(SoftExtended(-3.5).ToInteger(), -4);
  EXPECT_EQ(SoftExtended(0x1p63).ToInteger(), static_cast<long long>(0x8000000000000000));
  EXPECT_EQ(Hex(SoftExtended(-0.4).RoundToIntegral()), "8000:0000000000000000");
  EXPECT_EQ(static_cast<double>(SoftExtended(0x1p-1074) / 4 * 3), 0x1p-1074);  // three quarters of a double denormal
  EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(SoftExtended::DefaultNaN())), 0xFFF8000000000000);
}

#ifdef KALVOR_TEST_HAS_X87

using test::ToSoft;
using test::ToUnit;

// Operands of every kind: denormals, the edges of the range, values near 1 whose sums and products
// land on halves (few significant bits), infinities, zeros and NaNs with payloads.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : rng_(seed) {}

  long double Next() {
    std::uint64_t significand = rng_();
    int field = 0;
    switch (rng_() % 12) {
      case 0: significand >>= 1 + rng_() % 63; break;  // a denormal
      case 1: field = 1 + static_cast<int>(rng_() % 3); break;
      case 2: field = 0x7FFE - static_cast<int>(rng_() % 3); break;
      case 3: return rng_() & 1 ? -HUGE_VALL : HUGE_VALL;
      case 4: return rng_() & 1 ? 0.0L : -0.0L;
      case 5:  // few bits near 1: exact results and halves
        field = 16383 + static_cast<int>(rng_() % 7) - 3;
        significand &= ~((std::uint64_t{1} << (rng_() % 64)) - 1);
        break;
      case 6: field = 0x7FFF, significand |= std::uint64_t{3} << 62; break;  // a quiet NaN
      default:
        field = 16383 + static_cast<int>(rng_() % 200) - 100;
        if (rng_() & 1) significand &= ~((std::uint64_t{1} << (rng_() % 64)) - 1);
    }
    if (field != 0) significand |= SoftExtended::kIntegerBit;
    const auto sign = static_cast<std::uint16_t>(rng_() & 1 ? 0x8000 : 0);
    return ToUnit(SoftExtended::FromBits(static_cast<std::uint16_t>(sign | field), significand));
  }
  std::uint64_t Bits() { return rng_(); }

 private:
  std::mt19937_64 rng_;
};

struct Binary {
  const char* name;
  SoftExtended (*soft)(SoftExtended, SoftExtended);
  long double (*unit)(long double, long double);
};

long double Scale(long double x, long double n) {
  long double result;
  __asm__("fscale" : "=t"(result) : "0"(x), "u"(n));
  return result;
}

long long Fistp(long double x) {
  long long n;
  __asm__("fistpll %0" : "=m"(n) : "t"(x) : "st");
  return n;
}

constexpr int kCases = 200000;

TEST(SoftExtended, ArithmeticAgreesWithTheUnitBitForBit) {
  const Binary operations[] = {
      {"+", [](SoftExtended a, SoftExtended b) { return a + b; }, [](long double a, long double b) { return a + b; }},
      {"-", [](SoftExtended a, SoftExtended b) { return a - b; }, [](long double a, long double b) { return a - b; }},
      {"*", [](SoftExtended a, SoftExtended b) { return a * b; }, [](long double a, long double b) { return a * b; }},
      {"/", [](SoftExtended a, SoftExtended b) { return a / b; }, [](long double a, long double b) { return a / b; }},
      {"fmod", [](SoftExtended a, SoftExtended b) { return a.Remainder(b); }, [](long double a, long double b) { return std::fmod(a, b); }},
      {"sqrt", [](SoftExtended a, SoftExtended) { return a.SquareRoot(); }, [](long double a, long double) { return std::sqrt(a); }},
      {"rint", [](SoftExtended a, SoftExtended) { return a.RoundToIntegral(); }, [](long double a, long double) { return std::rint(a); }},
      {"fabs", [](SoftExtended a, SoftExtended) { return a.Magnitude(); }, [](long double a, long double) { return std::fabs(a); }},
  };
  for (const Binary& op : operations) {
    Operands operands(7);
    int failures = 0;
    for (int i = 0; i < kCases && failures < 5; ++i) {
      const long double a = operands.Next(), b = operands.Next();
      const SoftExtended soft = op.soft(ToSoft(a), ToSoft(b)), unit = ToSoft(op.unit(a, b));
      if (!SameBits(soft, unit)) {
        ++failures;
        ADD_FAILURE() << op.name << " of " << Hex(ToSoft(a)) << " and " << Hex(ToSoft(b)) << ": software " << Hex(soft)
                      << ", unit " << Hex(unit);
      }
    }
  }
}

// fscale by integers and halves (truncated) across the whole range, and by infinities.
TEST(SoftExtended, ScaleAgreesWithFscale) {
  Operands operands(8);
  for (int i = 0; i < kCases; ++i) {
    const long double x = operands.Next();
    long double n = static_cast<long double>(static_cast<long long>(operands.Bits() % 40000) - 20000);
    if (i % 3 == 0) n += n < 0 ? -0.5L : 0.5L;
    if (i % 1000 == 0) n = i % 2000 ? HUGE_VALL : -HUGE_VALL;
    const SoftExtended soft = ToSoft(x).Scale(ToSoft(n)), unit = ToSoft(Scale(x, n));
    ASSERT_TRUE(SameBits(soft, unit)) << Hex(ToSoft(x)) << " scaled by " << static_cast<double>(n) << ": software "
                                      << Hex(soft) << ", unit " << Hex(unit);
  }
}

TEST(SoftExtended, ComparisonsAndConversionsAgreeWithTheUnit) {
  Operands operands(9);
  for (int i = 0; i < kCases; ++i) {
    const long double a = operands.Next(), b = operands.Next();
    const SoftExtended x = ToSoft(a), y = ToSoft(b);
    ASSERT_EQ(x < y, a < b) << Hex(x) << " < " << Hex(y);
    ASSERT_EQ(x == y, a == b) << Hex(x) << " == " << Hex(y);
    ASSERT_EQ(x <= y, a <= b) << Hex(x) << " <= " << Hex(y);
    ASSERT_EQ(x > y, a > b) << Hex(x) << " > " << Hex(y);
    ASSERT_EQ(x >= y, a >= b) << Hex(x) << " >= " << Hex(y);
    const double unitDouble = static_cast<double>(a), softDouble = static_cast<double>(x);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(softDouble), std::bit_cast<std::uint64_t>(unitDouble))
        << Hex(x) << " as double: software " << softDouble << ", unit " << unitDouble;
    ASSERT_EQ(x.ToInteger(), Fistp(a)) << Hex(x) << " by fistp";
    const double d = std::bit_cast<double>(operands.Bits());
    ASSERT_TRUE(SameBits(SoftExtended(d), ToSoft(d))) << std::hexfloat << d << " loaded";
    const auto n = static_cast<long long>(operands.Bits()) >> (operands.Bits() % 64);
    ASSERT_TRUE(SameBits(SoftExtended(n), ToSoft(static_cast<long double>(n)))) << n << " loaded";
  }
}

// Two NaNs: the one with the larger significand, the positive one of equal significands.
TEST(SoftExtended, NaNsPassAsTheUnitPassesThem) {
  const long double plus = __builtin_nanl(""), minus = -__builtin_nanl(""), other = -__builtin_nanl("5");
  const long double values[] = {plus, minus, other, 1.0L, -HUGE_VALL};
  for (const long double a : values) {
    for (const long double b : values) {
      EXPECT_TRUE(SameBits(ToSoft(a) + ToSoft(b), ToSoft(a + b))) << Hex(ToSoft(a)) << " + " << Hex(ToSoft(b));
      EXPECT_TRUE(SameBits(ToSoft(a) - ToSoft(b), ToSoft(a - b))) << Hex(ToSoft(a)) << " - " << Hex(ToSoft(b));
      EXPECT_TRUE(SameBits(ToSoft(a) * ToSoft(b), ToSoft(a * b))) << Hex(ToSoft(a)) << " * " << Hex(ToSoft(b));
      EXPECT_TRUE(SameBits(ToSoft(a) / ToSoft(b), ToSoft(a / b))) << Hex(ToSoft(a)) << " / " << Hex(ToSoft(b));
    }
  }
}

// The constants, as the unit's long double literals give them.
TEST(SoftExtended, ConstantsHoldTheExtendedValues) {
  EXPECT_TRUE(SameBits(detail::ExtendedConstant<SoftExtended>("0x1.921fb54442d1846ap-1"), ToSoft(0x1.921fb54442d1846ap-1L)));
  EXPECT_TRUE(SameBits(detail::ExtendedConstant<SoftExtended>("0x1.203af9ee756159b2p-50"), ToSoft(1e-15L)));
  EXPECT_TRUE(SameBits(detail::ExtendedConstant<SoftExtended>("-0x1.1701b839a252049cp-88"), ToSoft(-0x1.1701b839a252049cp-88L)));
  EXPECT_EQ(detail::ExtendedConstant<long double>("0x1.203af9ee756159b2p-50"), 1e-15L);
}

#endif

}  // namespace
}  // namespace kalvor
