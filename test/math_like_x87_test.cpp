// The functions of the operator table computed with doubles: whatever they accept must be the very double the
// x87 path stores, above all where the x87 unit's extended result lies next to the midpoint of two
// doubles, so that its last bits decide. Random arguments over several ranges find thousands of
// those; the ranges also cover the edges of what the functions accept.
#include "numerics/math_like_x87.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "extended_bits.hpp"
#include "language/operators.hpp"
#include "numerics/x87_math.hpp"
#include "platform/fpu_guard.hpp"

namespace kalvor::test {
namespace {

using detail::x87::Wide;
using Rng = std::mt19937_64;
using Generator = std::function<double(Rng&)>;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
constexpr int kScale = 4;  // sanitized builds run a quarter of the cases
#else
constexpr int kScale = 1;
#endif
constexpr int kCasesPerRange = 250000 / kScale;

std::string Show(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// How many extended last places y lies from the midpoint between the two doubles around it; a
// large number outside the normal double range.
int PlacesFromMidpoint(Wide y) {
  if (!(detail::ext::fabs(y) >= DBL_MIN && detail::ext::fabs(y) <= DBL_MAX)) return INT_MAX;
  const std::uint64_t mantissa = test::SignificandOf(y);
  return std::abs(static_cast<int>(mantissa & 0x7FF) - 0x400);
}

// ---------------------------------------------------------------------------------------------
// Arguments.

double Uniform(Rng& rng, double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng); }

Generator Between(double low, double high) {
  return [=](Rng& rng) { return Uniform(rng, low, high); };
}

// A full random mantissa of magnitude 2^low .. 2^high, of either sign unless positive.
Generator Magnitudes(int low, int high, bool positive = false) {
  return [=](Rng& rng) {
    const double mantissa = 1 + static_cast<double>(rng() >> 12) * 0x1p-52;
    const double value = std::ldexp(mantissa, low + static_cast<int>(rng() % (high - low + 1)));
    return positive || (rng() & 1) ? value : -value;
  };
}

Generator Integers(long low, long high) {
  return [=](Rng& rng) { return static_cast<double>(std::uniform_int_distribution<long>(low, high)(rng)); };
}

// 0.1 * k: decimal fractions as formulas write them.
Generator Tenths(long low, long high) {
  return [=](Rng& rng) { return 0.1 * static_cast<double>(std::uniform_int_distribution<long>(low, high)(rng)); };
}

// centre(k) for a random integer k plus an offset of magnitude 2^-60 .. 2^-2, or a few last
// places of it either way.
Generator Around(std::function<double(long)> centre, long low, long high) {
  return [=](Rng& rng) {
    const double c = centre(std::uniform_int_distribution<long>(low, high)(rng));
    if (rng() & 1) return c + Magnitudes(-60, -2)(rng);
    double value = c;
    for (auto steps = rng() % 64; steps > 0; --steps) value = std::nextafter(value, rng() & 1 ? HUGE_VAL : -HUGE_VAL);
    return value;
  };
}

Generator PiMultiples(double fraction, long low, long high) {
  return Around([=](long k) { return static_cast<double>(k) * std::numbers::pi * fraction; }, low, high);
}

// 1 plus or minus a small amount, down to a last place.
Generator NearOne() {
  return [](Rng& rng) {
    const double offset = Magnitudes(-53, -1)(rng);
    return 1 + offset;
  };
}

// clang-format off
const double kSpecial[] = {
    0.0, -0.0, 1.0, -1.0, 2.0, 0.5, 0.1, -7.3, 0x1.fffffffffffffp-1, 0x1.0000000000001p0,  // ordinary
    1e-300, -1e-300, 0x1p-1022, 0x1p-1074, -0x1p-1074, 0x1p-960, 0x1p-500, 0x1p-30, 0x1p-27,  // small
    0x1p19, -0x1p19, 0x1p16, 0x1.fffffffffffffp15, 1e300, DBL_MAX, HUGE_VAL, -HUGE_VAL, NAN,  // large
    709.78, 709.79, -745.2, -745.1, 690, 700, -650, -700,  // exp's limits and the own ones
    std::numbers::pi, -std::numbers::pi, std::numbers::pi / 2, std::numbers::pi / 4, 2 * std::numbers::pi};
// clang-format on

// ---------------------------------------------------------------------------------------------

struct Function {
  const char* name;
  bool (*inDoubles)(double, double*);
  bool (*pair)(double, detail::like_x87::Pair*);  // the value before the test
  Wide (*onX87)(Wide);
  bool positiveOnly;              // the evaluator checks the domain first
  std::vector<Generator> ranges;  // every accepted result is checked
  Generator ordinary;             // nearly every result is accepted
  std::vector<double> exact;      // arguments whose results must be accepted
  // How much the x87 path's error and the pair's grow relative to the result (sinh near 0).
  double (*weight)(double) = [](double) { return 1.0; };
};

void PrintTo(const Function& f, std::ostream* out) { *out << f.name; }

// A fused form compiled for processors with fused multiply-add, as the library's runs take it:
// with the instruction, not the C library's fma (mingw's does not always round the product once).
template <auto form>
KALVOR_FMA_TARGET bool WithFusedMultiplyAdd(double b, double* result) {
  return form(b, result);
}
template <auto form>
KALVOR_FMA_TARGET bool PairWithFusedMultiplyAdd(double b, detail::like_x87::Pair* value) {
  return form(b, value);
}

class MathLikeX87Test : public testing::TestWithParam<Function> {
 protected:
  void SetUp() override {
    if (std::string_view(GetParam().name).ends_with("_fused") && !detail::DetectFusedMultiplyAdd()) {
      GTEST_SKIP() << "no fused multiply-add here";
    }
  }

