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
  FpuGuard() {
    __asm__ volatile("fnstcw %0" : "=m"(x87_));
    sse_ = _mm_getcsr();
    const std::uint16_t allMaskedExtended = 0x037F;
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(allMaskedExtended));
    _mm_setcsr(0x1F80);  // all masked, round to nearest, no flush to zero
  }
  ~FpuGuard() {
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(x87_));
    _mm_setcsr(sse_);
  }
  FpuGuard(const FpuGuard&) = delete;
  FpuGuard& operator=(const FpuGuard&) = delete;

 private:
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
