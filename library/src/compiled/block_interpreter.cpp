#include "compiled/block_interpreter.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "compiled/compiler.hpp"
#include "compiled/step_operations.hpp"
#include "compiled/value_text_number.hpp"
#include "numerics/double_rounding.hpp"
#include "platform/cpu.hpp"
#include "platform/vector_lanes.hpp"
#include "numerics/math_like_x87.hpp"

namespace kalvor::detail {
namespace {

// The lanes of a block in use and what becomes of them: a lane is open until it is left alone (to
// be evaluated on its own: its text cannot be read back; the padding lanes start so) or an
// operation fails in it (error, which stands whatever comes after).
struct Lanes {
  std::size_t width = 0;  // a multiple of four
  bool* alone = nullptr;
  std::int16_t* error = nullptr;
  std::int16_t* kind = nullptr;
  std::int16_t failingKind = 0;  // the token kind a run that fails at the current step leaves
  bool closed = false;           // some lane in use was closed

  bool Open(std::size_t i) const { return !alone[i] && error[i] == 0; }
  void Fail(std::size_t i, std::int16_t code) {
    if (!Open(i)) return;
    error[i] = code;
    kind[i] = failingKind;
    closed = true;
  }
  void LeaveAlone(std::size_t i) {
    alone[i] = true;
    closed = true;
  }
};

// The X of a group: xs[positions[j]] for j < count, or xs[j] where there are no positions.
struct GroupX {
  const double* xs;
  const std::uint8_t* positions;
  std::size_t count;

  double operator[](std::size_t j) const { return positions != nullptr ? xs[positions[j]] : xs[j]; }
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // the vector types never leave this file

// The lanes every processor of the build has, and AVX2 where it is chosen at run time.
namespace baseline {
#define KALVOR_LANE_KIND KALVOR_BASELINE_LANES
#define KALVOR_FUSED KALVOR_FMA_EVERYWHERE
#include "compiled/block_lanes.inc"
#undef KALVOR_LANE_KIND
#undef KALVOR_FUSED
}  // namespace baseline

#ifdef KALVOR_AVX2_DISPATCH
#  pragma GCC push_options
#  pragma GCC target("avx2,fma")
namespace avx2 {
#  define KALVOR_LANE_KIND KALVOR_LANES_AVX2
#  define KALVOR_FUSED 1
#  include "compiled/block_lanes.inc"
#  undef KALVOR_LANE_KIND
#  undef KALVOR_FUSED
}  // namespace avx2
#  pragma GCC pop_options

const bool kHasAvx2 = DetectAvx2();
#endif

#pragma GCC diagnostic pop

// The steps on one block, in the widest vectors the processor has. Runs without fused
// multiply-add (a test's choice) take the baseline.
void RunSteps(const Steps& steps, const GroupX& x, Block& values, Lanes& lanes) {
#ifdef KALVOR_AVX2_DISPATCH
  if (kHasAvx2 && useFusedMultiplyAdd) return avx2::RunBlock(steps, x, values, lanes);
#endif
  baseline::RunBlock(steps, x, values, lanes);
}

bool StepsSuit(const Steps& steps) { return steps.valid && !steps.needsX87 && steps.stackSize <= kBlockStackLimit; }

}  // namespace

bool BlockSuits(const Program& program) {
  return program.usesX && (StepsSuit(program.bySign[0]) || StepsSuit(program.bySign[1]));
}

namespace {

// How many of xs[0..count) are negative and how many finite, two at a time in vector registers.
void CountSigns(const double* xs, std::size_t count, std::size_t& negatives, std::size_t& finite) {
  using Pair = double __attribute__((vector_size(16)));
  using Mask = decltype(Pair{} < Pair{});
  Mask negative{}, bounded{};  // a true comparison is -1
  const Mask sign = (Mask)Pair{-0.0, -0.0};
  std::size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    Pair x;
    std::memcpy(&x, xs + i, sizeof x);
    negative += x < 0;
    bounded += (Pair)((Mask)x & ~sign) <= std::numeric_limits<double>::max();
  }
  negatives = static_cast<std::size_t>(-(negative[0] + negative[1]));
  finite = static_cast<std::size_t>(-(bounded[0] + bounded[1]));
  for (; i < count; ++i) {
    negatives += xs[i] < 0 ? 1 : 0;
    finite += std::isfinite(xs[i]) ? 1 : 0;
  }
}

// The steps of one sign for n X of that sign (those at `positions`, or in order where there are
// none), their outcomes scattered back.
void RunGroup(const Steps& steps, const double* xs, const std::uint8_t* positions, std::size_t n, double* values,
              BlockOutcome& outcome) {
  alignas(64) double results[kBlock];
  bool alone[kBlock];
  std::int16_t error[kBlock], kind[kBlock];
  Lanes lanes{(n + 3) / 4 * 4, alone, error, kind};
  std::fill_n(alone, n, false);
  std::fill(alone + n, alone + lanes.width, true);
  std::fill_n(error, lanes.width, 0);
  RunSteps(steps, GroupX{xs, positions, n}, results, lanes);
  if (positions == nullptr && !lanes.closed) {
    std::copy_n(results, n, values);
    outcome.plain = true;
    outcome.plainKind = steps.kind;
    return;
  }
  for (std::size_t j = 0; j < n; ++j) {
    const std::size_t i = positions != nullptr ? positions[j] : j;
    values[i] = results[j];
    outcome.error[i] = error[j];
    outcome.kind[i] = error[j] != 0 ? kind[j] : steps.kind;
    outcome.alone[i] = error[j] == 0 && alone[j];
    outcome.anyAlone |= outcome.alone[i];
  }
}

}  // namespace

// Each sign of X has steps of its own. Mostly every X of a block is finite and of one sign (a
// table or a plot on one side of 0): the block is one group, in order. Otherwise the X of each
// sign are gathered into a group; the non-finite ones are left alone.
void RunBlock(const Program& program, const double* xs, std::size_t count, double* values, BlockOutcome& outcome) {
  outcome.plain = false;
  std::fill_n(outcome.alone, count, true);
  std::fill_n(outcome.error, count, 0);
  std::size_t negatives = 0, finite = 0;
  CountSigns(xs, count, negatives, finite);
  if (finite == count && (negatives == 0 || negatives == count)) {
    const Steps& steps = program.bySign[negatives != 0 ? 1 : 0];
    outcome.anyAlone = true;
    if (StepsSuit(steps)) {
      outcome.anyAlone = false;
      RunGroup(steps, xs, nullptr, count, values, outcome);
    }
    return;
  }
  outcome.anyAlone = false;
  for (int sign = 0; sign < 2; ++sign) {
    const Steps& steps = program.bySign[sign];
    if (!StepsSuit(steps)) continue;
    std::uint8_t positions[kBlock];
    std::size_t n = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (std::isfinite(xs[i]) && (xs[i] < 0) == (sign == 1)) positions[n++] = static_cast<std::uint8_t>(i);
    }
    if (n > 0) RunGroup(steps, xs, positions, n, values, outcome);
  }
  for (std::size_t i = 0; i < count; ++i) outcome.anyAlone |= outcome.alone[i];
}

}  // namespace kalvor::detail