  // Checks one argument; true where it was accepted.
  bool Check(double b) {
    const Function& f = GetParam();
    const Wide extended = f.onX87(b);
    const auto stored = static_cast<double>(extended);
    double result = 0;
    if (!f.inDoubles(b, &result)) return false;
    EXPECT_TRUE(SameBits(result, stored))
        << f.name << "(" << Show(b) << ") gave " << Show(result) << ", the x87 path " << Show(stored);
    return true;
  }

  detail::FpuGuard guard_;  // the x87 unit at its full precision, as in every evaluation
};

TEST_P(MathLikeX87Test, AcceptsOnlyTheDoubleTheX87PathStores) {
  Rng rng(20260214);
  for (const Generator& range : GetParam().ranges) {
    for (int i = 0; i < kCasesPerRange && !HasFailure(); ++i) Check(range(rng));
  }
}

TEST_P(MathLikeX87Test, OrdinaryArgumentsRarelyFallBack) {
  Rng rng(7);
  int accepted = 0;
  for (int i = 0; i < kCasesPerRange; ++i) accepted += Check(GetParam().ordinary(rng));
  EXPECT_GT(accepted, kCasesPerRange * 0.95);
}

// The pairs against the x87 path's extended results: both errors together stay below half of what
// the functions allow for, so that neither their own error nor the x87 unit's (on the processor
// the test runs on) comes near the allowance.
TEST_P(MathLikeX87Test, PairsStayCloseToTheExtendedResults) {
  Rng rng(3);
  Wide worst = 0;
  double worstArgument = 0;
  for (const Generator& range : GetParam().ranges) {
    for (int i = 0; i < kCasesPerRange / 2; ++i) {
      const double b = range(rng);
      detail::like_x87::Pair value{};
      if (!GetParam().pair(b, &value)) continue;
      const Wide extended = GetParam().onX87(b);
      // value.high - extended is exact: the two lie within a last place of a double.
      const Wide relative = detail::ext::fabs((value.high - extended + value.low) / extended) / GetParam().weight(b);
      if (relative > worst) worst = relative, worstArgument = b;
    }
  }
  EXPECT_LT(worst, detail::like_x87::kUncertainty / 2)
      << GetParam().name << "(" << Show(worstArgument) << "): " << static_cast<double>(worst) * 0x1p63
      << " * 2^-63";
}

// Where the extended result lies within a few of its last places of a midpoint between two
// doubles, its last bits decide the stored double, and no error allowance as wide as the
// functions' can tell them: those arguments must fall back.
TEST_P(MathLikeX87Test, ResultsNextToAMidpointFallBack) {
  constexpr int kNear = 4;
  Rng rng(11);
  int found = 0;
  for (const Generator& range : GetParam().ranges) {
    for (int i = 0; i < kCasesPerRange / 2; ++i) {
      const double b = range(rng);
      if (PlacesFromMidpoint(GetParam().onX87(b)) > kNear) continue;
      ++found;
      double result = 0;
      EXPECT_FALSE(GetParam().inDoubles(b, &result)) << GetParam().name << "(" << Show(b) << ") accepted";
    }
  }
  EXPECT_GT(found, 1000 / kScale);
}

TEST_P(MathLikeX87Test, SpecialArgumentsFallBackOrAgree) {
  for (double b : kSpecial) {
    if (GetParam().positiveOnly && !(b > 0)) continue;
    Check(b);
  }
  for (double b : GetParam().exact) EXPECT_TRUE(Check(b)) << GetParam().name << "(" << Show(b) << ") fell back";
}

Wide Sine(Wide x) { return detail::x87::Sine(x); }
Wide Cosine(Wide x) { return detail::x87::Cosine(x); }

// Arguments whose results lie next to the midpoint below 1, where the last places are half as
// wide as above: cos x = 1 - x^2/2 and e^x = 1 + x about 1 - 2^-54, and e^x about 1 + 2^-53.
Generator BelowOne() { return Between(0x1.6p-27, 0x1.76p-27); }

std::vector<Generator> TrigRanges() {
  return {Between(-100, 100),
          Magnitudes(-40, 0),
          Magnitudes(0, 17),
          PiMultiples(0.5, -100, 100),
          PiMultiples(0.25, -400, 400),
          PiMultiples(0.5, -42000, 42000),
          PiMultiples(1.0 / 256, -100000, 100000),
          PiMultiples(1.0 / 512, -100000, 100000),
          Integers(-100000, 100000),
          Tenths(-100000, 100000),
          Between(0x1.ffp15, 0x1.01p16),
          BelowOne(),
          // beyond 2^16 the doubles reduce with one more part, up to 2^20 as the x87 path does
          Magnitudes(16, 19),
          Between(-1e6, 1e6),
          Integers(-1000000, 1000000),
          PiMultiples(0.5, -660000, 660000),
          PiMultiples(1.0 / 256, -84000000, 84000000),
          Between(0x1.ffp18, 0x1.01p19),
          Between(0x1.ffp19, 0x1.01p20)};
}

// A function's x87 path as its row of the operator table has it: the oracle is what the text
// evaluator computes, not a copy of it.
template <char letter>
Wide OnX87(Wide x) {
  return detail::OperatorOf(letter)->onX87(0, x);
}
constexpr auto Exp = OnX87<'e'>;
constexpr auto NaturalLog = OnX87<'l'>;

std::vector<Generator> ExpRanges() {
  return {Between(-20, 20),
          Between(-760, 760),
          Magnitudes(-60, 0),
          Integers(-750, 750),
          Tenths(-7500, 7500),
          Between(-655, -645),
          Between(685, 695),
          Between(705, 712),
          Between(-0x1.1p-54, -0x1.ep-55),
          Between(0x1.ep-54, 0x1.1p-53),
          Around([](long k) { return static_cast<double>(k) * std::numbers::ln2; }, -900, 900)};
}

constexpr auto HyperbolicSine = OnX87<'u'>;
constexpr auto HyperbolicCosine = OnX87<'v'>;
constexpr auto HyperbolicTangent = OnX87<'w'>;
double Cotanh(double x) { return std::fabs(1 / std::tanh(x)); }
double CotanhAndOne(double x) { return Cotanh(x) + 1; }

// Beyond what exp takes, near 0, and where e^-b stops counting against e^b.
std::vector<Generator> HyperbolicRanges() {
  std::vector<Generator> ranges = ExpRanges();
  ranges.push_back(Between(-1, 1));
  ranges.push_back(Between(-40, 40));
  ranges.push_back(Magnitudes(-30, -1));
  return ranges;
}

std::vector<Generator> LogRanges() {
  return {Between(0, 100),
          Magnitudes(-1022, 1023, true),
          NearOne(),
          Integers(1, 10000000),
          Magnitudes(-1074, -1023, true),
          Tenths(1, 100000),
          Around([](long k) { return std::ldexp(1.0, static_cast<int>(k)); }, -1000, 1000)};
}

constexpr auto ArcTangent = OnX87<'a'>;
constexpr auto ArcCotangent = OnX87<'o'>;
constexpr auto ArcSine = OnX87<'b'>;
constexpr auto ArcCosine = OnX87<'d'>;

// The pairs of arccot and arccos before the test, and how much the errors of atan and asin weigh
// in them, where the two cancel.
template <bool fused>
bool ArcCotangentOf(double b, detail::like_x87::Pair* value) {
  if (!detail::like_x87::ArcTangentOf<fused>(b, value)) return false;
  *value = detail::like_x87::Minus(detail::like_x87::kQuarterTurnPair, *value);
  return true;
}
template <bool fused>
bool ArcCosineOf(double b, detail::like_x87::Pair* value) {
  double magnitudeOfA;
  return detail::like_x87::ArcCosineOf<fused>(b, value, &magnitudeOfA);
}
double ArcCotangentWeight(double x) { return std::fabs(std::atan(x) / (std::numbers::pi / 2 - std::atan(x))) + 1; }
double ArcCosineWeight(double x) { return std::fabs(std::asin(x) / std::acos(x)) + 1; }

// Below, across and far beyond 1, where atan x turns into pi/2 - atan(1/x); the edges of the
// table's steps j/64 and of their reciprocals; where atan x rounds to x.
std::vector<Generator> ArcTangentRanges() {
  return {Between(-10, 10),
          Magnitudes(-40, 0),
          Magnitudes(0, 60),
          Magnitudes(-1000, 1000),
          NearOne(),
          Integers(-100000, 100000),
          Tenths(-1000, 1000),
          Around([](long k) { return (static_cast<double>(k) + 0.5) / 64; }, -64, 63),
          Around([](long k) { return 64 / (static_cast<double>(k) + 0.5); }, -64, 63),
          Between(0x1.4p-27, 0x1.cp-26)};
}

// 1 minus a small amount, down to a last place, of either sign.
Generator InsideOne() {
  return [](Rng& rng) {
    const double value = 1 - Magnitudes(-53, -2, true)(rng);
    return rng() & 1 ? value : -value;
  };
}

// Near 1, where 1 - b^2 cancels; across sqrt(1/2), where the extended square's rounding starts to
// count; the edges of the arctangent's steps of b / sqrt(1 - b^2).
std::vector<Generator> ArcSineRanges() {
  return {Between(-1, 1),
          Magnitudes(-40, -1),
          InsideOne(),
          Tenths(-10, 10),
          Around([](long k) { return static_cast<double>(k) * std::numbers::sqrt2 / 2; }, -1, 1),
          Around([](long k) {
            const double u = (static_cast<double>(k) + 0.5) / 64;
            return u / std::sqrt(1 + u * u);
          }, -64, 63),
          Between(0x1.4p-27, 0x1.cp-26)};
}

constexpr auto AreaSine = OnX87<'h'>;
constexpr auto AreaCosine = OnX87<'i'>;
constexpr auto AreaTangent = OnX87<'j'>;
constexpr auto AreaCotangent = OnX87<'k'>;

// Where b + sqrt(b^2 + 1) cancels (large negative b; from about -11 down the first try without the
// extended roundings gives up, from about -2^9 down the logarithm waits for the rounded sum), across
// 2^20, beyond which the first try is not made, where the results come near the least
// covered (2^-20), near 1 where arcosh, artanh and arcoth have their edges, and across 2^-11, below
// which 1 + b and 1 - b need rounding to the extended format, and across 2^26.5, above which b^2 - 1
// does; each range also crosses the domain's edge, where the x87 path's NaNs must fall back.
std::vector<Generator> AreaSineRanges() {
  return {Between(-10, 10), Magnitudes(-30, 40), Magnitudes(-22, -18), Integers(-100000, 100000), Tenths(-1000, 1000),
          Between(-3000, -300), Between(-20, -5), Between(0x1.fp19, 0x1.1p20)};
}
std::vector<Generator> AreaCosineRanges() {
  return {Between(0.9, 10), Magnitudes(0, 40, true), NearOne(), Integers(1, 100000), Tenths(10, 10000),
          Between(1, 1 + 0x1p-38), Between(0x1.6ap26, 0x1.6bp26)};
}
std::vector<Generator> AreaTangentRanges() {
  return {Between(-1, 1), Magnitudes(-30, -1), InsideOne(), Tenths(-10, 10), Magnitudes(-22, -18), Magnitudes(-12, -11)};
}
std::vector<Generator> AreaCotangentRanges() {
  return {Between(-10, 10), Magnitudes(0, 30), NearOne(), Integers(-100000, 100000), Magnitudes(18, 22),
          Tenths(-1000, 1000)};
}

constexpr auto Tangent = OnX87<'t'>;
constexpr auto Log2 = OnX87<'m'>;
constexpr auto Log10 = OnX87<'n'>;
constexpr auto Exp2 = OnX87<'f'>;
constexpr auto Exp10 = OnX87<'g'>;

// Across the limits where the results would leave exp's range, and the edges of the steps of 1/64.
std::vector<Generator> Exp2Ranges() {
  return {Between(-20, 20),
          Between(-1100, 1100),
          Magnitudes(-60, 0),
          Integers(-1100, 1100),
          Tenths(-11000, 11000),
          Between(-940, -935),
          Between(990, 1000),
          Around([](long k) { return (static_cast<double>(k) + 0.5) / 64; }, -64000, 64000)};
}

std::vector<Generator> Exp10Ranges() {
  return {Between(-20, 20),
          Between(-320, 320),
          Magnitudes(-60, 0),
          Integers(-320, 320),
          Tenths(-3200, 3200),
          Between(-285, -280),
          Between(297, 302),
          Around([](long k) { return (static_cast<double>(k) + 0.5) / 64 / std::numbers::ln10 * std::numbers::ln2; },
                 -19000, 19000)};
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Functions, MathLikeX87Test,
    testing::Values(
        Function{"sine", detail::SineLikeX87, detail::like_x87::SineOf, Sine, false, TrigRanges(),
                 Between(-100, 100), {0.0, -0.0}},
        Function{"cosine", detail::CosineLikeX87, detail::like_x87::CosineOf, Cosine, false, TrigRanges(),
                 Between(-100, 100), {0.0, -0.0}},
        Function{"exp", detail::ExpLikeX87, detail::like_x87::ExpOf, Exp, false, ExpRanges(),
                 Between(-100, 100), {0.0, -0.0}},
        Function{"ln", detail::NaturalLogLikeX87, detail::like_x87::NaturalLogOf, NaturalLog, true, LogRanges(),
                 Between(0, 100), {1.0}},
        // The forms with fused multiply-add, which runs take on processors that have it, compiled
        // for them as the library compiles them.
        Function{"sine_fused", WithFusedMultiplyAdd<detail::SineLikeX87<true>>, PairWithFusedMultiplyAdd<detail::like_x87::SineOf<true>>, Sine, false, TrigRanges(),
                 Between(-100, 100), {0.0, -0.0}},
        Function{"cosine_fused", WithFusedMultiplyAdd<detail::CosineLikeX87<true>>, PairWithFusedMultiplyAdd<detail::like_x87::CosineOf<true>>, Cosine, false,
                 TrigRanges(), Between(-100, 100), {0.0, -0.0}},
        Function{"exp_fused", WithFusedMultiplyAdd<detail::ExpLikeX87<true>>, PairWithFusedMultiplyAdd<detail::like_x87::ExpOf<true>>, Exp, false, ExpRanges(),
                 Between(-100, 100), {0.0, -0.0}},
        Function{"ln_fused", WithFusedMultiplyAdd<detail::NaturalLogLikeX87<true>>, PairWithFusedMultiplyAdd<detail::like_x87::NaturalLogOf<true>>, NaturalLog, true,
                 LogRanges(), Between(0, 100), {1.0}},
        Function{"sinh", detail::SinhLikeX87, detail::like_x87::SinhOf, HyperbolicSine, false, HyperbolicRanges(),
                 Between(-100, 100), {0.0, -0.0}, Cotanh},
        Function{"cosh", detail::CoshLikeX87, detail::like_x87::CoshOf, HyperbolicCosine, false, HyperbolicRanges(),
                 Between(-100, 100), {0.0, -0.0}},
        Function{"sinh_fused", WithFusedMultiplyAdd<detail::SinhLikeX87<true>>, PairWithFusedMultiplyAdd<detail::like_x87::SinhOf<true>>, HyperbolicSine, false,
                 HyperbolicRanges(), Between(-100, 100), {0.0, -0.0}, Cotanh},
        Function{"cosh_fused", WithFusedMultiplyAdd<detail::CoshLikeX87<true>>, PairWithFusedMultiplyAdd<detail::like_x87::CoshOf<true>>, HyperbolicCosine, false,
                 HyperbolicRanges(), Between(-100, 100), {0.0, -0.0}},
        Function{"tanh", detail::TanhLikeX87, detail::like_x87::TanhOf, HyperbolicTangent, false, HyperbolicRanges(),
                 Between(-100, 100), {0.0, -0.0}, CotanhAndOne},
        Function{"tanh_fused", WithFusedMultiplyAdd<detail::TanhLikeX87<true>>, PairWithFusedMultiplyAdd<detail::like_x87::TanhOf<true>>, HyperbolicTangent, false,
                 HyperbolicRanges(), Between(-100, 100), {0.0, -0.0}, CotanhAndOne},
        Function{"arctan", detail::ArcTangentLikeX87, detail::like_x87::ArcTangentOf, ArcTangent, false,
                 ArcTangentRanges(), Between(-100, 100), {0.0, -0.0}},
        Function{"arctan_fused", WithFusedMultiplyAdd<detail::ArcTangentLikeX87<true>>, PairWithFusedMultiplyAdd<detail::like_x87::ArcTangentOf<true>>, ArcTangent,
                 false, ArcTangentRanges(), Between(-100, 100), {0.0, -0.0}},
        Function{"arccot", detail::ArcCotangentLikeX87, ArcCotangentOf<false>, ArcCotangent, false,
                 ArcTangentRanges(), Between(-10, 3), {0.0, -0.0}, ArcCotangentWeight},
        Function{"arccot_fused", WithFusedMultiplyAdd<detail::ArcCotangentLikeX87<true>>, PairWithFusedMultiplyAdd<ArcCotangentOf<true>>, ArcCotangent, false,
                 ArcTangentRanges(), Between(-10, 3), {0.0, -0.0}, ArcCotangentWeight},
        Function{"arcsine", detail::ArcSineLikeX87, detail::like_x87::ArcSineOf, ArcSine, false, ArcSineRanges(),
                 Between(-1, 1), {0.0, -0.0}},
        Function{"arcsine_fused", WithFusedMultiplyAdd<detail::ArcSineLikeX87<true>>, PairWithFusedMultiplyAdd<detail::like_x87::ArcSineOf<true>>, ArcSine, false,
                 ArcSineRanges(), Between(-1, 1), {0.0, -0.0}},
        Function{"arccosine", detail::ArcCosineLikeX87, ArcCosineOf<false>, ArcCosine, false, ArcSineRanges(),
                 Between(-1, 0.9), {0.0, -0.0}, ArcCosineWeight},
        Function{"arccosine_fused", WithFusedMultiplyAdd<detail::ArcCosineLikeX87<true>>, PairWithFusedMultiplyAdd<ArcCosineOf<true>>, ArcCosine, false,
                 ArcSineRanges(), Between(-1, 0.9), {0.0, -0.0}, ArcCosineWeight},
        Function{"arsinh", detail::AreaSineLikeX87, detail::like_x87::AreaSineOf, AreaSine, false, AreaSineRanges(),
                 Between(-100, 100), {0.0, -0.0}},
        Function{"arsinh_fused", WithFusedMultiplyAdd<detail::AreaSineLikeX87<true>>, PairWithFusedMultiplyAdd<detail::like_x87::AreaSineOf<true>>, AreaSine, false,
                 AreaSineRanges(), Between(-100, 100), {0.0, -0.0}},
        Function{"arcosh", detail::AreaCosineLikeX87, detail::like_x87::AreaCosineOf, AreaCosine, true,
                 AreaCosineRanges(), Between(1, 100), {}},
        Function{"arcosh_fused", WithFusedMultiplyAdd<detail::AreaCosineLikeX87<true>>, PairWithFusedMultiplyAdd<detail::like_x87::AreaCosineOf<true>>, AreaCosine,
                 true, AreaCosineRanges(), Between(1, 100), {}},
        Function{"artanh", detail::AreaTangentLikeX87, detail::like_x87::AreaTangentOf, AreaTangent, false,
                 AreaTangentRanges(), Between(-1, 1), {0.0, -0.0}},
        Function{"artanh_fused", WithFusedMultiplyAdd<detail::AreaTangentLikeX87<true>>, PairWithFusedMultiplyAdd<detail::like_x87::AreaTangentOf<true>>, AreaTangent,
                 false, AreaTangentRanges(), Between(-1, 1), {0.0, -0.0}},
        Function{"arcoth", detail::AreaCotangentLikeX87, detail::like_x87::AreaCotangentOf, AreaCotangent, false,
                 AreaCotangentRanges(), Between(1, 100), {}},
        Function{"arcoth_fused", WithFusedMultiplyAdd<detail::AreaCotangentLikeX87<true>>, PairWithFusedMultiplyAdd<detail::like_x87::AreaCotangentOf<true>>,
                 AreaCotangent, false, AreaCotangentRanges(), Between(1, 100), {}},
        Function{"tangent", detail::TangentLikeX87, detail::like_x87::TangentOf, Tangent, false, TrigRanges(),
                 Between(-100, 100), {0.0, -0.0}},
        Function{"tangent_fused", WithFusedMultiplyAdd<detail::TangentLikeX87<true>>, PairWithFusedMultiplyAdd<detail::like_x87::TangentOf<true>>, Tangent, false,
                 TrigRanges(), Between(-100, 100), {0.0, -0.0}},
        Function{"logb2", detail::Log2LikeX87, detail::like_x87::Log2Of, Log2, true, LogRanges(), Between(0, 100),
                 {1.0, 2.0, 0.5, 1024.0, 0x1p-1000}},
        Function{"logb2_fused", WithFusedMultiplyAdd<detail::Log2LikeX87<true>>, PairWithFusedMultiplyAdd<detail::like_x87::Log2Of<true>>, Log2, true, LogRanges(),
                 Between(0, 100), {1.0, 2.0, 0.5, 1024.0, 0x1p-1000}},
        Function{"logb10", detail::Log10LikeX87, detail::like_x87::Log10Of, Log10, true, LogRanges(), Between(0, 100),
                 {1.0, 10.0, 1000.0, 1e22}},
        Function{"logb10_fused", WithFusedMultiplyAdd<detail::Log10LikeX87<true>>, PairWithFusedMultiplyAdd<detail::like_x87::Log10Of<true>>, Log10, true, LogRanges(),
                 Between(0, 100), {1.0, 10.0, 1000.0, 1e22}},
        Function{"expb2", detail::Exp2LikeX87, detail::like_x87::Exp2Of, Exp2, false, Exp2Ranges(), Between(-100, 100),
                 {0.0, -0.0, 1.0, -3.0, 10.0, 0.5}},
        Function{"expb2_fused", WithFusedMultiplyAdd<detail::Exp2LikeX87<true>>, PairWithFusedMultiplyAdd<detail::like_x87::Exp2Of<true>>, Exp2, false, Exp2Ranges(),
                 Between(-100, 100), {0.0, -0.0, 1.0, -3.0, 10.0, 0.5}},
        Function{"expb10", detail::Exp10LikeX87, detail::like_x87::Exp10Of, Exp10, false, Exp10Ranges(),
                 Between(-100, 100), {0.0, -0.0, 1.0, 2.0, 22.0}},
        Function{"expb10_fused", WithFusedMultiplyAdd<detail::Exp10LikeX87<true>>, PairWithFusedMultiplyAdd<detail::like_x87::Exp10Of<true>>, Exp10, false,
                 Exp10Ranges(), Between(-100, 100), {0.0, -0.0, 1.0, 2.0, 22.0}}),
    [](const testing::TestParamInfo<Function>& param) { return std::string(param.param.name); });
// clang-format on

}  // namespace
}  // namespace kalvor::test
