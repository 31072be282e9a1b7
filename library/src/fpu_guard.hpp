// Floating-point environment for one evaluation: every exception masked, round to nearest and,
// on x86, the x87 unit at its full 64-bit precision, whatever the host has set. The host's
// settings come back afterwards with no exception flag left pending that could trap, so a host
// that unmasks exceptions (as many Delphi and Visual Basic programs do) neither traps nor sees a
// change.
#ifndef KALVOR_FPU_GUARD_HPP
#define KALVOR_FPU_GUARD_HPP

#include <cstdint>

#if defined(__i386__) || defined(__x86_64__)
#  include <xmmintrin.h>
#else
#  include <cfenv>
#endif

namespace kalvor::detail {

#if defined(__i386__) || defined(__x86_64__)
// Clearing the x87 flags (fnclex) costs about as much as a whole evaluation on some processors,
// and loading a control word costs too, so each is done only where it matters:
// - on entry, fnclex only with an exception unmasked: a pending flag would trap at the next x87
//   instruction. Flags pending under masked exceptions change no result.
// - on the way out, fnclex whenever the host has an exception unmasked, and otherwise only when a
//   flag other than "inexact" is pending. Nearly every operation is inexact, as is nearly every
//   operation of the host; under the host's own masks that flag cannot trap and tells it nothing
//   its own arithmetic does not.
// - the control words are loaded only where the host's differ from ours, and the host's SSE word,
//   flags included, is put back only where the evaluation changed it.
class FpuGuard {
 public:
  FpuGuard() {
    __asm__ volatile("fnstcw %0" : "=m"(x87_));
    sse_ = _mm_getcsr();
    if (!AllMasked(x87_)) __asm__ volatile("fnclex");
    if (x87_ != kAllMaskedExtended) LoadX87(kAllMaskedExtended);
    if ((sse_ & ~kSseFlags) != kSseAllMaskedNearest) _mm_setcsr(kSseAllMaskedNearest);
  }
  ~FpuGuard() {
    if (!AllMasked(x87_) || (X87Status() & kFlagsBeyondInexact) != 0) __asm__ volatile("fnclex");
    if (x87_ != kAllMaskedExtended) LoadX87(x87_);
    if (_mm_getcsr() != sse_) _mm_setcsr(sse_);
  }
  FpuGuard(const FpuGuard&) = delete;
  FpuGuard& operator=(const FpuGuard&) = delete;

 private:
  static constexpr std::uint16_t kAllExceptions = 0x3F;
  static constexpr std::uint16_t kFlagsBeyondInexact = 0x5F;  // the exception flags and stack fault
  static constexpr std::uint16_t kAllMaskedExtended = 0x037F;
  static constexpr std::uint32_t kSseFlags = 0x3F;
  static constexpr std::uint32_t kSseAllMaskedNearest = 0x1F80;  // and no flush to zero

  static bool AllMasked(std::uint16_t control) { return (control & kAllExceptions) == kAllExceptions; }
  static void LoadX87(std::uint16_t control) { __asm__ volatile("fldcw %0" : : "m"(control)); }
  static std::uint16_t X87Status() {
    std::uint16_t status;
    __asm__ volatile("fnstsw %0" : "=a"(status));
    return status;
  }

  std::uint16_t x87_ = 0;
  std::uint32_t sse_ = 0;
};
#else
class FpuGuard {
 public:
  FpuGuard() {
    std::feholdexcept(&saved_);
    std::fesetround(FE_TONEAREST);
  }
  ~FpuGuard() {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetenv(&saved_);
  }
  FpuGuard(const FpuGuard&) = delete;
  FpuGuard& operator=(const FpuGuard&) = delete;

 private:
  std::fenv_t saved_{};
};
#endif

}  // namespace kalvor::detail

#endif
