// What the processor offers the library, decided once: the floating-point units an evaluation
// guards, the vector lanes of the block interpreter and fused multiply-add. The rest of the
// library asks here rather than testing the compiler's target macros itself.
#ifndef KALVOR_CPU_HPP
#define KALVOR_CPU_HPP

// The floating-point units. x86 has the x87 unit's control word beside SSE's control and status
// register; arm64 has FPCR and FPSR; WebAssembly rounds to nearest and has neither exception
// flags nor traps. Elsewhere the C library's <cfenv> is all there is.
#if defined(__i386__) || defined(__x86_64__)
#  define KALVOR_CPU_X86 1
#  ifdef __i386__
#    define KALVOR_CPU_X86_32 1  // 64-bit integers convert on the x87 unit
#  endif
#  ifdef __SSE2__
#    define KALVOR_CPU_SSE2 1  // doubles in SSE2 registers
#  endif
#elif defined(__aarch64__)
#  define KALVOR_CPU_ARM64 1
#elif defined(__wasm__)
#  define KALVOR_CPU_WASM 1
#endif

// The vector lanes of the block interpreter (platform/vector_lanes.inc): SSE2 on x86 (AVX2 where
// the compiler may use it everywhere, or chosen at run time below), NEON on arm64, and elsewhere
// plain lanes: the compiler's generic vectors, which it computes lane by lane where the target
// has no vectors of doubles.
#define KALVOR_LANES_PLAIN 0
#define KALVOR_LANES_SSE2 1
#define KALVOR_LANES_AVX2 2
#define KALVOR_LANES_NEON 3
#if defined(KALVOR_CPU_SSE2) && defined(__AVX2__) && defined(__FMA__)
#  define KALVOR_BASELINE_LANES KALVOR_LANES_AVX2
#elif defined(KALVOR_CPU_SSE2)
#  define KALVOR_BASELINE_LANES KALVOR_LANES_SSE2
#elif defined(KALVOR_CPU_ARM64) && defined(__ARM_NEON)
#  define KALVOR_BASELINE_LANES KALVOR_LANES_NEON
#else
#  define KALVOR_BASELINE_LANES KALVOR_LANES_PLAIN
#endif

// AVX2 is chosen at run time on 64-bit x86 with GCC. Not on 64-bit Windows: GCC there does not
// align the stack for spilled 32-byte vectors.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(_WIN32) && !defined(__AVX2__)
#  define KALVOR_AVX2_DISPATCH 1
#endif

// Fused multiply-add. KALVOR_FMA_EVERYWHERE: every processor the build runs on has it (x86
// compiled for it, arm64 with the feature, as every ARMv8 processor has). KALVOR_FMA_DISPATCH:
// only some processors have it and the callers choose at run time (x86 with GCC), instantiating
// the operations with fused = true inside functions compiled for it (KALVOR_FMA_TARGET).
// WebAssembly has none: its fma is the C library's, in software.
#if (defined(KALVOR_CPU_X86) && defined(__FMA__)) || (defined(KALVOR_CPU_ARM64) && defined(__ARM_FEATURE_FMA))
#  define KALVOR_FMA_EVERYWHERE 1
#else
#  define KALVOR_FMA_EVERYWHERE 0
#endif
#if defined(KALVOR_CPU_X86) && defined(__GNUC__) && !KALVOR_FMA_EVERYWHERE
#  define KALVOR_FMA_DISPATCH 1
#  define KALVOR_FMA_TARGET [[gnu::target("fma")]]
#else
#  define KALVOR_FMA_TARGET
#endif

namespace kalvor::detail {

// Whether every operation may use fused multiply-add: where the compiler may use it anyway.
inline constexpr bool kFusedEverywhere = KALVOR_FMA_EVERYWHERE != 0;

// Whether this processor has fused multiply-add.
inline bool DetectFusedMultiplyAdd() {
#ifdef KALVOR_FMA_DISPATCH
  __builtin_cpu_init();  // this may run before the constructors that would do it
  return __builtin_cpu_supports("fma") != 0;
#else
  return kFusedEverywhere;
#endif
}

// Whether runs take the fused instantiations; tests switch it off to reach the others (where
// kFusedEverywhere holds, every instantiation is fused).
inline bool useFusedMultiplyAdd = DetectFusedMultiplyAdd();

#ifdef KALVOR_AVX2_DISPATCH
// Whether this processor has AVX2 with fused multiply-add.
inline bool DetectAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0;
}
#endif

}  // namespace kalvor::detail

#endif
