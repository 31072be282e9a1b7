// The double computations that stand in for the x87 unit: whatever they accept must be the very
// double the x87 unit stores, above all where rounding first to extended and then to double gives
// another double than rounding once. Those cases are frequent enough (about one in a thousand
// random operands) that random operands find hundreds of them.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "language/operators.hpp"
#include "numerics/math_like_x87.hpp"
#include "numerics/x87_arithmetic.hpp"
#include "platform/fpu_guard.hpp"
#include "numerics/double_rounding.hpp"

namespace kalvor::test {
namespace {

using detail::Wide;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
constexpr int kCases = 250000;
#else
constexpr int kCases = 1000000;
#endif

std::string Show(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// A double with a full mantissa of random bits, of magnitude 2^exponent and random sign.
double RandomDouble(std::mt19937_64& rng, int exponent) {
  const double mantissa = 1 + static_cast<double>(rng() >> 12) * 0x1p-52;
  return std::ldexp((rng() & 1) ? -mantissa : mantissa, exponent);
}

using Generator = std::function<double(std::mt19937_64&)>;
using InDoublesForm = std::function<bool(double, double, double*)>;

struct Operation {
  const char* name;
  InDoublesForm inDoubles;
  std::function<Wide(Wide, Wide)> onX87;
  std::function<double(double, double)> doublesAlone;  // without the test
  Generator left, right;
};

Generator Spread(int low, int high) {
  return [=](std::mt19937_64& rng) { return RandomDouble(rng, low + static_cast<int>(rng() % (high - low + 1))); };
}

Generator Positive(int low, int high) {
  return [spread = Spread(low, high)](std::mt19937_64& rng) { return std::fabs(spread(rng)); };
}

Wide PowerOf(Wide base, Wide n) { return detail::PowerBySquaring(base, static_cast<unsigned>(static_cast<double>(n))); }

InDoublesForm SmallPower(int n) {
  return [n](double a, double, double* result) { return detail::SmallPowerLikeX87<false>(a, n, result); };
}

// The same operations with fused multiply-add, compiled for processors that have it.
KALVOR_FMA_TARGET bool FusedProduct(double a, double b, double* r) { return detail::ProductLikeX87<true>(a, b, r); }
KALVOR_FMA_TARGET bool FusedQuotient(double a, double b, double* r) { return detail::QuotientLikeX87<true>(a, b, r); }
KALVOR_FMA_TARGET bool FusedSquareRoot(double, double b, double* r) { return detail::SquareRootLikeX87<true>(b, r); }
KALVOR_FMA_TARGET bool FusedPower(double a, int n, double* r) { return detail::SmallPowerLikeX87<true>(a, n, r); }

InDoublesForm FusedSmallPower(int n) {
  return [n](double a, double, double* result) { return FusedPower(a, n, result); };
}

KALVOR_FMA_TARGET bool FusedRadians(double a, double, double* r) { return detail::RadiansLikeX87<true>(a, r); }

// An operation's x87 path as its row of the operator table has it: the oracle is what the text
// evaluator computes, not a copy of it.
template <char letter>
Wide OnX87(Wide a, Wide b) {
  return detail::OperatorOf(letter)->onX87(a, b);
}
constexpr auto Radians = OnX87<'\xB0'>;

bool IsFused(const Operation& op) { return std::string(op.name).starts_with("fused"); }

// Zeros, the edges of the double range, powers of two and their neighbours.
const double kSpecial[] = {0.0, -0.0, 1.0, -1.0, 2.0, 0.5, 3.0, 0x1.fffffffffffffp-1, 0x1.0000000000001p0,
                           0x1p-960, 0x1p-1022, 0x1p-1074, 0x1p999, 0x1p1000, DBL_MAX, -DBL_MAX,
                           HUGE_VAL, -HUGE_VAL, NAN, 1e300, 1e-300, 0.1, -7.3};

class DoubleRoundingTest : public testing::TestWithParam<Operation> {
 protected:
  void SetUp() override {
    if (IsFused(GetParam()) && !detail::DetectFusedMultiplyAdd()) GTEST_SKIP() << "no fused multiply-add here";
  }

  // Checks one pair; true where the doubles alone would have given another double.
  bool Check(double a, double b) {
    const Operation& op = GetParam();
    const auto stored = static_cast<double>(op.onX87(a, b));
    double result = 0;
    if (op.inDoubles(a, b, &result)) {
      ++accepted_;
      EXPECT_TRUE(SameBits(result, stored)) << op.name << "(" << Show(a) << ", " << Show(b) << ") gave "
                                            << Show(result) << ", the x87 unit " << Show(stored);
    }
    return !SameBits(op.doublesAlone(a, b), stored);
  }

  detail::FpuGuard guard_;  // the x87 unit at its full precision, as in every evaluation
  int accepted_ = 0;
};

TEST_P(DoubleRoundingTest, AcceptsOnlyTheDoubleTheX87UnitStores) {
  std::mt19937_64 rng(20261213);
  int differing = 0;
  for (int i = 0; i < kCases && !HasFailure(); ++i) differing += Check(GetParam().left(rng), GetParam().right(rng));
  // The cases the test exists for did occur, and nearly every operand is computed in doubles.
  EXPECT_GT(differing, 20);
  EXPECT_GT(accepted_, kCases * 0.98);
}

TEST_P(DoubleRoundingTest, EdgesOfTheRangeAreLeftToTheX87UnitOrAgree) {
  for (const double a : kSpecial) {
    for (const double b : kSpecial) {
      const std::string name = GetParam().name;
      if (name.ends_with("quotient") && b == 0) continue;  // an error before any computation
      if (name.ends_with("square root") && !(b >= 0)) continue;
      Check(a, b);
    }
  }
}

// The degree sign's constants: the extended format's atan(1), and its 45th as a pair of doubles;
// the quarter turn of arccot and arccos as a pair.
TEST(DoubleRoundingConstants, QuarterTurnIsTheExtendedArcTangentOfOne) {
  detail::FpuGuard guard;
  const Wide quarterTurn = detail::kQuarterTurnExtended;
#if LDBL_MANT_DIG == 64
  EXPECT_EQ(detail::ExtendedConstant<long double>("0x1.921fb54442d1846ap-1"), std::atan(1.0L));
#endif
  EXPECT_EQ(detail::kRadiansPerDegree, static_cast<double>(quarterTurn / 45));
  EXPECT_EQ(detail::kRadiansPerDegreeRest,
            static_cast<double>((quarterTurn - 45 * static_cast<Wide>(detail::kRadiansPerDegree)) / 45));
  const detail::like_x87::Pair pair = detail::like_x87::kQuarterTurnPair;
  EXPECT_EQ(static_cast<Wide>(pair.high) + static_cast<Wide>(pair.low), 2 * quarterTurn);
}

// "ru" in doubles: halves to the even neighbour, the sign of zero results, the edge where doubles
// stop having fractions, and random halves and fractions of either sign.
TEST(DoubleRoundingRu, AsTheX87UnitRoundsToAnInteger) {
  detail::FpuGuard guard;
  std::mt19937_64 rng(12);
  std::vector<double> cases = {0.5,   1.5,   2.5,    -0.5,  -1.5,    -2.5,     0.4,       -0.4,      0.0,
                               -0.0,  0x1p-1074, -0x1p-1074, 0x1p51 + 0.5, 0x1p51 + 1.5, 0x1p52 - 0.5,
                               -(0x1p52 - 0.5), 0x1p52 - 1.5, 0x1p52, 0x1p53 + 2, 1e300, -DBL_MAX, HUGE_VAL, -HUGE_VAL};
  for (int i = 0; i < kCases / 10; ++i) {
    cases.push_back(std::ldexp(static_cast<double>(static_cast<std::int64_t>(rng() >> 10) - (std::int64_t{1} << 53)),
                               -static_cast<int>(rng() % 56)));
    cases.push_back(RandomDouble(rng, static_cast<int>(rng() % 70) - 10));
  }
  for (const double b : cases) {
    double result = 0;
    ASSERT_TRUE(detail::RoundHalfEvenLikeX87(b, &result)) << Show(b);
    EXPECT_TRUE(SameBits(result, static_cast<double>(detail::RoundHalfEven(b))))
        << "ru(" << Show(b) << ") gave " << Show(result);
  }
  double result = 0;
  EXPECT_FALSE(detail::RoundHalfEvenLikeX87(NAN, &result));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, DoubleRoundingTest,
    testing::Values(
        Operation{"sum", detail::SumLikeX87, OnX87<'+'>,
                  [](double a, double b) { return a + b; }, Spread(-3, 3), Spread(-60, 3)},
        Operation{"difference", detail::DifferenceLikeX87, OnX87<'-'>,
                  [](double a, double b) { return a - b; }, Spread(-3, 3), Spread(-60, 3)},
        Operation{"product", detail::ProductLikeX87<false>, OnX87<'*'>,
                  [](double a, double b) { return a * b; }, Spread(-40, 40), Spread(-40, 40)},
        Operation{"quotient", detail::QuotientLikeX87<false>, OnX87<'/'>,
                  [](double a, double b) { return a / b; }, Spread(-40, 40), Spread(-40, 40)},
        Operation{"square root", [](double, double b, double* r) { return detail::SquareRootLikeX87<false>(b, r); },
                  OnX87<'q'>, [](double, double b) { return std::sqrt(b); },
                  Spread(0, 0), Positive(-80, 80)},
        Operation{"square", SmallPower(2), [](Wide a, Wide) { return PowerOf(a, 2); },
                  [](double a, double) { return a * a; }, Spread(-100, 100), Spread(0, 0)},
        Operation{"cube", SmallPower(3), [](Wide a, Wide) { return PowerOf(a, 3); },
                  [](double a, double) { return a * a * a; }, Spread(-100, 100), Spread(0, 0)},
        Operation{"fourth power", SmallPower(4), [](Wide a, Wide) { return PowerOf(a, 4); },
                  [](double a, double) { return a * a * (a * a); }, Spread(-100, 100), Spread(0, 0)},
        Operation{"degrees", [](double a, double, double* r) { return detail::RadiansLikeX87<false>(a, r); },
                  Radians, [](double a, double) { return a * (std::numbers::pi / 180); }, Spread(-20, 20), Spread(0, 0)},
        Operation{"fused degrees", FusedRadians, Radians, [](double a, double) { return a * (std::numbers::pi / 180); },
                  Spread(-20, 20), Spread(0, 0)},
        Operation{"fused product", FusedProduct, OnX87<'*'>,
                  [](double a, double b) { return a * b; }, Spread(-40, 40), Spread(-40, 40)},
        Operation{"fused quotient", FusedQuotient, OnX87<'/'>,
                  [](double a, double b) { return a / b; }, Spread(-40, 40), Spread(-40, 40)},
        Operation{"fused square root", FusedSquareRoot, OnX87<'q'>,
                  [](double, double b) { return std::sqrt(b); }, Spread(0, 0), Positive(-80, 80)},
        Operation{"fused cube", FusedSmallPower(3), [](Wide a, Wide) { return PowerOf(a, 3); },
                  [](double a, double) { return a * a * a; }, Spread(-100, 100), Spread(0, 0)},
        Operation{"fused fourth power", FusedSmallPower(4), [](Wide a, Wide) { return PowerOf(a, 4); },
                  [](double a, double) { return a * a * (a * a); }, Spread(-100, 100), Spread(0, 0)}),
    [](const testing::TestParamInfo<Operation>& param) {
      std::string name = param.param.name;
      for (char& c : name) c = c == ' ' ? '_' : c;
      return name;
    });

}  // namespace
}  // namespace kalvor::test
