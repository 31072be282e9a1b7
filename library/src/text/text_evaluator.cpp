// Errors do not stop the descent: raising one empties the text, so every further token is the end
// token and the value delivered is 0.0. Only the first error raised is latched.
#include "text/text_evaluator.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine_state.hpp"
#include "language/grammar.hpp"
#include "language/letters.hpp"
#include "language/operators.hpp"
#include "platform/fpu_guard.hpp"
#include "report.hpp"
#include "text/strings.hpp"
#include "text/value_text.hpp"

namespace kalvor::detail {
namespace {

void EvalSum(State& state, double* v);

void NextToken(State& state) {
  Evaluation& e = state.eval;
  e.token.clear();
  if (e.position > e.text.size()) {  // the end of the text is a token of its own
    e.kind = kOperatorToken;
    ++e.position;
    return;
  }
  const std::size_t start = e.position - 1;
  const char c = e.text[start];
  if (IsDelimiter(c)) {
    e.kind = kOperatorToken;
    e.token.assign(1, c);
    ++e.position;
  } else if (IsDigit(c)) {
    std::size_t end = start + 1;
    while (end < e.text.size() && !IsDelimiter(e.text[end])) ++end;
    e.token.assign(e.text, start, end - start);
    e.kind = kNumberToken;
    e.position = end + 1;
    if (Contains(e.token, std::string_view(&kNoNumber, 1))) Raise(state, kSyntax);
  } else if (c == kNoNumber) {
    Raise(state, kSyntax);
  }
  // Any other character yields no token and leaves the kind and the position as they are.
}

bool TokenIs(const State& state, char c) {
  return state.eval.token.size() == 1 && state.eval.token[0] == c;
}

// operand = "(" sum ")" | number | function letter
void EvalOperand(State& state, double* v) {
  Evaluation& e = state.eval;
  if (TokenIs(state, '(') && e.kind == kOperatorToken) {
    NextToken(state);
    EvalSum(state, v);
    if (TokenIs(state, ')')) {
      NextToken(state);
    } else {
      Raise(state, kSyntax);
    }
  } else if (e.kind == kNumberToken) {
    *v = ReadNumber(e.token);
    NextToken(state);
  } else if (e.token.size() == 1 && IsFunctionLetter(e.token[0])) {
    // The function is applied by the power level; its left operand stays as it is.
  } else {
    Raise(state, kSyntax);
  }
}

// signed = { "+" | "-" } operand. The sign belongs to the operand, so -2^2 is 4. Several signs
// can only come from an inserted negative value (-x with X = -3); each minus flips the sign.
void EvalSigned(State& state, double* v) {
  bool negative = false;
  while (state.eval.kind == kOperatorToken && (TokenIs(state, '-') || TokenIs(state, '+'))) {
    negative ^= TokenIs(state, '-');
    NextToken(state);
  }
  EvalOperand(state, v);
  if (negative) *v = -*v;
}

bool IsPowerOperatorToken(const std::string& token) { return token.size() == 1 && IsPowerOperator(token[0]); }

// The operator applied to v and r; the error of its domain check is raised, anything thrown is 52.
void Apply(State& state, char letter, double* v, const double* r) {
  try {
    if (const Error error = ApplyOnX87(*OperatorOf(letter), v, r)) Raise(state, error);
  } catch (...) {
    Raise(state, kUndefinedFailure);
  }
}

// power = signed [ ("^" | "!" | "°" | function letter) power ], right-associative: 2^3^2 is 512.
void EvalPower(State& state, double* v) {
  Evaluation& e = state.eval;
  if (e.depth >= kMaxDepth) {
    Raise(state, kSyntax);
    return;
  }
  ++e.depth;
  EvalSigned(state, v);
  if (IsPowerOperatorToken(e.token)) {
    const char op = e.token[0];
    double r = 0.0;
    NextToken(state);
    EvalPower(state, &r);
    Apply(state, op, v, &r);
  }
  --e.depth;
}

// product = power { ("*" | "/") power }
void EvalProduct(State& state, double* v) {
  EvalPower(state, v);
  while (TokenIs(state, '*') || TokenIs(state, '/')) {
    const char op = state.eval.token[0];
    double r = 0.0;
    NextToken(state);
    EvalPower(state, &r);
    Apply(state, op, v, &r);
  }
}

// sum = product { ("+" | "-") product }
void EvalSum(State& state, double* v) {
  EvalProduct(state, v);
  while (TokenIs(state, '+') || TokenIs(state, '-')) {
    const char op = state.eval.token[0];
    double r = 0.0;
    NextToken(state);
    EvalProduct(state, &r);
    Apply(state, op, v, &r);
  }
}

}  // namespace

// Digits, optionally a point and more digits; the rest of the token is ignored (1.2.3 is 1.2).
double ReadNumber(std::string_view token) {
  std::size_t end = 0;
  while (end < token.size() && IsDigit(token[end])) ++end;
  if (end < token.size() && token[end] == '.') {
    std::size_t fraction = end + 1;
    while (fraction < token.size() && IsDigit(token[fraction])) ++fraction;
    if (fraction > end + 1) end = fraction;
  }
  double value = 0.0;
  if (std::from_chars(token.data(), token.data() + end, value).ec == std::errc::result_out_of_range) {
    // Beyond the double range a number overflows to an infinity like any other value; below it,
    // it is 0. Only a number with a non-zero integer part can be too large.
    const std::string_view integerPart = token.substr(0, std::min(end, token.find('.')));
    const bool tooLarge = integerPart.find_first_not_of('0') != std::string_view::npos;
    value = tooLarge ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return value;
}

// Tokens left over after the sum are not looked at: 2)+3 is 2.
double EvalText(State& state) {
  double result = 0.0;
  state.eval.position = 1;
  state.eval.depth = 0;
  NextToken(state);
  EvalSum(state, &result);
  return result;
}

namespace {

// X written into the slot's code and the text read; the value through a pointer, since 32-bit x86
// returns a double on the x87 unit, after its guard is gone.
[[gnu::noinline]] void EvaluateWithX(State& state, Slot& slot, double given, double* result) {
  X87Guard guard;
  try {
    state.eval.text = SubstituteValue(slot.code, 'x', given);
    *result = EvalText(state);
  } catch (...) {  // only memory exhaustion can get here
    Raise(state, kUndefinedFailure);
  }
}

}  // namespace

// The reference way: X written into the code and the text read.
[[gnu::noinline]] void EvaluateText(State& state, int16_t index, double* x) {
  const double given = x ? *x : 0.0;
  double result = 0.0;
  if (!state.ValidIndex(index)) {
    Raise(state, kBadIndex);
  } else {
    SseGuard guard;
    EvaluateWithX(state, state.SlotAt(index), given, &result);
  }
  if (x) *x = state.eval.text.empty() ? 0.0 : result;
}

}  // namespace kalvor::detail
