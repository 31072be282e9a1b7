// The compiler: walks a slot's working code by the evaluator's grammar and emits its steps.
#ifndef KALVOR_COMPILER_HPP
#define KALVOR_COMPILER_HPP

#include <cstddef>
#include <string_view>

#include "compiled/program.hpp"

namespace kalvor::detail {

// Programs deeper than this are left to the text evaluator; the interpreter's stack holds them.
inline constexpr std::size_t kStackLimit = 128;

// Compiles the code for both signs of X. Folding computes: the caller guards the floating-point
// units as for an evaluation. Throws std::bad_alloc where memory runs out.
void Compile(Program& program, std::string_view code);

}  // namespace kalvor::detail

#endif
