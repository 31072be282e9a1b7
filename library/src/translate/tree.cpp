// The grammar walk of compiled/compiler.cpp, building a tree instead of emitting steps.
#include "translate/tree.hpp"

#include <string>

#include "language/grammar.hpp"
#include "language/letters.hpp"
#include "language/operators.hpp"
#include "text/strings.hpp"
#include "text/text_evaluator.hpp"

namespace kalvor::detail {
namespace {

// One lexical unit: c holds an operator's or a variable's letter, value a number as ReadNumber
// reads it; kEnd is the default.
struct Token {
  enum Kind { kOperator, kNumber, kVariable, kEnd, kJoined };
  Kind kind = kEnd;
  char c = 0;
  double value = 0.0;
};

bool IsVariable(char c) { return c == 'x' || c == 'y' || c == 'z'; }

// A variable stands alone between delimiters; otherwise its value text joins its neighbours'
// digits into one number, which no expression of the variable describes (kJoined).
std::vector<Token> Tokenize(std::string_view code) {
  std::vector<Token> tokens;
  std::size_t at = 0;
  while (at < code.size()) {
    const char c = code[at];
    // A variable counts only when the next character is a delimiter or the end. In "x5" it is
    // neither, so the loop falls through to the final else and stops there.
    if (IsVariable(c) && (at + 1 == code.size() || IsDelimiter(code[at + 1]))) {
      tokens.push_back({Token::kVariable, c});
      ++at;
    } else if (IsDelimiter(c)) {
      tokens.push_back({Token::kOperator, c});
      ++at;
    } else if (IsDigit(c)) {
      std::size_t end = at + 1;
      while (end < code.size() && !IsDelimiter(code[end])) ++end;
      const std::string_view text = code.substr(at, end - at);
      // A digit run holding a variable letter cannot be one number, so reading stops here and the
      // last token becomes kJoined.
      if (text.find_first_of("xyz") != std::string_view::npos) break;
      tokens.push_back({Token::kNumber, 0, ReadNumber(text)});
      at = end;
    } else {
      break;
    }
  }
  // The sentinel is always pushed, so tokens is never empty and Current() stays valid after every
  // Next().
  tokens.push_back({at < code.size() ? Token::kJoined : Token::kEnd});
  return tokens;
}

class Reader {
 public:
  explicit Reader(const std::vector<Token>& tokens) : tokens_(tokens) {}

  Tree Run() {
    tree_.root = ParseSum();
    // If the sum ends before the sentinel, part of the text was not read.
    if (tree_.outcome == Tree::kRead && Current().kind != Token::kEnd) tree_.outcome = Tree::kRestIgnored;
    // Runs after the check above, so stopping at joined text overrides kRestIgnored but never a
    // syntax error.
    if (Current().kind == Token::kJoined && tree_.outcome != Tree::kSyntaxError) tree_.outcome = Tree::kJoined;
    return std::move(tree_);
  }

 private:
  const Token& Current() const { return tokens_[current_]; }
  bool Is(char c) const { return Current().kind == Token::kOperator && Current().c == c; }
  void Next() {
    // Stops on the sentinel, so reading past the end keeps returning kEnd or kJoined.
    if (current_ + 1 < tokens_.size()) ++current_;
  }
  void Fail() {
    // Only the first failure is kept; a failure on joined text counts as kJoined rather than a
    // syntax error.
    if (tree_.outcome == Tree::kRead) tree_.outcome = Current().kind == Token::kJoined ? Tree::kJoined : Tree::kSyntaxError;
  }
  bool Failed() const { return tree_.outcome != Tree::kRead; }

  int Add(Node node) {
    tree_.nodes.push_back(node);
    return static_cast<int>(tree_.nodes.size()) - 1;
  }

  int ParseSum() {
    int left = ParseProduct();
    while (!Failed() && (Is('+') || Is('-'))) left = ParseInfix(left, &Reader::ParseProduct);
    return left;
  }

  int ParseProduct() {
    int left = ParsePower();
    while (!Failed() && (Is('*') || Is('/'))) left = ParseInfix(left, &Reader::ParsePower);
    return left;
  }

