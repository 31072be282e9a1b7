// The grammar of formula code, which the text evaluator and the compiler both walk:
//
//   sum     = product { ("+" | "-") product }
//   product = power { ("*" | "/") power }
//   power   = signed [ ("^" | "!" | "°" | function letter) power ]
//   signed  = { "+" | "-" } operand
//   operand = "(" sum ")" | number | function letter (left in place)
//
// A function letter is read as the operand's end and then as the power level's operator: the
// function's left operand is whatever the operand left, and is ignored.
#ifndef KALVOR_GRAMMAR_HPP
#define KALVOR_GRAMMAR_HPP

namespace kalvor::detail {

// Deeper nesting of the power level raises a syntax error instead of exhausting the caller's
// stack; a 1 MB thread stack holds this many levels with room to spare.
inline constexpr int kMaxDepth = 1000;

}  // namespace kalvor::detail

#endif
