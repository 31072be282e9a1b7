// Translation: the tree of a formula's code (tree.hpp) written in a standard notation. Brackets
// stand only where the notation's precedence needs them, or where they keep the library's order
// of rounding in doubles (a + (b + c)). The operator table says what each letter computes; the
// tables here say how each notation writes it.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "encoding.hpp"
#include "kalvor.hpp"
#include "language/errors.hpp"
#include "language/operators.hpp"
#include "platform/fpu_guard.hpp"
#include "text/normalise.hpp"
#include "translate/tree.hpp"

namespace kalvor {
namespace detail {
namespace {

// Precedence of a written expression, weakest first. kCall: a function call or anything else
// that never needs brackets; kTight: a LaTeX fraction or call, bracketed only as a power's base.
enum Precedence { kCondition, kSum, kProduct, kUnary, kPower, kTight, kCall };

struct Written {
  std::string text;
  Precedence precedence = kCall;
  bool integer = false;  // an integer literal, or in Python an expression of type int
  bool negated = false;  // begins with a minus sign
};

// How a notation writes one function: "%" is the argument as it stands, "@" the argument in
// brackets unless it is a call or a literal.
struct Spelling {
  char letter;
  std::string_view python, c, spreadsheet, latex;
  Precedence latexPrecedence = kTight;
  Precedence precedence = kCall;  // in Python, C and spreadsheets
};

// clang-format off
constexpr std::array<Spelling, 23> kSpellings{{
    {'r', "round(%)", "rint(%)", "IF(ABS(@-TRUNC(%))=0.5,2*ROUND(@/2,0),ROUND(%,0))", "\\operatorname{roundeven}\\left(%\\right)"},
    {'\xA3', "abs(%)", "fabs(%)", "ABS(%)", "\\left|%\\right|", kCall},
    {'q', "math.sqrt(%)", "sqrt(%)", "SQRT(%)", "\\sqrt{%}", kCall},
    {'h', "math.asinh(%)", "asinh(%)", "ASINH(%)", "\\operatorname{arsinh}\\left(%\\right)"},
    {'u', "math.sinh(%)", "sinh(%)", "SINH(%)", "\\sinh\\left(%\\right)"},
    {'b', "math.asin(%)", "asin(%)", "ASIN(%)", "\\arcsin\\left(%\\right)"},
    {'s', "math.sin(%)", "sin(%)", "SIN(%)", "\\sin\\left(%\\right)"},
    {'i', "math.acosh(%)", "acosh(%)", "ACOSH(%)", "\\operatorname{arcosh}\\left(%\\right)"},
    {'v', "math.cosh(%)", "cosh(%)", "COSH(%)", "\\cosh\\left(%\\right)"},
    {'d', "math.acos(%)", "acos(%)", "ACOS(%)", "\\arccos\\left(%\\right)"},
    {'c', "math.cos(%)", "cos(%)", "COS(%)", "\\cos\\left(%\\right)"},
    {'j', "math.atanh(%)", "atanh(%)", "ATANH(%)", "\\operatorname{artanh}\\left(%\\right)"},
    {'w', "math.tanh(%)", "tanh(%)", "TANH(%)", "\\tanh\\left(%\\right)"},
    {'a', "math.atan(%)", "atan(%)", "ATAN(%)", "\\arctan\\left(%\\right)"},
    {'t', "math.tan(%)", "tan(%)", "TAN(%)", "\\tan\\left(%\\right)"},
    {'k', "math.atanh(1 / @)", "atanh(1 / @)", "ACOTH(%)", "\\operatorname{arcoth}\\left(%\\right)"},
    {'o', "math.pi / 2 - math.atan(%)", "M_PI_2 - atan(%)", "ACOT(%)", "\\operatorname{arccot}\\left(%\\right)", kTight, kSum},
    {'m', "math.log2(%)", "log2(%)", "LOG(%,2)", "\\log_{2}\\left(%\\right)"},
    {'n', "math.log10(%)", "log10(%)", "LOG10(%)", "\\log_{10}\\left(%\\right)"},
    {'l', "math.log(%)", "log(%)", "LN(%)", "\\ln\\left(%\\right)"},
    {'f', "2 ** @", "exp2(%)", "2^@", "2^{%}", kPower},
    {'g', "10 ** @", "pow(10, %)", "10^@", "10^{%}", kPower},
    {'e', "math.exp(%)", "exp(%)", "EXP(%)", "\\exp\\left(%\\right)"},
}};
// clang-format on

const Spelling& SpellingOf(char letter) {
  for (const Spelling& s : kSpellings) {
    if (s.letter == letter) return s;
  }
  return kSpellings.front();
}

std::string Shortest(double value) {
  std::array<char, 64> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

bool IsInteger(double value) { return std::isfinite(value) && value == std::nearbyint(value); }

std::string Replace(std::string_view pattern, std::string_view plain, std::string_view bracketed) {
  std::string out;
  for (char c : pattern) {
    if (c == '%') {
      out += plain;
    } else if (c == '@') {
      out += bracketed;
    } else {
      out += c;
    }
  }
  return out;
}

class Writer {
 public:
  Writer(const Tree& tree, Notation notation) : tree_(tree), n_(notation) {}

  std::string Run() { return Write(tree_.root).text; }

 private:
  bool Latex() const { return n_ == Notation::kLatex; }
  bool Python() const { return n_ == Notation::kPython; }
  bool C() const { return n_ == Notation::kC; }
  bool Sheet() const { return n_ == Notation::kSpreadsheet; }
  const Node& At(int i) const { return tree_.nodes[static_cast<std::size_t>(i)]; }

  // Brackets around w unless its precedence is at least `least`; a negation in brackets where
  // it would follow another operator.
  std::string Operand(const Written& w, Precedence least, bool afterOperator = false) const {
    std::string text = w.text;
    if (C() && w.integer) text += ".0";  // C's integer arithmetic would truncate and overflow
    const bool bracket = w.precedence < least || (afterOperator && w.negated);
    if (!bracket) return text;
    return Latex() ? "\\left(" + text + "\\right)" : "(" + text + ")";
  }
  // An argument in brackets unless it is a call or literal.
  std::string Argument(const Written& w) const { return Operand(w, kCall); }

  Written Write(int i) {
    const Node& node = At(i);
    switch (node.kind) {
      case Node::kNumber: return Number(node.value);
      case Node::kVariable: return {std::string(1, Sheet() ? static_cast<char>(node.op - 'a' + 'A') : node.op)};
      case Node::kNegate: return Negate(Write(node.a));
      case Node::kInfix:
        if (MinusOneTimes(node)) return Negate(Write(node.b));
        return node.op == '^' ? Power(node) : Infix(node.op, Write(node.a), Write(node.b));
      case Node::kPostfix: return node.op == '!' ? Factorial(Write(node.a)) : Degrees(Write(node.a));
      case Node::kFunction: return Function(node.op, Write(node.a));
    }
    return {};
  }

  // -1*f: a minus before a function, as normalise writes it; exactly the negation.
  bool MinusOneTimes(const Node& node) const {
    if (node.op != '*' || At(node.a).kind != Node::kNegate) return false;
    const Node& one = At(At(node.a).a);
    return one.kind == Node::kNumber && one.value == 1 && At(node.b).kind == Node::kFunction;
  }

  Written Number(double value) const {
    if (value == static_cast<double>(PiText())) return Constant("\\pi", "math.pi", "M_PI", "PI()");
    if (value == static_cast<double>(EText())) return Constant("e", "math.e", "M_E", "EXP(1)");
    if (std::isinf(value)) return Constant("\\infty", "math.inf", "INFINITY", "1E+308*10");
    std::string text = Shortest(value);
    const std::size_t exponent = text.find('e');
    if (exponent != std::string::npos) {
      const std::string power = text.substr(exponent + (text[exponent + 1] == '+' ? 2 : 1));
      const std::string mantissa = text.substr(0, exponent);
      if (Latex()) return {(mantissa == "1" ? "" : mantissa + " \\cdot ") + "10^{" + power + "}", kProduct};
      if (Sheet()) text[exponent] = 'E';
      return {text};
    }
    return {text, kCall, IsInteger(value)};
  }
  Written Constant(std::string_view latex, std::string_view python, std::string_view c, std::string_view sheet) const {
    return {std::string(Latex() ? latex : Python() ? python : C() ? c : sheet)};
  }
  static double PiText() { return 3.141592653589793; }
  static double EText() { return 2.718281828459045; }

  // A minus binds more weakly than a power in every notation but a spreadsheet's.
  Written Negate(const Written& a) const {
    if (a.integer && a.precedence == kCall && !Latex()) return {"-" + a.text, kUnary, true, true};
    const Precedence least = Sheet() ? kCall : Latex() || Python() ? kPower : kUnary;
    std::string text = "-";  // appended, not "-" + a temporary: GCC 12 warns falsely on that
    text += Operand(a, least, true);
    return {std::move(text), kUnary, a.integer && !Latex(), true};
  }

  Written Infix(char op, const Written& a, const Written& b) const {
    const bool sum = op == '+' || op == '-';
    if (Latex() && op == '/') return {"\\frac{" + a.text + "}{" + b.text + "}", kTight};
    const Precedence level = sum ? kSum : kProduct;
    // Evaluation order matters in doubles; in LaTeX only where the mathematics changes.
    const bool keepOrder = !Latex() || op == '-' || (op == '*' && b.precedence == kProduct && b.text.find("\\cdot") == std::string::npos);
    const Precedence rightLeast = keepOrder ? static_cast<Precedence>(level + 1) : level;
    const std::string sign = Latex() && op == '*' ? " \\cdot " : std::string(" ") + op + " ";
    const bool integer = Python() && op != '/' && a.integer && b.integer;
    return {Operand(a, level) + sign + Operand(b, rightLeast, true), level, integer};
  }

  // A negative base takes its exponent rounded half to even: written out where the base's sign
  // is unknown and the exponent may not be an integer.
  Written Power(const Node& node) {
    const std::optional<double> base = ConstantValue(tree_, node.a), exponent = ConstantValue(tree_, node.b);
    Written a = Write(node.a), b = Write(node.b);
    const bool plain = (exponent && IsInteger(*exponent)) || (base && *base >= 0) || NonNegative(At(node.a));
    if (plain) return Raise(a, b);
    if (base && exponent) return Raise(a, Number(std::nearbyint(*exponent) + 0.0));  // a negative constant base
    const Written rounded = exponent ? Number(std::nearbyint(*exponent) + 0.0) : Function('r', b);
    const Written whenNegative = Raise(a, rounded), otherwise = Raise(a, b);
    const std::string test = Operand(a, kSum);
    if (Latex()) {
      return {"\\begin{cases} " + otherwise.text + " & " + test + " \\ge 0 \\\\ " + whenNegative.text + " & " + test +
              " < 0 \\end{cases}"};
    }
    if (Python()) return {"(" + whenNegative.text + " if " + test + " < 0 else " + otherwise.text + ")"};
    if (C()) return {"(" + test + " < 0 ? " + whenNegative.text + " : " + otherwise.text + ")"};
    return {"IF(" + test + "<0," + whenNegative.text + "," + otherwise.text + ")"};
  }
  // Functions whose values are never negative.
  static bool NonNegative(const Node& n) {
    return n.kind == Node::kFunction && std::string_view("\xA3qvfge").find(n.op) != std::string_view::npos;
  }

  Written Raise(Written a, const Written& b) const {
    if (Latex()) return {Operand(a, kCall) + "^{" + b.text + "}", kPower};
    if (C()) return {"pow(" + a.text + ", " + b.text + ")"};
    if (Sheet()) return {Operand(a, kCall) + "^" + Operand(b, kCall), kPower};
    // Python: an int raised to an int is computed exactly, without bound; a float base keeps
    // the power in doubles.
    if (a.integer && b.integer) {
      const bool literal = a.text.find_first_not_of("-0123456789") == std::string::npos;
      a.text = literal ? a.text + ".0" : "float(" + a.text + ")";
      if (!literal) a.precedence = kCall;
    }
    return {Operand(a, kCall) + " ** " + Operand(b, kUnary), kPower};
  }

  // n! for the whole numbers 0 to 150 the library allows; the notations' gamma function, or a
  // spreadsheet's FACT, which also take other numbers (doc: "Translation").
  Written Factorial(const Written& a) const {
    if (Latex()) return {Operand(a, kCall) + "!", kPower};
    if (Python()) return {"math.gamma(" + a.text + " + 1)"};
    if (C()) return {"tgamma(" + a.text + " + 1)"};
    return {"FACT(" + a.text + ")"};
  }

  // The degree sign converts degrees to radians: a * pi / 180.
  Written Degrees(const Written& a) const {
    if (Latex()) return {"\\frac{" + Operand(a, kProduct) + " \\cdot \\pi}{180}", kTight};
    if (Python()) return {"math.radians(" + a.text + ")"};
    if (C()) return {Operand(a, kProduct) + " * M_PI / 180", kProduct};
    return {"RADIANS(" + a.text + ")"};
  }

  Written Function(char letter, const Written& a) const {
    const Spelling& s = SpellingOf(letter);
    const std::string_view pattern = Latex() ? s.latex : Python() ? s.python : C() ? s.c : s.spreadsheet;
    const bool integer = Python() && a.integer && (letter == 'r' || letter == '\xA3');
    return {Replace(pattern, a.text, Argument(a)), Latex() ? s.latexPrecedence : s.precedence, integer || (Python() && letter == 'r')};
  }

  const Tree& tree_;
  Notation n_;
};

// The linter's findings of the given kinds; all of them where none is of those kinds.
std::vector<Finding> FindingsOf(std::string_view text, Encoding encoding, std::initializer_list<LintCode> codes) {
  std::vector<Finding> all = Lint(text, encoding), chosen;
  for (const Finding& f : all) {
    if (std::find(codes.begin(), codes.end(), f.code) != codes.end()) chosen.push_back(f);
  }
  return chosen.empty() ? all : chosen;
}

}  // namespace
}  // namespace detail

Translation Translate(std::string_view text, Notation target, Encoding encoding) {
  Translation out;
  std::string code(text.substr(0, text.find('\0')));
  if (encoding == Encoding::kUtf8) {
    const Windows1252Text converted = ToWindows1252(code);
    code = converted.ok() ? converted.text : "\x01";  // refused as an inadmissible character
  }
  if (const std::int16_t error = detail::Normalise(code)) {
    out.error = error;
    out.reason = "the library refuses the formula";
    out.findings = Lint(text, encoding);
    return out;
  }
  detail::FpuGuard guard;  // constant parts are computed as an evaluation computes them
  const detail::Tree tree = detail::ReadTree(code);
  switch (tree.outcome) {
    case detail::Tree::kRead: out.text = detail::Writer(tree, target).Run(); break;
    case detail::Tree::kSyntaxError:
      out.error = detail::kSyntax;
      out.reason = "every evaluation fails";
      out.findings = detail::FindingsOf(text, encoding, {LintCode::kMissingOperand, LintCode::kFunctionPower});
      break;
    case detail::Tree::kJoined:
      out.reason = "no standard expression has this meaning: a value's digits join the digits beside it";
      out.findings = detail::FindingsOf(text, encoding, {LintCode::kJoinedNumber, LintCode::kJoinedNames, LintCode::kExtraPoint});
      break;
    case detail::Tree::kRestIgnored:
      out.reason = "no standard expression has this meaning: the value ends early and the rest is ignored";
      out.findings = detail::FindingsOf(text, encoding, {LintCode::kIgnoredRest, LintCode::kBracketOrder});
      break;
  }
  return out;
}

std::string_view NotationName(Notation notation) noexcept {
  switch (notation) {
    case Notation::kLatex: return "latex";
    case Notation::kPython: return "python";
    case Notation::kC: return "c";
    case Notation::kSpreadsheet: return "spreadsheet";
  }
  return "";
}

bool NotationNamed(std::string_view name, Notation* notation) noexcept {
  for (Notation n : {Notation::kLatex, Notation::kPython, Notation::kC, Notation::kSpreadsheet}) {
    if (NotationName(n) == name) {
      *notation = n;
      return true;
    }
  }
  return false;
}

}  // namespace kalvor
