// The expression tree of a formula's code: what the text evaluator computes, read once with X, Y
// and Z as variables. X's value text differs between two values only in its digits and sign, and
// a sign in front of a lone value is read as its negation, so one tree holds for every X.
#ifndef KALVOR_TRANSLATE_TREE_HPP
#define KALVOR_TRANSLATE_TREE_HPP

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace kalvor::detail {

struct Node {
  enum Kind { kNumber, kVariable, kNegate, kInfix, kPostfix, kFunction };
  Kind kind = kNumber;
  char op = 0;         // the operator's letter in formula code; the variable's name
  double value = 0.0;  // kNumber: as the evaluator reads it
  int a = -1, b = -1;  // operands: a for negate, postfix and functions; a and b for infix
};

struct Tree {
  enum Outcome { kRead, kJoined, kRestIgnored, kSyntaxError };
  Outcome outcome = kRead;
  std::vector<Node> nodes;
  int root = -1;
};

// Reads formula code (normalise.hpp) by the evaluator's grammar.
Tree ReadTree(std::string_view code);

// The value of a subtree without variables as the library computes it; none for one with
// variables or with an error. Under the caller's floating-point guard.
std::optional<double> ConstantValue(const Tree& tree, int node);

}  // namespace kalvor::detail

#endif
