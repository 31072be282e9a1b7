// The characters of formula code: operator characters and function letters (from the operator
// table), brackets, and the mark of a value without a number.
#ifndef KALVOR_LETTERS_HPP
#define KALVOR_LETTERS_HPP

#include <array>

#include "language/operators.hpp"

namespace kalvor::detail {

// Written in place of a value that has no decimal form (an infinity or a NaN); the evaluator
// raises a syntax error where it meets it. No formula code can hold it: the checks refuse "#".
inline constexpr char kNoNumber = '#';

// The characters that end a number token: every operator character and function letter, and the
// brackets.
inline constexpr std::array<bool, 256> kDelimiters = [] {
  std::array<bool, 256> delimiters{};
  for (const Operator& op : kOperators) delimiters[static_cast<unsigned char>(op.letter)] = true;
  delimiters['('] = delimiters[')'] = true;
  return delimiters;
}();

constexpr bool IsDelimiter(char c) { return kDelimiters[static_cast<unsigned char>(c)]; }

constexpr bool IsFunctionLetter(char c) {
  const Operator* op = OperatorOf(c);
  return op != nullptr && op->IsFunction();
}

// A character that the power level reads as its operator: "^", "!", "°" and the function letters.
constexpr bool IsPowerOperator(char c) {
  const Operator* op = OperatorOf(c);
  return op != nullptr && op->level == Level::kPower;
}

}  // namespace kalvor::detail

#endif
