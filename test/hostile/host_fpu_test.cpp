// A host that unmasks the floating-point exceptions overflow, division by zero and invalid
// operation (as many Delphi and Visual Basic programs run): formulas that overflow, divide by
// zero, meet a domain check or produce a NaN must neither trap nor change the host's control
// words, nor leave an exception flag behind.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "exports_session.hpp"

#if defined(__x86_64__) || defined(__i386__)
#  include <xmmintrin.h>
#endif

namespace kalvor::test {
namespace {

constexpr int kTrapping = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");
constexpr double kSignallingNaN = std::numeric_limits<double>::signaling_NaN();

struct ControlWords {
  std::uint16_t x87 = 0;
  std::uint32_t mxcsr = 0;
  bool operator==(const ControlWords&) const = default;
};

ControlWords ReadControlWords() {
  ControlWords words;
#if defined(__x86_64__) || defined(__i386__)
  __asm__ volatile("fnstcw %0" : "=m"(words.x87));
  words.mxcsr = _mm_getcsr();
#endif
  return words;
}

// Unmasks the trapping exceptions for its lifetime. Nothing but library calls may run inside:
// even a comparison with a NaN in the test itself could trap.
class UnmaskedExceptions {
 public:
  UnmaskedExceptions() {
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(kTrapping);
  }
  ~UnmaskedExceptions() {
    fedisableexcept(kTrapping);
    std::feclearexcept(FE_ALL_EXCEPT);
  }
};

struct Call {
  const char* formula;
  double x, y, z;
  int error;
  double value;
};

// clang-format off
const Call kCalls[] = {
    {"exp(1000)", 0, 0, 0, 0, kInf},
    {"exp(x)", 1000, 0, 0, 0, kInf},
    {"(150!)*10^100", 0, 0, 0, 0, kInf},
    {"10^400", 0, 0, 0, 0, kInf},
    {"-e^1000", 0, 0, 0, 0, kInf},  // the sign belongs to the base
    {"x*x", 1e200, 0, 0, 0, kInf},
    {"y*z", 0, 1e300, -1e300, 0, -kInf},
    {"exp(1000)-exp(1000)", 0, 0, 0, 0, kNaN},
    {"tanh(12000)", 0, 0, 0, 0, kNaN},
    {"sin(1" "0000000000" "0000000000" "0000000000" "0000000000" "0000000000" "0000000000"
     "0000000000" "0000000000" "0000000000" "0000000000" "0000000000" "0000000000" "0000000000"
     "0000000000" "0000000000" "0000000000" "0000000000" "0000000000" "0000000000" "0000000000"
     "0000000000" "0000000000" "0000000000" "0000000000" "0000000000" "0000000000" "0000000000"
     "0000000000" "0000000000" "0000000000" "0000000000" "0000000000)", 0, 0, 0, 0, kNaN},
    {"1/0", 0, 0, 0, 22, 0},
    {"x/0", 0, 0, 0, 22, 0},
    {"0^-1", 0, 0, 0, 27, 0},
    {"0^0", 0, 0, 0, 27, 0},
    {"sqrt(-1)", 0, 0, 0, 28, 0},
    {"log(x)", 0, 0, 0, 30, 0},
    {"arcoth(1)", 0, 0, 0, 40, 0},
    {"arcosh(1)+ru(2.5)", 0, 0, 0, 0, 2},
    {"(-8)^(1/3)", 0, 0, 0, 0, 1},
    {"x", kNaN, 0, 0, 62, 0},
    {"x", -kInf, 0, 0, 62, 0},
    {"y+z", 0, kNaN, kInf, 62, 0},
    {"y+z", 0, kSignallingNaN, 1, 62, 0},
    {"x", kSignallingNaN, 0, 0, 62, 0},
    {"x", 1e308, 0, 0, 0, 1e308},
    {"x", std::numeric_limits<double>::max(), 0, 0, 0, kInf},  // its 16 digits lie above the range
    {"x*10", std::numeric_limits<double>::max(), 0, 0, 0, kInf},
    {"x", std::numeric_limits<double>::denorm_min(), 0, 0, 0, 0},
};
// clang-format on

struct Observed {
  int storeError = 0, calcError = 0;
  double value = 0;
  ControlWords afterStore, afterInsert, afterCalc;
  int flagsLeft = 0;
};

Observed RunCall(const Call& call) {
  Observed seen;
  std::string text = std::string(call.formula) + '\0';
  double x = call.x, y = call.y, z = call.z;
  klv_SetForm(1, text.data(), -2, nullptr);
  seen.afterStore = ReadControlWords();
  seen.storeError = klv_GetErrNr();
  klv_InsYZ(1, &y, &z);
  seen.afterInsert = ReadControlWords();
  klv_CalcForm(1, &x);
  seen.afterCalc = ReadControlWords();
  seen.calcError = klv_GetErrNr();
  seen.value = x;
  seen.flagsLeft = std::fetestexcept(kTrapping);
  return seen;
}

TEST_F(ExportsSession, HostWithUnmaskedExceptionsNeitherTrapsNorSeesAChange) {
  std::vector<Observed> observed;
  ControlWords host;
  {
    UnmaskedExceptions unmasked;
    host = ReadControlWords();
    for (const Call& call : kCalls) observed.push_back(RunCall(call));
  }
  ASSERT_NE(host, ReadControlWords()) << "the exceptions were not unmasked";
  for (std::size_t i = 0; i < observed.size(); ++i) {
    const Call& call = kCalls[i];
    const Observed& seen = observed[i];
    SCOPED_TRACE(call.formula);
    EXPECT_EQ(seen.storeError, 0);
    EXPECT_EQ(seen.calcError, call.error);
    EXPECT_TRUE(SameValue(call.value, seen.value, 1e-15));
    EXPECT_EQ(seen.afterStore, host);
    EXPECT_EQ(seen.afterInsert, host);
    EXPECT_EQ(seen.afterCalc, host);
    EXPECT_EQ(seen.flagsLeft, 0);
  }
}

}  // namespace
}  // namespace kalvor::test
