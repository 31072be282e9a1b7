// Operators and functions at and beyond the edges of their domains.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine_fixture.hpp"
#include "platform/cpu.hpp"
#include "print_case.hpp"
#include "unmasked_host.hpp"

#ifdef KALVOR_CPU_X86
#  include <xmmintrin.h>
#endif

namespace kalvor::test {
namespace {

using test::PrintTo;

// The same digits of pi that normalisation writes into formula code.
constexpr double kPi = 3.141592653589793;

// One case: the text to evaluate, the value expected, the number GetErrNr must give (0 for none)
// and the allowed deviation.
struct Operation {
  const char* text;
  double value;
  int error;
  // Zero selects EXPECT_EQ, so an expected HUGE_VAL matches only +infinity.
  double tolerance;  // 0: exact
};

class OperationsTest : public EngineTest, public ::testing::WithParamInterface<Operation> {};

// Every case is evaluated with 1 as Eval's second argument. The text is streamed with each
// expectation, so a failure names its case.
TEST_P(OperationsTest, ComputesOrRefuses) {
  const Operation& op = GetParam();
  const double value = Eval(op.text, 1);
  EXPECT_EQ(engine.GetErrNr(), op.error) << op.text;
  // With a tolerance of exactly zero the comparison is exact; any other value uses EXPECT_NEAR
  // with that bound.
  if (op.tolerance == 0) {
    EXPECT_EQ(value, op.value) << op.text;
  } else {
    EXPECT_NEAR(value, op.value, op.tolerance) << op.text;
  }
}

// The error expectations show that 0^0 and 0^-1 report 27 while 0^2 does not. For the negative
// bases with fractional exponents, the expected values equal the base raised to the exponent
// rounded half to even: 2.5 gives 2 and so 4, 3.5 gives 4 and so 16, and 0.5 and 1/3 give 0 and so
// 1. exp(1000) serves as an infinite exponent. 1.5^65536 overflows to infinity with no error.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, OperationsTest,
    ::testing::Values(Operation{"7/0", 0, 22, 0}, Operation{"0/7", 0, 0, 0},
                      Operation{"0^0", 0, 27, 0}, Operation{"0^-1", 0, 27, 0},
                      Operation{"0^2", 0, 0, 0}, Operation{"-2^3", -8, 0, 0},
                      Operation{"(-8)^0.5", 1, 0, 0}, Operation{"(-8)^(1/3)", 1, 0, 0},
                      Operation{"(-2)^2.5", 4, 0, 0}, Operation{"(-2)^3.5", 16, 0, 0},
                      Operation{"2^0.5", std::sqrt(2.0), 0, 0}, Operation{"2^-2", 0.25, 0, 0},
                      Operation{"2^10", 1024, 0, 0}, Operation{"(-2)^-3", -0.125, 0, 0},
                      Operation{"1.5^65536", HUGE_VAL, 0, 0}, Operation{"0.5^70000", 0, 0, 0},
                      Operation{"(-1)^65537", -1, 0, 0}, Operation{"(-1)^65538", 1, 0, 0},
                      // An infinite exponent is not odd: a negative base gives what pow gives.
                      Operation{"(-2)^exp(1000)", HUGE_VAL, 0, 0}, Operation{"(-0.5)^exp(1000)", 0, 0, 0},
                      Operation{"(-2)^(0-exp(1000))", 0, 0, 0}, Operation{"(-0.5)^(0-exp(1000))", HUGE_VAL, 0, 0},
                      Operation{"(-1)^exp(1000)", 1, 0, 0}, Operation{"(-1)^(0-exp(1000))", 1, 0, 0},
                      Operation{"(0-exp(1000))^exp(1000)", HUGE_VAL, 0, 0},
                      Operation{"(0-exp(1000))^(0-exp(1000))", 0, 0, 0}, Operation{"0^exp(1000)", 0, 0, 0},
                      Operation{"0^(0-exp(1000))", 0, 27, 0}));

// 150! is near 5.7e262, so a 1e250 tolerance still checks the leading digits. 150.5 reports 26
// like 151, not 24 like 3.5. The negative cases report 24.
INSTANTIATE_TEST_SUITE_P(
    Factorial, OperationsTest,
    ::testing::Values(Operation{"(0!)", 1, 0, 0}, Operation{"(5!)", 120, 0, 0},
                      Operation{"(150!)", 5.7133839564458575e262, 0, 1e250},
                      Operation{"(150.5!)", 0, 26, 0}, Operation{"(151!)", 0, 26, 0},
                      Operation{"(3.5!)", 0, 24, 0}, Operation{"(-3!)", 0, 24, 0},
                      Operation{"((0-0.5)!)", 0, 24, 0}));

// The ru cases show rounding half to even, with -2.5 giving -2. The arc results are expected
// 3.2e-8 inside the exact endpoints, within 1e-8. Each domain error has its own number: 28 for
// sqrt, 30 for the logarithms, and 32 to 40 for the inverse functions. exp(1000) and (150!)*10^100
// overflow to infinity with no error.
INSTANTIATE_TEST_SUITE_P(
    Functions, OperationsTest,
    ::testing::Values(
        Operation{"(180\xB0)", kPi, 0, 0}, Operation{"sin((90\xB0))", 1, 0, 1e-16},
        Operation{"sqrt(0)", 0, 0, 0}, Operation{"sqrt(-1)", 0, 28, 0},
        Operation{"ru(2.5)", 2, 0, 0}, Operation{"ru(1.5)", 2, 0, 0}, Operation{"ru(3.5)", 4, 0, 0},
        Operation{"ru(-2.5)", -2, 0, 0}, Operation{"2*abs(-3)", 6, 0, 0},
        Operation{"arcsin(1)", kPi / 2 - 3.2e-8, 0, 1e-8}, Operation{"arcsin(1.0000001)", 0, 32, 0},
        Operation{"arcsin(-1)", -kPi / 2 + 3.2e-8, 0, 1e-8},
        Operation{"arccos(-1)", kPi - 3.2e-8, 0, 1e-8}, Operation{"arccos(1)", 3.2e-8, 0, 1e-8},
        Operation{"arccos(2)", 0, 34, 0}, Operation{"arcosh(1)", 0, 0, 0},
        Operation{"arcosh(0.99)", 0, 36, 0}, Operation{"artanh(1)", 0, 38, 0},
        Operation{"artanh(-1)", 0, 38, 0}, Operation{"artanh(0.5)", 0.5493061443340549, 0, 1e-15},
        Operation{"arcoth(1)", 0, 40, 0}, Operation{"arcoth(-1)", 0, 40, 0},
        Operation{"arcoth(2)", std::log(3.0) / 2, 0, 1e-16}, Operation{"log(0)", 0, 30, 0},
        Operation{"logb2(0)", 0, 30, 0}, Operation{"logb10(-1)", 0, 30, 0},
        Operation{"logb2(8)", 3, 0, 0}, Operation{"logb10(1000)", 3, 0, 0},
        Operation{"expb10(2)", 100, 0, 0}, Operation{"expb2(10)", 1024, 0, 0},
        Operation{"arccot(0)", kPi / 2, 0, 0}, Operation{"arctan(1)", kPi / 4, 0, 0},
        Operation{"sinh(1)", 1.1752011936438014, 0, 1e-15}, Operation{"cosh(0)", 1, 0, 0},
        Operation{"tanh(1)", 0.7615941559557649, 0, 1e-15},
        Operation{"arsinh(1)", 0.881373587019543, 0, 1e-15},
        Operation{"exp(1000)", HUGE_VAL, 0, 0}, Operation{"(150!)*10^100", HUGE_VAL, 0, 0}));

// -0.5 rounds half to even to zero, and the result must be -0.0, not +0.0.
TEST_F(EngineTest, RoundingHalfToEvenKeepsTheSignOfZero) {
  EXPECT_TRUE(std::signbit(Eval("ru(-0.5)")));
}

// The powers of a negative base that vanish are +0, as for its magnitude, and so is every value X
// takes through the compiled form.
TEST_F(EngineTest, NegativeBaseToAnInfinityIsPositive) {
  // These texts take the text evaluator's path.
  for (const char* text : {"(-0.5)^exp(1000)", "(-2)^(0-exp(1000))", "(-2)^exp(1000)", "(-1)^exp(1000)"}) {
    EXPECT_FALSE(std::signbit(Eval(text))) << text;
  }
  // Passing the base as X covers the same powers through the compiled form, including a huge base,
  // -1e300.
  for (const double x : {-0.5, -2.0, -1.0, -1e300}) {
    EXPECT_FALSE(std::signbit(Eval("x^exp(1000)", x))) << x;
    EXPECT_FALSE(std::signbit(Eval("x^(0-exp(1000))", x))) << x;
  }
}

#ifdef KALVOR_CPU_X86
// A host that unmasks floating-point exceptions (unmasked_host.hpp) gets neither a trap nor a
// changed environment from the engine. On x86 only: arm64 processors (and qemu) have no
// floating-point traps to unmask.
TEST_F(EngineTest, HostFloatingPointEnvironmentSurvivesOverflow) {
  // Api adapts the engine to the calls unmasked_host::Run makes; every call works on slot 1, and
  // Store passes -2 with no owner.
  struct Api {
    Engine& engine;
    void Store(char* text) { engine.SetForm(1, text, -2, nullptr); }
    int GetErrNr() { return engine.GetErrNr(); }
    void InsYZ(double* y, double* z) { engine.InsYZ(1, y, z); }
    void CalcForm(double* x) { engine.CalcForm(1, x); }
  } api{engine};
  // ADD_FAILURE keeps the loop going, so every host in kHosts is checked even after one reports a
  // fault.
  for (const unmasked_host::Host& host : unmasked_host::kHosts) {
    unmasked_host::Units inside;
    const std::vector<unmasked_host::Observed> observed = unmasked_host::Run(api, host, &inside);
    for (const std::string& fault : unmasked_host::Faults(host, inside, observed)) ADD_FAILURE() << fault;
  }
}
#endif

// ru(2.5), 1/3 and exp(0.1) would each round differently under FE_UPWARD, so equal results show
// that the engine computes in its own mode. The mode is restored before the comparison, so a
// failure cannot leave later tests rounding upward.
TEST_F(EngineTest, ResultsDoNotDependOnTheHostRoundingMode) {
  const double nearest = Eval("ru(2.5)+1/3+exp(0.1)");
  std::fesetround(FE_UPWARD);
  const double upward = Eval("ru(2.5)+1/3+exp(0.1)");
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(nearest, upward);
}

#if defined(KALVOR_CPU_X86) || defined(KALVOR_CPU_ARM64)
// The host's setting that flushes tiny results (and on x86 tiny operands) to zero, as some hosts
// set it for speed: MXCSR's FTZ and DAZ on x86, FPCR's FZ on arm64.
#  ifdef KALVOR_CPU_X86
constexpr std::uint64_t kFlushToZero = 0x8040;
// MXCSR is read into 64 bits so that both platforms share one signature.
std::uint64_t FlushControl() { return _mm_getcsr(); }
void SetFlushControl(std::uint64_t control) { _mm_setcsr(static_cast<unsigned>(control)); }
#  else
constexpr std::uint64_t kFlushToZero = std::uint64_t{1} << 24;
// The volatile asm with a memory clobber keeps this read of FPCR ordered against the surrounding
// code.
std::uint64_t FlushControl() {
  std::uint64_t control;
  __asm__ volatile("mrs %0, fpcr" : "=r"(control) : : "memory");
  return control;
}
void SetFlushControl(std::uint64_t control) { __asm__ volatile("msr fpcr, %0" : : "r"(control) : "memory"); }
#  endif

// Tiny values stay what they are under a host that flushes them, one X at a time and in a batch,
// and the host's setting comes back.
TEST_F(EngineTest, ResultsDoNotDependOnTheHostFlushingTinyValues) {
  // At X = 3 both terms are subnormal: 3*1e-310/3 is about 1e-310, and sqrt(3)*1e-308 is about
  // 1.73e-308, below the smallest normal double of about 2.2e-308. A flushing evaluation would
  // therefore change the result.
  const char* const kFormula = "x*10^(0-310)/3+sqrt(x)*10^(0-308)";
  std::vector<double> xs;
  // 100 X values, from 0.37 to 37.
  for (int i = 1; i <= 100; ++i) xs.push_back(i * 0.37);
  // The reference values are computed before flushing is switched on. Eval leaves the formula in
  // slot 1, which the later Calc and batch calls reuse.
  const double one = Eval(kFormula, 3);
  const Results batch = engine.CalcForm(1, xs);
  // The host setting is saved, and it is restored before any expectation, so a failing check
  // cannot leave flushing on for later tests.
  const std::uint64_t host = FlushControl();
  SetFlushControl(host | kFlushToZero);
  const double flushedOne = Calc(3);
  const Results flushedBatch = engine.CalcForm(1, xs);
  const std::uint64_t after = FlushControl();
  SetFlushControl(host);
  // The engine must hand back the host's own setting, flushing bits included, not a default.
  EXPECT_EQ(after, host | kFlushToZero);
  // A positive result shows the tiny terms survived under the host's default setting.
  EXPECT_GT(one, 0);
  EXPECT_EQ(flushedOne, one) << kFormula << " at X = 3";
  for (std::size_t i = 0; i < xs.size(); ++i) {
    EXPECT_EQ(flushedBatch.values[i], batch.values[i]) << kFormula << " at X = " << xs[i];
    // Flushing must not turn a tiny value into an error either.
    EXPECT_EQ(flushedBatch.errors[i], 0) << kFormula << " at X = " << xs[i];
  }
}
#endif

}  // namespace
}  // namespace kalvor::test
