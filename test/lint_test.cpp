// The linter: every trap of the language on a table of formulas, each with the code, the byte
// it points at and a piece of what it says; none on a table of ordinary formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "kalvor.hpp"

namespace {

using kalvor::Encoding;
using kalvor::Finding;
using kalvor::LintCode;

// One formula and the finding it must produce. FlagsEveryTrap passes when some finding matches
// code, position and text piece together, so further findings on the same formula do not fail it.
struct Trap {
  const char* formula;  // UTF-8
  LintCode code;
  // A byte offset into the UTF-8 formula. For "2\xC3\x97" "3" the position is 1, the first byte of
  // the two-byte sign, and the 3 still sits at byte 3.
  std::size_t position;
  // Searched for with find, so it need only be a substring of the finding's text, not all of it.
  const char* says;  // a piece of the finding's text
};

// Literals such as "2\xC3\x97" "3" are split because a hex escape would otherwise take in the
// following hex digit 3. This table also drives FindingsAreOneLineInPositionOrder.
const Trap kTraps[] = {
    {"1E5", LintCode::kENotation, 0, "is 12.718281828459045, not a power of ten"},
    {"2*1e-5", LintCode::kENotation, 2, "write 1*10^-5"},
    {"2PI", LintCode::kJoinedNumber, 0, "reads as the number 23.141592653589793"},
    {"2X+1", LintCode::kJoinedNumber, 0, "with X = 3 it is 23"},
    {"X Y", LintCode::kJoinedNumber, 0, "write X*Y"},
    {"SIN(X)^2", LintCode::kFunctionPower, 0, "write (SIN(X))^2"},
    {"1+LOG(X)^2", LintCode::kFunctionPower, 2, "is LOG((X)^2)"},
    {"SIN^2(X)", LintCode::kFunctionPower, 0, "fails (error 62)"},
    {"COS^2(X)+1", LintCode::kFunctionPower, 0, "write (COS(X))^2"},
    {"2(3)", LintCode::kIgnoredRest, 1, "write 2*(3)"},
    {"(X+1)3", LintCode::kIgnoredRest, 5, "the value ends after (X+1)"},
    {"LOG10(X)", LintCode::kIgnoredRest, 0, "write LOGB10(X)"},
    {"2SIN(X)", LintCode::kDroppedFactor, 1, "is SIN(X): the 2 before the function is dropped"},
    {"-2^2", LintCode::kSignPower, 0, "is (-2)^2 = 4"},
    {"EXP(-X^2/2)", LintCode::kSignPower, 4, "write -(X^2)"},
    {"3*-X^2", LintCode::kSignPower, 2, "(-X)^2"},
    {"(-3!)", LintCode::kSignPower, 1, "(error 24)"},
    {"(-8)^(1/3)", LintCode::kNegativeBase, 0, "is 1: a negative base takes its exponent rounded"},
    {"-8^(1/3)", LintCode::kNegativeBase, 0, "write -(8^(1/3))"},
    {"(-X)^0.5", LintCode::kNegativeBase, 0, "0.5 becomes 0"},
    {"cosins(x)", LintCode::kJoinedNames, 0, "reads the formula as COS(SIN(X))"},
    {"ln(x)", LintCode::kUnknownName, 0, "\"ln\" is no name of the language (error 12); write LOG"},
    {"2*asin(x)", LintCode::kUnknownName, 2, "write ARCSIN"},
    {"cot(x)", LintCode::kUnknownName, 0, "it has no COT; write 1/TAN(x)"},
    {"x+foo", LintCode::kUnknownName, 2, "\"foo\""},
    {"1+2+@3", LintCode::kUnknownCharacter, 4, "\"@\""},
    {"2\xC3\x97" "3", LintCode::kUnknownCharacter, 1, "write *"},
    {"\xE2\x88\x9A(4)", LintCode::kUnknownCharacter, 0, "no Windows-1252 form"},
    {"1+\xB0", LintCode::kUnknownCharacter, 2, "not UTF-8"},
    {"1\t+2", LintCode::kUnknownCharacter, 1, "control character"},
    {"4!", LintCode::kPostfixBrackets, 1, "(error 8)"},
    {"(X!)", LintCode::kPostfixBrackets, 2, "write ((X)!)"},
    {"(X)\xC2\xB0", LintCode::kPostfixBrackets, 3, "(error 9)"},
    {"SIN45\xC2\xB0", LintCode::kPostfixBrackets, 5, "write (45\xC2\xB0)"},
    {"1.2.3", LintCode::kExtraPoint, 0, "reads as 1.2"},
    {"1,000.5", LintCode::kExtraPoint, 0, "a comma is a decimal point"},
    {"1 000", LintCode::kBlankJoin, 0, "the one number 1000"},
    {"CO S(X)", LintCode::kBlankJoin, 0, "the name COS"},
    {"2)+(3", LintCode::kBracketOrder, 1, "closes no bracket"},
    {"((1+2)", LintCode::kBracketOrder, 0, "never closed (error 4)"},
    {"(1)(2)", LintCode::kBracketProduct, 3, "(error 6)"},
    {"X**2", LintCode::kDoubledSymbol, 1, "a power is written ^"},
    {"XX", LintCode::kDoubledSymbol, 0, "write X*X or X^2"},
    {"2+", LintCode::kMissingOperand, 1, "no right operand"},
    {"*2", LintCode::kMissingOperand, 0, "no left operand"},
    {"SQRT", LintCode::kMissingOperand, 0, "has no argument"},
    {"1+()", LintCode::kMissingOperand, 2, "(error 5)"},
    {"LOG(100)", LintCode::kNaturalLog, 0, "natural logarithm"},
    {"2^-SIN(X)", LintCode::kMinusFunction, 2, "is 2^-1*SIN(X)"},
    {"X/-SQRT(X)", LintCode::kMinusFunction, 2, "write X/(-SQRT(X))"},
};

TEST(Lint, FlagsEveryTrap) {
  for (const Trap& trap : kTraps) {
    // Every trap is linted as UTF-8, even those made only of ASCII, whose bytes read the same in
    // either encoding.
    const std::vector<Finding> findings = kalvor::Lint(trap.formula, Encoding::kUtf8);
    const bool found = std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
      // All three conditions must hold on one and the same finding; a right code at the wrong byte
      // does not count.
      return f.code == trap.code && f.position == trap.position && f.text.find(trap.says) != std::string::npos;
    });
    // Each finding goes on its own indented line as position, code name and text, and appears only
    // in the failure message.
    std::string all;
    for (const Finding& f : findings) {
      all += "\n  " + std::to_string(f.position) + " " + std::string(kalvor::LintCodeName(f.code)) + ": " + f.text;
    }
    EXPECT_TRUE(found) << trap.formula << " not flagged as " << kalvor::LintCodeName(trap.code) << " at "
                       << trap.position << " saying \"" << trap.says << "\"; found:" << all;
  }
}

