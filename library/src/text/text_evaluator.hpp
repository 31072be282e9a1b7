// The text evaluator: reads a slot's code with X written in, by recursive descent over the grammar
// (language/grammar.hpp). The reference every other way of evaluating must match.
#ifndef KALVOR_TEXT_EVALUATOR_HPP
#define KALVOR_TEXT_EVALUATOR_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kalvor::detail {

struct State;

enum TokenKind : std::int16_t { kOperatorToken = 1, kNumberToken = 2 };

// Where the evaluator stands in the text it reads.
struct Evaluation {
  std::string text;          // the code with X written in; emptied when an error is raised
  std::size_t position = 1;  // 1-based index of the next character to read
  std::string token;         // the token last read; empty at the end of the text
  std::int16_t kind = 0;     // kind of the last recognised token; kept between evaluations
  int depth = 0;             // current nesting of the power level, bounded to protect the stack
};

// Digits, optionally a point and more digits; the rest of the token is ignored (1.2.3 is 1.2).
double ReadNumber(std::string_view token);

// The value of state.eval.text; errors are raised through Raise (report.hpp).
double EvalText(State& state);

// A whole evaluation of slot `index` for *x by the text evaluator alone: X written into the code
// and the text read. The value replaces *x (0.0 after an error).
void EvaluateText(State& state, std::int16_t index, double* x);

}  // namespace kalvor::detail

#endif
