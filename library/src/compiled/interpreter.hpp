// The interpreter of the compiled form: runs the steps for one X, in doubles wherever they give the
// x87 unit's double, the unit (under its own guard) where not.
#ifndef KALVOR_INTERPRETER_HPP
#define KALVOR_INTERPRETER_HPP

#include "compiled/program.hpp"

namespace kalvor::detail {

// The result of the steps for X (the number X's value text reads back as, without its sign), under
// the caller's SSE guard. The run ends at the first operation that reports an error, with that
// error; *result is written only where there is none. fused: with fused multiply-add, in a caller
// compiled for it.
template <bool fused>
Outcome RunSteps(const Steps& steps, double x, double* result);

// For steps with an operation that has no form in doubles: the whole run under the x87 guard.
Outcome RunStepsOnX87(const Steps& steps, double x, double* result);

}  // namespace kalvor::detail

#endif
