// Hostile input through the C exports: texts far deeper and longer than any formula, every byte,
// lengths and indices at the ends of their 16-bit range, and the largest slot table. Whatever
// arrives, the library answers with an error number or a value and touches only what it may.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "exports_session.hpp"
#include "text_forms.hpp"

namespace kalvor::test {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::size_t kMegabyte = 1 << 20;
constexpr std::size_t kHundredThousand = 100000;

// The deepest nesting of brackets that still evaluates; one level more is error 62.
constexpr std::size_t kDeepestNesting = 999;

struct HugeCase {
  const char* name;
  std::string (*text)();
  double x;
  int storeError;  // from klv_SetForm
  int calcError;   // from klv_CalcForm, if the text was stored
  double value;
};

std::string Nested(std::string_view open, std::string_view inner, std::string_view close,
                   std::size_t depth) {
  return Join({Repeat(open, depth), inner, Repeat(close, depth)});
}

// clang-format off
const HugeCase kHugeCases[] = {
    {"OpeningBrackets", [] { return Repeat("(", kHundredThousand); }, 1, 4, 0, 0},
    {"MatchingPairs", [] { return Nested("(", "1", ")", kHundredThousand); }, 1, 0, 62, 0},
    {"DeepestNestingThatEvaluates", [] { return Nested("(", "x", ")", kDeepestNesting); }, 7, 0, 0, 7},
    {"NestingOneDeeper", [] { return Nested("(", "x", ")", kDeepestNesting + 1); }, 7, 0, 62, 0},
    {"ChainedPowers", [] { return Repeat("2^", kHundredThousand) + "1"; }, 1, 0, 62, 0},
    {"ChainedFunctions", [] { return Nested("sin(", "0", ")", kHundredThousand); }, 1, 0, 62, 0},
    {"FunctionNamesInARow", [] { return Repeat("sin", kHundredThousand) + "(0)"; }, 1, 0, 62, 0},
    {"ChainedNegatedRoots", [] { return Nested("-sqrt(", "1", ")", kHundredThousand); }, 1, 0, 62, 0},
    {"ChainedFactorials", [] { return Nested("(", "1", "!)", kHundredThousand); }, 1, 0, 62, 0},
    {"ChainedDegrees", [] { return Nested("(", "1", "\xB0)", kHundredThousand); }, 1, 0, 62, 0},
    {"RunOfSigns", [] { return Join({"1", Repeat("-", kHundredThousand), "1"}); }, 1, 0, 0, 2},
    {"MegabyteSum", [] { return Repeat("1+", kMegabyte / 2) + "1"; }, 1, 0, 0, kMegabyte / 2 + 1},
    {"MegabyteProductOfX", [] { return Repeat("x*", kMegabyte / 2) + "x"; }, -1, 0, 0, -1},
    {"MegabyteOfAlternatingSigns", [] { return Join({"1", Repeat("+-", kMegabyte / 2), "1"}); }, 1, 0, 0, 2},
    {"MegabyteOfConstants", [] { return Repeat("pi*", kMegabyte / 3) + "e"; }, 1, 0, 0, kInf},
    {"MegabyteNumber", [] { return Repeat("9", kMegabyte); }, 1, 0, 0, kInf},
    {"MegabyteOfBlanks", [] { return Repeat(" ", kMegabyte); }, 1, 2, 0, 0},
    {"MegabyteOfStrayBytes", [] { return Repeat("@", kMegabyte); }, 1, 12, 0, 0},
    {"MegabyteOfFunctionsInSequence", [] { return Repeat("sqrt(4)+", kMegabyte / 8) + "0"; }, 1, 0, 0,
     2.0 * (kMegabyte / 8)},
    // Numbers beyond the double range overflow to an infinity; below it they are 0.
    {"NumberTooLarge", [] { return Join({"1", Repeat("0", 400)}); }, 1, 0, 0, kInf},
    {"NumberTooLargeTimesZero", [] { return Join({"0*1", Repeat("0", 400), ".5"}); }, 1, 0, 0, std::nan("")},
    {"NumberTooSmall", [] { return Join({"0.", Repeat("0", 400), "1"}); }, 1, 0, 0, 0},
    {"SineOfTooLargeNumber", [] { return Join({"sin(1", Repeat("0", 400), ")"}); }, 1, 0, 0, std::nan("")},
};
// clang-format on

void PrintTo(const HugeCase& c, std::ostream* out) { *out << c.name; }

class HugeFormula : public ExportsSession, public ::testing::WithParamInterface<HugeCase> {};

TEST_P(HugeFormula, AnswersWithoutCrashing) {
  const HugeCase& c = GetParam();
  CallerText text(c.text() + '\0');
  ASSERT_EQ(Store(text), c.storeError);
  if (c.storeError != 0) return;
  const Outcome outcome = Calc(c.x);
  EXPECT_EQ(outcome.error, c.calcError);
  EXPECT_TRUE(SameValue(c.value, outcome.value));
}

INSTANTIATE_TEST_SUITE_P(Hostile, HugeFormula, ::testing::ValuesIn(kHugeCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The forms of a text (text_forms.hpp) through the exports, each from a block of exactly its
// size: the error, the bytes the library may write, the value stored.
class LengthArgument : public ExportsSession, public ::testing::WithParamInterface<TextForm> {};

TEST_P(LengthArgument, TakesOnlyTheTextAndWritesOnlyWhatItMay) {
  const TextForm& c = GetParam();
  CallerText text(c.block);
  ASSERT_EQ(Store(text, c.length), c.error);
  const Outcome outcome = Calc();
  EXPECT_EQ(outcome.error, c.error == 0 ? 0 : 62);  // a rejected text left the slot empty
  EXPECT_TRUE(SameValue(c.value, outcome.value)) << "code \"" << c.code << "\" at X = 1";
}

INSTANTIATE_TEST_SUITE_P(Hostile, LengthArgument, ::testing::ValuesIn(kTextForms),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ExportsSession, NullAddressesAreHarmless) {
  for (const int32_t length : {-32768, -2, -1, 0, 5, 32767}) {
    klv_SetForm(1, nullptr, length, nullptr);
    EXPECT_EQ(klv_GetErrNr(), 2) << length;
  }
  ASSERT_EQ(Store("x+y+z"), 0);
  klv_InsYZ(1, nullptr, nullptr);
  klv_CalcForm(1, nullptr);
  klv_InsYZ(2, nullptr, nullptr);
  klv_CalcForm(2, nullptr);
  EXPECT_EQ(klv_GetErrNr(), 82);
}

// What "2", one byte and "1" become, for every byte: X is 5.
Outcome ExpectedForByte(unsigned char b) {
  const char c = static_cast<char>(b);
  if (b == 0) return {0, 2};  // the text ends after "2"
  if (b >= '0' && b <= '9') return {0, 201.0 + 10 * (b - '0')};
  switch (c) {
    case '+': return {0, 3};
    case '-': return {0, 1};
    case '*': case '/': case '^': return {0, 2};
    case '.': case ',': return {0, 2.1};
    case ' ': return {0, 21};
    case 'x': case 'X': return {0, 251};
    case 'y': case 'Y': case 'z': case 'Z': return {0, 2};  // no InsYZ: the number ends at the letter
    case 'e': case 'E': return {0, 22.718281828459045};
    case '(': case ')': case '[': case ']': case '{': case '}': return {4, 0};
    case '!': return {8, 0};
    case '\xB0': return {9, 0};
    default: return {12, 0};
  }
}

TEST_F(ExportsSession, EveryByteInsideAFormula) {
  for (int b = 0; b <= 0xFF; ++b) {
    SCOPED_TRACE(::testing::Message() << "byte 0x" << std::hex << b);
    const Outcome expected = ExpectedForByte(static_cast<unsigned char>(b));
    CallerText text(std::string{'2', static_cast<char>(b), '1', '\0'});
    ASSERT_EQ(Store(text), expected.error);
    if (expected.error != 0) continue;
    const Outcome outcome = Calc(5);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_DOUBLE_EQ(outcome.value, expected.value);
  }
}

TEST_F(ExportsSession, EveryByteAsCountByte) {
  const std::string formula = Repeat("1+", 127) + "1";  // 255 characters
  for (int count = 0; count <= 0xFF; ++count) {
    CallerText text(static_cast<char>(count) + formula + '\0');
    ASSERT_EQ(Store(text, -1), count == 0 ? 2 : 0) << count;
    if (count == 0) continue;
    const Outcome outcome = Calc();
    // An odd count ends on a "1"; an even one on a "+", which leaves no operand.
    EXPECT_EQ(outcome.error, count % 2 ? 0 : 62) << count;
    EXPECT_EQ(outcome.value, count % 2 ? (count + 1) / 2 : 0) << count;
  }
}

}  // namespace
}  // namespace kalvor::test
