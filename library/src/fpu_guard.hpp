// Floating-point environment for one evaluation: every exception masked, round to nearest and,
// on x86, the x87 unit at its full 64-bit precision, whatever the host has set. The host's
// settings come back afterwards with no exception flag left pending, so a host that unmasks
// exceptions (as many Delphi and Visual Basic programs do) neither traps nor sees a change.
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
class FpuGuard {
 public:
  // Clearing the x87 flags is slow on some processors, so on entry it is done only where it
  // matters: with an exception unmasked, a pending flag would trap at the next x87 instruction.
  // Flags left pending under masked exceptions change no result and are cleared on the way out.
  FpuGuard() {
    __asm__ volatile("fnstcw %0" : "=m"(x87_));
    sse_ = _mm_getcsr();
    if ((x87_ & kAllExceptions) != kAllExceptions) __asm__ volatile("fnclex");
    if (x87_ != kAllMaskedExtended) __asm__ volatile("fldcw %0" : : "m"(kAllMaskedExtended));
    _mm_setcsr(0x1F80);  // all masked, round to nearest, no flush to zero
  }
  ~FpuGuard() {
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(x87_));
    _mm_setcsr(sse_);
  }
  FpuGuard(const FpuGuard&) = delete;
  FpuGuard& operator=(const FpuGuard&) = delete;

 private:
  static constexpr std::uint16_t kAllExceptions = 0x3F;
  static constexpr std::uint16_t kAllMaskedExtended = 0x037F;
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