  // Returns the new node's index. The right operand is always parsed, but a postfix node keeps
  // only left and a function node only right.
  int ParseInfix(int left, int (Reader::*rightOperand)()) {
    const Operator& op = *OperatorOf(Current().c);
    Next();
    const int right = (this->*rightOperand)();
    if (op.form == Form::kPostfix) return Add({Node::kPostfix, op.letter, 0.0, left});
    if (op.form == Form::kFunction) return Add({Node::kFunction, op.letter, 0.0, right});
    return Add({Node::kInfix, op.letter, 0.0, left, right});
  }

  // The postfix operators' right operand is the dummy the checks write; the functions ignore
  // their left one.
  int ParsePower() {
    // Every nested parenthesis passes through here, so depth_ bounds the recursion. Overflowing it
    // fails with -1 in place of a node.
    if (depth_ >= kMaxDepth) {
      Fail();
      return -1;
    }
    ++depth_;
    int left = ParseSigned();
    if (!Failed() && Current().kind == Token::kOperator && IsPowerOperator(Current().c)) {
      // The right side recurses into ParsePower, so powers group to the right: a^b^c becomes
      // a^(b^c).
      left = ParseInfix(left, &Reader::ParsePower);
    }
    --depth_;
    return left;
  }

  int ParseSigned() {
    bool negative = false;
    // Signs fold into one flag, e.g. "--+-3" has three minus signs and yields one negation.
    while (Is('-') || Is('+')) {
      negative ^= Is('-');
      Next();
    }
    const int operand = ParseOperand();
    return negative && !Failed() ? Add({Node::kNegate, '-', 0.0, operand}) : operand;
  }

  int ParseOperand() {
    // Copied because Next() moves Current() on.
    const Token token = Current();
    if (Is('(')) {
      Next();
      const int inner = ParseSum();
      if (Is(')')) {
        Next();
      } else {
        Fail();
      }
      return inner;
    }
    if (token.kind == Token::kNumber) {
      Next();
      return Add({Node::kNumber, 0, token.value});
    }
    if (token.kind == Token::kVariable) {
      Next();
      return Add({Node::kVariable, token.c});
    }
    // The letter is not consumed: this zero is the ignored left operand, and the letter stays
    // current for the caller to read as the operator.
    if (token.kind == Token::kOperator && IsFunctionLetter(token.c)) return Add({Node::kNumber, 0, 0.0});
    Fail();
    return -1;
  }

  // Borrowed, so the token vector must outlive the Reader.
  const std::vector<Token>& tokens_;
  std::size_t current_ = 0;
  int depth_ = 0;
  Tree tree_;
};

}  // namespace

// The temporary token vector lives until Run() returns, which is as long as the Reader uses it.
Tree ReadTree(std::string_view code) { return Reader(Tokenize(code)).Run(); }

std::optional<double> ConstantValue(const Tree& tree, int index) {
  const Node& n = tree.nodes[static_cast<std::size_t>(index)];
  switch (n.kind) {
    case Node::kNumber: return n.value;
    case Node::kVariable: return std::nullopt;
    case Node::kNegate: {
      const std::optional<double> a = ConstantValue(tree, n.a);
      return a ? std::optional<double>(-*a) : std::nullopt;
    }
    default: break;
  }
  // A function has no real left operand, so a is 0 and b is its only operand. A postfix node's b
  // is the 0 dummy.
  std::optional<double> a = n.kind == Node::kFunction ? 0.0 : ConstantValue(tree, n.a);
  const std::optional<double> b = n.kind == Node::kInfix ? ConstantValue(tree, n.b)
                                  : n.kind == Node::kFunction ? ConstantValue(tree, n.a)
                                                              : 0.0;
  if (!a || !b) return std::nullopt;
  // ApplyOnX87 leaves the result in a, which is returned; any error yields no value.
  if (ApplyOnX87(*OperatorOf(n.op), &*a, &*b) != kNoError) return std::nullopt;
  return a;
}

}  // namespace kalvor::detail
