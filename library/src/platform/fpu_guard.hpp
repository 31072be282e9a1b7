// The floating-point environment of an evaluation: every exception masked, round to nearest, the
// x87 unit at full precision, no flushing of tiny values to zero, whatever the host has set; the
// host's settings and no trapping flag afterwards (doc/numerics.md, "The floating-point guard").
// FpuGuard guards every unit; X87Guard and SseGuard each the one an evaluation uses where x86
// has two (elsewhere both are FpuGuard).
#ifndef KALVOR_FPU_GUARD_HPP
#define KALVOR_FPU_GUARD_HPP

#include <cstdint>

#include "platform/cpu.hpp"

#if defined(KALVOR_CPU_X86)
#  include <xmmintrin.h>
#elif !defined(KALVOR_CPU_ARM64) && !defined(KALVOR_CPU_WASM)
#  include <cfenv>
#endif

namespace kalvor::detail {

#if defined(KALVOR_CPU_X86)
// Each half guards one unit, so that an evaluation in doubles alone pays for the SSE unit only.
// x87: fnclex and fldcw only where they matter; its instructions are memory barriers, so that the
// unit's loads and stores stay inside the guarded stretch.
class X87Guard {
 public:
  X87Guard() {
    __asm__ volatile("fnstcw %0" : "=m"(x87_) : : "memory");
    if (!AllMasked(x87_)) __asm__ volatile("fnclex" : : : "memory");
    if (x87_ != kAllMaskedExtended) Load(kAllMaskedExtended);
  }
  ~X87Guard() {
    if (!AllMasked(x87_) || (Status() & kFlagsBeyondInexact) != 0) __asm__ volatile("fnclex" : : : "memory");
    if (x87_ != kAllMaskedExtended) Load(x87_);
  }
  X87Guard(const X87Guard&) = delete;
  X87Guard& operator=(const X87Guard&) = delete;

 private:
  static constexpr std::uint16_t kAllExceptions = 0x3F;
  static constexpr std::uint16_t kFlagsBeyondInexact = 0x5F;  // the exception flags and stack fault
  static constexpr std::uint16_t kAllMaskedExtended = 0x037F;

  static bool AllMasked(std::uint16_t control) { return (control & kAllExceptions) == kAllExceptions; }
  static void Load(std::uint16_t control) { __asm__ volatile("fldcw %0" : : "m"(control) : "memory"); }
  static std::uint16_t Status() {
    std::uint16_t status;
    __asm__ volatile("fnstsw %0" : "=a"(status) : : "memory");
    return status;
  }

  std::uint16_t x87_ = 0;
};

// SSE: the control word is loaded only where the host's differs from ours, and then put back with
// the host's flags; under the host's own word the evaluation's flags stay (an SSE flag never traps).
class SseGuard {
 public:
  SseGuard() : sse_(_mm_getcsr()), changed_((sse_ & ~kFlags) != kAllMaskedNearest) {
    if (changed_) _mm_setcsr(kAllMaskedNearest);
  }
  ~SseGuard() {
    if (changed_) _mm_setcsr(sse_);
  }
  SseGuard(const SseGuard&) = delete;
  SseGuard& operator=(const SseGuard&) = delete;

 private:
  static constexpr std::uint32_t kFlags = 0x3F;
  static constexpr std::uint32_t kAllMaskedNearest = 0x1F80;  // and no flush to zero

  std::uint32_t sse_ = 0;
  bool changed_ = false;
};

// Both units, for an evaluation that may use either.
class FpuGuard {
 public:
  FpuGuard() = default;
  FpuGuard(const FpuGuard&) = delete;
  FpuGuard& operator=(const FpuGuard&) = delete;

 private:
  SseGuard sse_;
  X87Guard x87_;
};
#elif defined(KALVOR_CPU_ARM64)
// arm64: FPCR holds the trap enables, the rounding mode, flush-to-zero and the default NaN; ours
// is all zeros (IEEE arithmetic, nothing trapping). FPSR holds the flags, which never trap. As SSE
// on x86: FPCR is loaded only where the host's differs from ours, and then put back with the
// host's flags; under the host's own FPCR the evaluation's flags stay.
class FpuGuard {
 public:
  FpuGuard() : control_(Control()), changed_(control_ != kStandard) {
    if (changed_) {
      status_ = Status();
      SetControl(kStandard);
    }
  }
  ~FpuGuard() {
    if (changed_) {
      SetControl(control_);
      SetStatus(status_);
    }
  }
  FpuGuard(const FpuGuard&) = delete;
  FpuGuard& operator=(const FpuGuard&) = delete;

 private:
  static constexpr std::uint64_t kStandard = 0;

  static std::uint64_t Control() {
    std::uint64_t control;
    __asm__ volatile("mrs %0, fpcr" : "=r"(control) : : "memory");
    return control;
  }
  static void SetControl(std::uint64_t control) { __asm__ volatile("msr fpcr, %0" : : "r"(control) : "memory"); }
  static std::uint64_t Status() {
    std::uint64_t status;
    __asm__ volatile("mrs %0, fpsr" : "=r"(status) : : "memory");
    return status;
  }
  static void SetStatus(std::uint64_t status) { __asm__ volatile("msr fpsr, %0" : : "r"(status) : "memory"); }

  std::uint64_t control_ = 0, status_ = 0;
  bool changed_ = false;
};

using X87Guard = FpuGuard;
using SseGuard = FpuGuard;
#elif defined(KALVOR_CPU_WASM)
// WebAssembly always rounds to nearest, keeps tiny values and has neither traps nor flags: there
// is nothing to guard.
class FpuGuard {
 public:
  FpuGuard() {}  // user-provided: a guard is never an unused variable
  FpuGuard(const FpuGuard&) = delete;
  FpuGuard& operator=(const FpuGuard&) = delete;
};

using X87Guard = FpuGuard;
using SseGuard = FpuGuard;
#else
// Elsewhere, what the C library can say: flags held and traps off, round to nearest.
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

// One environment for every unit: each half guards all of it.
using X87Guard = FpuGuard;
using SseGuard = FpuGuard;
#endif

}  // namespace kalvor::detail

#endif