// One construct, one finding: SIN^2(X) is no ignored rest as well.
TEST(Lint, FunctionPowerComesAlone) {
  // Exactly one finding: the trap table's own "SIN^2(X)" entry fails with error 62, and the "(X)"
  // after it must not also be reported as an ignored rest.
  const std::vector<Finding> findings = kalvor::Lint("SIN^2(X)", Encoding::kWindows1252);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].code, LintCode::kFunctionPower);
}

TEST(Lint, FindingsAreOneLineInPositionOrder) {
  for (const Trap& trap : kTraps) {
    // Starts at 0, so the first finding may sit at any position. EXPECT_GE lets two findings share
    // a byte.
    std::size_t last = 0;
    for (const Finding& f : kalvor::Lint(trap.formula, Encoding::kUtf8)) {
      EXPECT_EQ(f.text.find('\n'), std::string::npos) << f.text;
      // ToWindows1252 is called only for its invalidUtf8 flag, which checks that each text is
      // valid UTF-8.
      EXPECT_FALSE(kalvor::ToWindows1252(f.text).invalidUtf8) << f.text;
      EXPECT_GE(f.position, last) << trap.formula;
      last = f.position;
    }
  }
}

TEST(Lint, LeavesOrdinaryFormulasAlone) {
  // Among them are near misses of the traps, written the way the findings advise, such as
  // "(-2)^2", "-(2^2)", "(sin(x))^2", "((x)!)" and "(90°)". Any finding at all is a separate
  // failure.
  const char* const kOrdinary[] = {
      "SIN((X/2)\xC2\xB0) + Pi * Y ^ 2 + SQRT(Z)", "2*x+1", "(5!)", "((x)!)", "((2+3)!)*4", "x^2-2*x+1",
      "exp(-(x^2)/2)", "abs(x-3)", "sqrt(x^2+y^2)", "(-8)^3", "(-2)^2", "2^-2", "10^-3", "-(2^2)", "2^x^2",
      "logb10(1000)", "logb2(8)", "expb2(10)", "sin(x)*cos(x)", "(sin(x))^2", "sin x", "1/(1+exp(-x))",
      "2*pi*x", "arctan(1)*4", "ru(x*100)/100", "[x+1]*{x-1}", "0,5*x", "-x", "-x+1", "-sin(x)",
      "-1*sin(x)", "e^(-x)", "x*e^x", "sinh(x)/cosh(x)", "arcoth(2)", "tan(x)-arccot(x)", "5--3", "x/-2",
      "3*-2", "2*-sin(x)", "x-sin(x)", "2^(-sin(x))", "(90\xC2\xB0)", "sin((x)\xC2\xB0)", "2*(-x)^2", "y*z", "arsinh(x)+arcosh(x+1)+artanh(x/2)",
  };
  for (const char* formula : kOrdinary) {
    for (const Finding& f : kalvor::Lint(formula, Encoding::kUtf8)) {
      ADD_FAILURE() << formula << ": " << kalvor::LintCodeName(f.code) << ": " << f.text;
    }
  }
}

