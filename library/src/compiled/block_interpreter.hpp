// The block interpreter: runs a program's steps for a block of X at once, each step on all lanes
// in vector registers (platform/cpu.hpp: AVX2 with fused multiply-add where the processor has
// them, SSE2 otherwise on x86, NEON on arm64, plain lanes elsewhere).
// A lane whose operation the vector form cannot certify, or that fails, is marked to be evaluated
// alone; every other lane gets what the interpreter gives for its X.
#ifndef KALVOR_BLOCK_INTERPRETER_HPP
#define KALVOR_BLOCK_INTERPRETER_HPP

#include <cstddef>
#include <cstdint>

#include "compiled/program.hpp"

namespace kalvor::detail {

inline constexpr std::size_t kBlock = 64;           // X per block
inline constexpr std::size_t kBlockStackLimit = 16;  // deeper programs go one X at a time
using Block = double[kBlock];

// Whether RunBlock takes the program: it uses X, and neither sign's steps use the x87 unit at
// every run or a deeper stack.
bool BlockSuits(const Program& program);

// What became of each X of a block. Mostly every X has its value, without error; the block is
// plain then and the arrays are not filled.
struct BlockOutcome {
  bool plain = false;
  bool anyAlone = false;       // some X is left to an evaluation of its own
  std::int16_t plainKind = 0;  // the token kind every X's run leaves in a plain block
  std::int16_t error[kBlock];  // the error that ended its run, to be raised (0: none)
  std::int16_t kind[kBlock];   // the token kind its run leaves
  bool alone[kBlock];          // left to an evaluation of its own
};

// The program for xs[0..count), count <= kBlock, under the caller's SSE guard: values[i] where X
// is neither left alone nor failed.
void RunBlock(const Program& program, const double* xs, std::size_t count, double* values, BlockOutcome& outcome);

}  // namespace kalvor::detail

#endif
