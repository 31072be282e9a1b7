// The text evaluator's path through a code depends only on the characters it reads, and X's value
// text differs between two values of X only in its digits and sign: one walk per sign gives every
// step. The walk gives up where the path could depend on more (xy, x.5, stray characters, syntax
// errors, the nesting limit); the text evaluator does that work.
#include "compiled/compiler.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "compiled/emitter.hpp"
#include "language/grammar.hpp"
#include "language/letters.hpp"
#include "text/strings.hpp"
#include "text/text_evaluator.hpp"

namespace kalvor::detail {
namespace {

// Steps count the tokens read in 16 bits (Step::tokensRead); a longer path is left to the text evaluator.
constexpr std::size_t kMaxTokensRead = 0xFFFF;

// A token of the code, as the text evaluator's reader would see it with X written in.
struct Token {
  enum Kind : std::uint8_t { kOperator, kNumber, kX, kEnd, kOpaque };
  Kind kind = kEnd;
  char op = 0;         // kOperator: the character
  double value = 0.0;  // kNumber: the number as the evaluator reads it
};

// The value of X stands alone only between delimiters; otherwise its text would merge with its
// neighbours into one number token. Token starts always follow a delimiter.
bool XStandsAlone(std::string_view code, std::size_t position) {
  return position + 1 == code.size() || IsDelimiter(code[position + 1]);
}

// The reader's tokens up to the end of the code, or up to the first token that only the text
// evaluator handles (kOpaque): X merging with its neighbours, "#", and characters the reader
// stops at without reading them. Nothing after such a token can be reached.
std::vector<Token> Tokenize(std::string_view code, bool negativeX) {
  std::vector<Token> tokens;
  std::size_t position = 0;
  while (position < code.size()) {
    const char c = code[position];
    if (c == 'x' && XStandsAlone(code, position)) {
      if (negativeX) tokens.push_back({Token::kOperator, '-'});
      tokens.push_back({Token::kX});
      ++position;
    } else if (IsDelimiter(c)) {
      tokens.push_back({Token::kOperator, c});
      ++position;
    } else if (IsDigit(c)) {
      std::size_t end = position + 1;
      while (end < code.size() && !IsDelimiter(code[end])) ++end;
      const std::string_view text = code.substr(position, end - position);
      if (Contains(text, "x") || Contains(text, std::string_view(&kNoNumber, 1))) break;
      tokens.push_back({Token::kNumber, 0, ReadNumber(text)});
      position = end;
    } else {
      break;
    }
  }
  tokens.push_back({position < code.size() ? Token::kOpaque : Token::kEnd});
  return tokens;
}

// The grammar walker. A failure, like an error in the evaluator, turns every further token into
// the end token, so the walk unwinds by itself.
class Compiler {
 public:
  Compiler(const std::vector<Token>& tokens, Steps& steps) : tokens_(tokens), steps_(steps), emit_(steps) {}

  // As the evaluator: read the first token, then a sum; whatever follows the sum is not read.
  void Run() {
    CheckOpaque();
    ParseSum();
    emit_.End();
    steps_.stackSize = emit_.MaxDepth();
    steps_.tokensRead = static_cast<std::uint16_t>(tokensRead_);
    steps_.valid = !failed_ && steps_.stackSize <= kStackLimit && tokensRead_ <= kMaxTokensRead;
    const Token::Kind last = Current().kind;
    steps_.kind = last == Token::kNumber || last == Token::kX ? kNumberToken : kOperatorToken;
  }

 private:
  const Token& Current() const {
    static const Token end;
    return failed_ ? end : tokens_[current_];
  }
  bool Is(char op) const { return Current().kind == Token::kOperator && Current().op == op; }
  bool IsPowerOperatorToken() const { return Current().kind == Token::kOperator && IsPowerOperator(Current().op); }

  // The last token (the end, or one the walk cannot pass) repeats for ever, like the end of a text.
  void Next() {
    ++tokensRead_;
    if (current_ + 1 < tokens_.size()) ++current_;
    CheckOpaque();
  }
  void CheckOpaque() {
    if (tokens_[current_].kind == Token::kOpaque) Fail();
  }
  void Fail() { failed_ = true; }

  // sum = product { ("+" | "-") product }
  void ParseSum() {
    ParseProduct();
    while (Is('+') || Is('-')) ParseBinary(&Compiler::ParseProduct);
  }

  // product = power { ("*" | "/") power }
  void ParseProduct() {
    ParsePower();
    while (Is('*') || Is('/')) ParseBinary(&Compiler::ParsePower);
  }

  // The operator is applied once its right operand is complete, with the token after it read.
  void ParseBinary(void (Compiler::*rightOperand)()) {
    const Operator& op = *OperatorOf(Current().op);
    Next();
    const std::size_t right = emit_.Mark();
    (this->*rightOperand)();
    emit_.Apply(op, right, static_cast<std::uint16_t>(std::min(tokensRead_, kMaxTokensRead)));
  }

  // power = signed [ ("^" | "!" | "°" | function letter) power ]
  void ParsePower() {
    if (depth_ >= kMaxDepth) return Fail();
    ++depth_;
    ParseSigned();
    if (IsPowerOperatorToken()) ParseBinary(&Compiler::ParsePower);
    --depth_;
  }

  // signed = { "+" | "-" } operand; each minus flips the sign.
  void ParseSigned() {
    bool negative = false;
    while (Is('-') || Is('+')) {
      negative ^= Is('-');
      Next();
    }
    ParseOperand();
    if (negative) emit_.Negate();
  }

  // operand = "(" sum ")" | number | function letter. A function letter leaves the operand as it
  // is; the function ignores it, so any number will do.
  void ParseOperand() {
    const Token& token = Current();
    if (Is('(')) {
      Next();
      ParseSum();
      if (Is(')')) {
        Next();
      } else {
        Fail();
      }
    } else if (token.kind == Token::kNumber) {
      emit_.PushNumber(token.value);
      Next();
    } else if (token.kind == Token::kX) {
      emit_.PushX();
      Next();
    } else if (token.kind == Token::kOperator && IsFunctionLetter(token.op)) {
      emit_.PushNumber(0.0);
    } else {
      Fail();
    }
  }

  const std::vector<Token>& tokens_;
  Steps& steps_;
  Emitter emit_;
  std::size_t current_ = 0;
  std::size_t tokensRead_ = 0;  // calls of Next, as the evaluator's calls of its reader
  bool failed_ = false;
  int depth_ = 0;
};

void CompileFor(std::string_view code, bool negativeX, Steps& steps) {
  steps = Steps{};
  Compiler(Tokenize(code, negativeX), steps).Run();
}

}  // namespace

void Compile(Program& program, std::string_view code) {
  program.usesX = Contains(code, "x");
  CompileFor(code, false, program.bySign[0]);
  CompileFor(code, true, program.bySign[1]);
  program.compiled = true;
}

}  // namespace kalvor::detail
