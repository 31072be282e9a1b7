// A host that unmasks the floating-point exceptions overflow, division by zero and invalid
// operation (as Delphi programs do by default, and many Visual Basic ones), also with rounding
// upward: formulas that overflow, divide by zero, meet a domain check or produce a NaN must
// neither trap nor change the host's control words, nor leave an exception flag behind. One list
// of calls for every host: the engine (operations_test), the shared library's exports
// (hostile_test) and Kalvor.DLL under Wine (dll_host). No GoogleTest here: the DLL host has none.
#ifndef KALVOR_TEST_UNMASKED_HOST_HPP
#define KALVOR_TEST_UNMASKED_HOST_HPP

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#if defined(__i386__) || defined(__x86_64__)
#  include <xmmintrin.h>
#else
#  include <cfenv>
#endif

namespace kalvor::test::unmasked_host {

struct Call {
  const char* formula;
  double x, y, z;
  int error;     // of the evaluation; every formula is accepted
  double value;  // NaN: any NaN
};

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kSignallingNaN = std::numeric_limits<double>::signaling_NaN();

// clang-format off
inline constexpr Call kCalls[] = {
    {"exp(1000)", 0, 0, 0, 0, kInf},
    {"exp(x)", 1000, 0, 0, 0, kInf},
    {"(150!)*10^100", 0, 0, 0, 0, kInf},
    {"10^400", 0, 0, 0, 0, kInf},
    {"-e^1000", 0, 0, 0, 0, kInf},  // the sign belongs to the base
    {"x*x", 1e200, 0, 0, 0, kInf},
    {"y*z", 0, 1e300, -1e300, 0, -kInf},
    {"exp(1000)-exp(1000)", 0, 0, 0, 0, kNaN},
    {"10^400/10^400", 0, 0, 0, 0, kNaN},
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
    {"log(0)", 0, 0, 0, 30, 0},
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

// The host's settings: the three exceptions unmasked in every unit, rounding to nearest (Delphi's
// default control word 0x1372) or upward.
struct Host {
  const char* name;
  bool upward;
};
inline constexpr Host kHosts[] = {{"exceptions unmasked", false}, {"exceptions unmasked, rounding upward", true}};

#if defined(__i386__) || defined(__x86_64__)
// The host's x87 control word and SSE control and status register.
inline constexpr std::uint16_t X87Word(const Host& host) {
  return static_cast<std::uint16_t>(0x1372u | (host.upward ? 0x0800u : 0u));
}
inline constexpr std::uint32_t SseWord(const Host& host) {
  return (0x1F80u & ~(0x0080u | 0x0200u | 0x0400u)) | (host.upward ? 0x4000u : 0u);
}
#endif

// The control words and the exception flags of the floating-point units.
struct Units {
  std::uint32_t x87Control = 0, sseControl = 0;  // elsewhere: the enabled traps and the rounding mode
  std::uint32_t flags = 0;                       // x87 status and SSE flags, one byte each
  bool operator==(const Units&) const = default;
};

inline Units Read() {
  Units units;
#if defined(__i386__) || defined(__x86_64__)
  std::uint16_t control = 0, status = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  __asm__ volatile("fnstsw %0" : "=m"(status));
  const std::uint32_t mxcsr = _mm_getcsr();
  units.x87Control = control;
  units.sseControl = mxcsr & ~0x3Fu;
  units.flags = (status & 0x3Fu) | (mxcsr & 0x3Fu) << 8;
#else
#  if defined(__GLIBC__)
  units.x87Control = static_cast<std::uint32_t>(fegetexcept());
#  endif
  units.sseControl = static_cast<std::uint32_t>(std::fegetround());
  units.flags = static_cast<std::uint32_t>(std::fetestexcept(FE_ALL_EXCEPT));
#endif
  return units;
}

inline std::string Show(const Units& units) {
  char text[96];
  std::snprintf(text, sizeof text, "control words 0x%04x and 0x%08x, flags 0x%04x", units.x87Control,
                units.sseControl, units.flags);
  return text;
}

// Sets the host's words for its lifetime, with no flag raised. Nothing but library calls may run
// inside: even a comparison with a NaN in the test itself could trap.
class Unmasked {
 public:
  explicit Unmasked(const Host& host) : saved_(Read()) {
#if defined(__i386__) || defined(__x86_64__)
    const std::uint16_t x87 = X87Word(host);
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(x87));
    _mm_setcsr(SseWord(host));
#else
    std::feclearexcept(FE_ALL_EXCEPT);
#  if defined(__GLIBC__)
    feenableexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
#  endif
    std::fesetround(host.upward ? FE_UPWARD : FE_TONEAREST);
#endif
  }
  ~Unmasked() {
#if defined(__i386__) || defined(__x86_64__)
    const auto x87 = static_cast<std::uint16_t>(saved_.x87Control);
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(x87));
    _mm_setcsr(saved_.sseControl);
#else
#  if defined(__GLIBC__)
    fedisableexcept(FE_ALL_EXCEPT);
    feenableexcept(static_cast<int>(saved_.x87Control));
#  endif
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(static_cast<int>(saved_.sseControl));
#endif
  }
  Unmasked(const Unmasked&) = delete;
  Unmasked& operator=(const Unmasked&) = delete;