// A position is a byte offset in the text as given: "°" is one byte in Windows-1252, two in UTF-8.
TEST(Lint, PositionsCountTheBytesOfTheGivenEncoding) {
  // The bytes are ( 9 0 ° ) + 4 !, so the "!" of "4!" sits at offset 7. In UTF-8 the degree sign
  // takes two bytes and moves it to 8.
  const std::vector<Finding> latin = kalvor::Lint("(90\xB0)+4!", Encoding::kWindows1252);
  const std::vector<Finding> utf8 = kalvor::Lint("(90\xC2\xB0)+4!", Encoding::kUtf8);
  ASSERT_EQ(latin.size(), 1u);
  ASSERT_EQ(utf8.size(), 1u);
  EXPECT_EQ(latin[0].position, 7u);
  EXPECT_EQ(utf8[0].position, 8u);
  // UTF-8 passed as Windows-1252 is named as such.
  const std::vector<Finding> mixed = kalvor::Lint("(90\xC2\xB0)", Encoding::kWindows1252);
  ASSERT_FALSE(mixed.empty());
  EXPECT_NE(mixed[0].text.find("looks like UTF-8"), std::string::npos) << mixed[0].text;
  // The text ends at its first NUL byte, as it does for the library.
  EXPECT_TRUE(kalvor::Lint(std::string_view("x+1\0 2X", 8), Encoding::kUtf8).empty());
  // Quotes come back in UTF-8 from either.
  EXPECT_NE(kalvor::Lint("SIN45\xB0", Encoding::kWindows1252)[0].text.find("(45\xC2\xB0)"), std::string::npos);
}

// Random texts from the language's pieces and some bytes outside it: every finding points into
// the text and is one line, whatever the text, in either encoding.
TEST(Lint, ReadsAnyTextSafely) {
  // Beside the language's names and signs, there are bytes outside it: a lone \xB0 (not UTF-8), a
  // tab, "@" and a three-byte UTF-8 sign, plus trap pieces such as "1e5".
  const char* const kPieces[] = {"sin", "cos", "log", "exp", "sqrt", "logb10", "expb2", "arcsin", "pi", "e",  "x",
                                 "Y",   "z",   "(",   ")",   "[",    "}",      "^",     "-",      "+",  "*", "/",
                                 "!",   "\xB0", "\xC2\xB0", "1e5", "2", ".", ",",  " ",  "@", "\t", "\xE2\x88\x9A"};
  // A fixed seed gives the same 5000 texts on every run, so a failure repeats.
  std::mt19937 random(19);
  for (int n = 0; n < 5000; ++n) {
    std::string text;
    // Between 0 and 11 pieces; a count of 0 leaves the text empty.
    for (auto k = random() % 12; k > 0; --k) text += kPieces[random() % std::size(kPieces)];
    for (const Encoding encoding : {Encoding::kWindows1252, Encoding::kUtf8}) {
      for (const Finding& f : kalvor::Lint(text, encoding)) {
        // For an empty text the bound becomes 1, which allows a finding at offset 0. Otherwise
        // every position must lie inside the text.
        ASSERT_LT(f.position, std::max<std::size_t>(text.size(), 1)) << text;
        ASSERT_EQ(f.text.find('\n'), std::string::npos) << text;
      }
    }
  }
}

TEST(Lint, EveryCodeHasItsOwnName) {
  std::vector<std::string> names;
  // Casts each int from 0 to kMinusFunction to a LintCode. A name already seen for an earlier code
  // fails.
  for (int c = 0; c <= static_cast<int>(LintCode::kMinusFunction); ++c) {
    const std::string name(kalvor::LintCodeName(static_cast<LintCode>(c)));
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
    names.push_back(name);
  }
}

}  // namespace
