// The vector lanes of the block interpreter: the instruction sets' headers for the lane kinds that
// platform/cpu.hpp chose. platform/vector_lanes.inc, included once per kind inside a namespace of
// its own, defines the vectors and their operations.
#ifndef KALVOR_VECTOR_LANES_HPP
#define KALVOR_VECTOR_LANES_HPP

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/cpu.hpp"

#if KALVOR_BASELINE_LANES == KALVOR_LANES_SSE2 || KALVOR_BASELINE_LANES == KALVOR_LANES_AVX2 || \
    defined(KALVOR_AVX2_DISPATCH)
#  include <immintrin.h>
#elif KALVOR_BASELINE_LANES == KALVOR_LANES_NEON
#  include <arm_neon.h>
#endif

#endif
