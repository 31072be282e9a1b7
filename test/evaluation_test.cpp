// Evaluation of formula code as it stands in a slot: grammar, tokens, errors, limits.
#include <cmath>

#include "engine_fixture.hpp"
#include "engine_state.hpp"
#include "evaluation.hpp"
#include "print_case.hpp"
#include "slots.hpp"

namespace kalvor::test {
namespace {

using test::PrintTo;

// Evaluates raw formula code, including code the checks would never let through.
struct Outcome {
  double value;
  int error;
};

Outcome Evaluate(const std::string& code, double x = 0) {
  detail::State state;
  detail::CreateSlots(state, 1);
  state.SlotAt(1).code = code;
  detail::Evaluate(state, 1, &x);
  return {x, detail::TakeError(state)};
}

struct CodeCase {
  const char* code;
  double x;
  double value;
  int error;
};

class EvaluateTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(EvaluateTest, GivesValueAndError) {
  const CodeCase& c = GetParam();
  const Outcome outcome = Evaluate(c.code, c.x);
  EXPECT_EQ(outcome.value, c.value) << c.code;
  EXPECT_EQ(outcome.error, c.error) << c.code;
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, EvaluateTest,
    ::testing::Values(CodeCase{"q(16)", 0, 4, 0}, CodeCase{"2*q(16)", 0, 8, 0},
                      CodeCase{"-1*q(16)", 0, -4, 0}, CodeCase{"(5!0)", 0, 120, 0},
                      CodeCase{"(3!0)*2", 0, 12, 0}, CodeCase{"2)+3", 0, 2, 0},
                      CodeCase{"x(2)", 5, 5, 0}, CodeCase{"1.2.3", 0, 1.2, 0},
                      CodeCase{"5.*2", 0, 10, 0}, CodeCase{"q4", 0, 2, 0},
                      CodeCase{"2^q(4)^2", 0, 16, 0}, CodeCase{"+3", 0, 3, 0},
                      CodeCase{"--3", 0, 3, 0}, CodeCase{"2*-+-3", 0, 6, 0},
                      CodeCase{"2*2^", 0, 0, 62}));

INSTANTIATE_TEST_SUITE_P(
    SyntaxErrors, EvaluateTest,
    ::testing::Values(CodeCase{")1+2(", 0, 0, 62}, CodeCase{"!", 0, 0, 62},
                      CodeCase{"(2+3", 0, 0, 62}, CodeCase{"2*y", 0, 0, 62},
                      CodeCase{"", 0, 0, 62}, CodeCase{".", 0, 0, 62}, CodeCase{"2+", 0, 0, 62},
                      CodeCase{"(1)(2)", 0, 1, 0}, CodeCase{"*2", 0, 0, 62}));

// The first operation to fail supplies the error; later ones are neither latched nor shown.
INSTANTIATE_TEST_SUITE_P(
    ErrorOrder, EvaluateTest,
    ::testing::Values(CodeCase{"q(-4)/0", 0, 0, 28}, CodeCase{"1/0+q(-1)", 0, 0, 22},
                      CodeCase{"(0^0)+l(0)", 0, 0, 27}, CodeCase{"2+(1/0", 0, 0, 22},
                      CodeCase{"l(0-1)*y", 0, 0, 30}));

TEST(Evaluate, FiveHundredNestedBracketsEvaluate) {
  const std::string code = std::string(500, '(') + "x+1" + std::string(500, ')');
  const Outcome outcome = Evaluate(code, 2);
  EXPECT_EQ(outcome.value, 3);
  EXPECT_EQ(outcome.error, 0);
}

TEST(Evaluate, NestingBeyondTheLimitIsASyntaxError) {
  for (int depth : {5000, 200000}) {
    const std::string brackets = std::string(depth, '(') + "1" + std::string(depth, ')');
    EXPECT_EQ(Evaluate(brackets).error, 62) << depth;
    std::string powers;
    for (int i = 0; i < depth; ++i) powers += "1^";
    EXPECT_EQ(Evaluate(powers + "1").error, 62) << depth;
    EXPECT_EQ(Evaluate(std::string(depth, 's') + "(1)").error, 62) << depth;
  }
}

TEST(Evaluate, LongChainsAtModerateDepthEvaluate) {
  EXPECT_EQ(Evaluate(std::string(500, 'q') + "(1)").value, 1);
  std::string powers;
  for (int i = 0; i < 500; ++i) powers += "1^";
  EXPECT_EQ(Evaluate(powers + "2").value, 1);
}

TEST(Evaluate, TextsBeyond32767CharactersEvaluate) {
  std::string code = "1";
  for (int i = 0; i < 30000; ++i) code += "+1";
  const Outcome outcome = Evaluate(code);
  EXPECT_EQ(outcome.value, 30001);
  EXPECT_EQ(outcome.error, 0);
}

TEST(Evaluate, OverflowGivesInfinityWithoutError) {
  const Outcome outcome = Evaluate("e(1000)-e(1000)");
  EXPECT_TRUE(std::isnan(outcome.value));
  EXPECT_EQ(outcome.error, 0);
  EXPECT_EQ(Evaluate("10^400").value, HUGE_VAL);
  EXPECT_EQ(Evaluate("0-10^400").value, -HUGE_VAL);
}

TEST(Evaluate, WorkingCodeIsNotChangedByEvaluation) {
  detail::State state;
  detail::CreateSlots(state, 1);
  state.SlotAt(1).code = "x*x";
  double x = 3;
  detail::Evaluate(state, 1, &x);
  EXPECT_EQ(x, 9);
  EXPECT_EQ(state.SlotAt(1).code, "x*x");
}

}  // namespace
}  // namespace kalvor::test
