// Fused multiply-add: whether the compiler may use it everywhere, or the processor chosen at run time.
#ifndef KALVOR_FUSED_MULTIPLY_ADD_HPP
#define KALVOR_FUSED_MULTIPLY_ADD_HPP

namespace kalvor::detail {

// Whether every operation may use fused multiply-add instructions: where the compiler may use them
// anyway. Where only the processor has them, the callers instantiate the operations with
// fused = true inside functions compiled for that processor (evaluation.cpp chooses at run time).
#ifdef __FMA__
inline constexpr bool kFusedEverywhere = true;
#else
inline constexpr bool kFusedEverywhere = false;
#endif

#if (defined(__i386__) || defined(__x86_64__)) && defined(__GNUC__) && !defined(__FMA__)
#  define KALVOR_FMA_DISPATCH 1
#  define KALVOR_FMA_TARGET [[gnu::target("fma")]]
inline bool DetectFusedMultiplyAdd() {
  __builtin_cpu_init();  // this may run before the constructors that would do it
  return __builtin_cpu_supports("fma") != 0;
}
#else
#  define KALVOR_FMA_TARGET
inline bool DetectFusedMultiplyAdd() { return false; }
#endif

// Whether runs take the fused instantiations; tests switch it off to reach the others.
inline bool useFusedMultiplyAdd = DetectFusedMultiplyAdd();

}  // namespace kalvor::detail

#endif