 private:
  Units saved_;
};

// What one call did, read after each step of it.
struct Observed {
  double x = 0, y = 0, z = 0;  // in: the call's values; out: what the library left in them
  int storeError = -1, calcError = -1;
  Units afterStore, afterInsert, afterCalc;
};

// Runs every call under the host's words. `library` stores a formula (SetForm, returning nothing),
// reads the error, inserts Y and Z and evaluates slot 1: Store(char*), GetErrNr(), InsYZ(double*,
// double*), CalcForm(double*). `inside` receives the units as the host set them.
template <class Library>
std::vector<Observed> Run(Library& library, const Host& host, Units* inside) {
  std::vector<Observed> observed(std::size(kCalls));
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < std::size(kCalls); ++i) {
    observed[i].x = kCalls[i].x;
    observed[i].y = kCalls[i].y;
    observed[i].z = kCalls[i].z;
    texts.emplace_back(kCalls[i].formula);
  }
  Unmasked unmasked(host);
  *inside = Read();
  for (std::size_t i = 0; i < observed.size(); ++i) {
    Observed& seen = observed[i];
    library.Store(texts[i].data());
    seen.afterStore = Read();
    seen.storeError = library.GetErrNr();
    library.InsYZ(&seen.y, &seen.z);
    seen.afterInsert = Read();
    library.CalcForm(&seen.x);
    seen.afterCalc = Read();
    seen.calcError = library.GetErrNr();
  }
  return observed;
}

inline bool SameValue(double expected, double actual) {
  if (std::isnan(expected)) return std::isnan(actual);
  if (std::isinf(expected) || expected == 0) return expected == actual;
  return std::fabs(expected - actual) <= 1e-15 * std::fabs(expected);
}

// Every broken promise of the runs under one host, each naming the call, the host and what came
// instead; none when all is well.
inline std::vector<std::string> Faults(const Host& host, const Units& inside, const std::vector<Observed>& observed) {
  std::vector<std::string> faults;
#if defined(__i386__) || defined(__x86_64__)
  constexpr std::uint32_t kMasksAndRounding = 0x0C3D;
  if ((inside.x87Control & kMasksAndRounding) != (X87Word(host) & kMasksAndRounding) ||
      inside.sseControl != SseWord(host) || inside.flags != 0) {
    faults.push_back(std::string(host.name) + ": the host's words were not set: " + Show(inside));
  }
#endif
  for (std::size_t i = 0; i < observed.size() && i < std::size(kCalls); ++i) {
    const Call& call = kCalls[i];
    const Observed& seen = observed[i];
    char where[160];
    std::snprintf(where, sizeof where, "\"%.40s\" with X = %.17g, Y = %.17g, Z = %.17g (%s): ", call.formula, call.x,
                  call.y, call.z, host.name);
    if (seen.storeError != 0) faults.push_back(where + std::string("refused with error ") + std::to_string(seen.storeError));
    if (seen.calcError != call.error || !SameValue(call.value, seen.x)) {
      char text[160];
      std::snprintf(text, sizeof text, "%.17g (%a) with error %d instead of %.17g with error %d", seen.x, seen.x,
                    seen.calcError, call.value, call.error);
      faults.push_back(where + std::string(text));
    }
    const Units* const after[] = {&seen.afterStore, &seen.afterInsert, &seen.afterCalc};
    const char* const step[] = {"SetForm", "InsYZ", "CalcForm"};
    for (int k = 0; k < 3; ++k) {
      if (*after[k] != inside) {
        faults.push_back(where + std::string("after ") + step[k] + ": " + Show(*after[k]) + " instead of " +
                         Show(inside));
      }
    }
  }
  return faults;
}

}  // namespace kalvor::test::unmasked_host

#endif
