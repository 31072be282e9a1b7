// The one way every stage reports an error: latch it and, in message mode, show it.
#ifndef KALVOR_REPORT_HPP
#define KALVOR_REPORT_HPP

#include <cstdint>
#include <string>

namespace kalvor::detail {

struct State;

// Latches the pending error (only the first one counts) and shows it where the caller gave an owner
// window. Returns the empty text that replaces the evaluation text.
std::string Report(State& state);

// Makes `error` pending and reports it; the evaluation text is emptied, so the evaluator reads only
// the end from there on.
void Raise(State& state, std::int16_t error);

}  // namespace kalvor::detail

#endif
