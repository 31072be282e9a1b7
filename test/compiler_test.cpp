// The compiler's steps for formula code, one rewrite rule of the emitter per group of rows. That
// the steps give what the text evaluator gives is the differential test's business.
#include <gtest/gtest.h>

#include <string>

#include "compiled/compiler.hpp"
#include "compiled/program.hpp"
#include "platform/fpu_guard.hpp"
#include "print_case.hpp"

namespace kalvor::test {
namespace {

using test::PrintTo;

detail::Program Compiled(const std::string& code) {
  detail::FpuGuard guard;  // folding computes, as in every evaluation
  detail::Program program;
  detail::Compile(program, code);
  return program;
}

struct StepsCase {
  const char* code;
  const char* steps;  // for X >= 0
  bool needsX87 = false;
};

class CompilerTest : public ::testing::TestWithParam<StepsCase> {};

TEST_P(CompilerTest, EmitsTheseSteps) {
  const detail::Program program = Compiled(GetParam().code);
  const detail::Steps& steps = program.bySign[0];
  ASSERT_TRUE(steps.valid);
  EXPECT_EQ(detail::Dump(steps), GetParam().steps);
  EXPECT_EQ(steps.needsX87, GetParam().needsX87);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Plain, CompilerTest, ::testing::Values(
    StepsCase{"x", "x; end"},
    StepsCase{"x-x*x", "x; x; x; multiply; subtract; end"},
    StepsCase{"-x", "x; negate; end"},
    StepsCase{"(x)sx", "x; x; apply sin; end"},  // the ignored left operand is no number: kept
    StepsCase{"3-x", "number 3; x; subtract; end"},
    StepsCase{"3/x", "number 3; x; divide; end"}));

// Operations on numbers alone are carried out at once; one that reports an error stays.
INSTANTIATE_TEST_SUITE_P(Folding, CompilerTest, ::testing::Values(
    StepsCase{"2*3", "number 6; end"},
    StepsCase{"-2", "number -2; end"},
    StepsCase{"--2", "number 2; end"},
    StepsCase{"r2.5", "number 2; end"},
    StepsCase{"2^10", "number 1024; end"},
    StepsCase{"1/0", "number 1; divide 0; end"},
    StepsCase{"0^0", "number 0; number 0; apply ^; end", true}));

// "^" with a constant integer exponent: one step on its base, 2, 3 and 4 computed in doubles.
INSTANTIATE_TEST_SUITE_P(PowerByInteger, CompilerTest, ::testing::Values(
    StepsCase{"x^2", "x; square; end"},
    StepsCase{"x^3", "x; cube; end"},
    StepsCase{"x^4", "x; fourth-power; end"},
    StepsCase{"x^5", "x; power 5; end"},
    StepsCase{"x^-1", "x; power -1; end"},
    StepsCase{"x^65535", "x; power 65535; end"},
    StepsCase{"x^65536", "x; number 65536; apply ^; end", true},
    StepsCase{"x^0", "x; number 0; apply ^; end", true},
    StepsCase{"x^0.5", "x; number 0.5; apply ^; end", true}));

// A constant right operand goes into the arithmetic step; "+" and "*" take a constant left one too.
INSTANTIATE_TEST_SUITE_P(NumberOperands, CompilerTest, ::testing::Values(
    StepsCase{"x+3", "x; add 3; end"},
    StepsCase{"3+x", "x; add 3; end"},
    StepsCase{"x-3", "x; subtract 3; end"},
    StepsCase{"x*1.1", "x; multiply 1.1000000000000001; end"},
    StepsCase{"1.1*x", "x; multiply 1.1000000000000001; end"},
    StepsCase{"x/3", "x; divide 3; end"},
    StepsCase{"(x+1)*(2)", "x; add 1; multiply-short 2; end"}));

// A division by a power of two is the multiplication by its inverse; short factors need no test.
INSTANTIATE_TEST_SUITE_P(ShortFactors, CompilerTest, ::testing::Values(
    StepsCase{"x*2", "x; multiply-short 2; end"},
    StepsCase{"-2*x", "x; multiply-short -2; end"},
    StepsCase{"x/4", "x; multiply-short 0.25; end"},
    StepsCase{"x/0.5", "x; multiply-short 2; end"},
    StepsCase{"x*1023.5", "x; multiply-short 1023.5; end"},
    StepsCase{"x*1024.25", "x; multiply 1024.25; end"},
    StepsCase{"x/0", "x; divide 0; end"}));

// A function's place holder operand is dropped; six functions are steps of their own, the others
// go through their operations in doubles.
INSTANTIATE_TEST_SUITE_P(Functions, CompilerTest, ::testing::Values(
    StepsCase{"qx", "x; sqrt; end"},
    StepsCase{"\xA3x", "x; abs; end"},
    StepsCase{"sx", "x; sin; end"},
    StepsCase{"cx", "x; cos; end"},
    StepsCase{"ex", "x; exp; end"},
    StepsCase{"lx", "x; log; end"},
    StepsCase{"(2)sx", "x; sin; end"},
    StepsCase{"tx", "x; function tan; end"},
    StepsCase{"rx", "x; function ru; end"},
    StepsCase{"2*sx^2", "x; square; sin; multiply-short 2; end"}));

// The postfix operators apply to their dummy right operand 0; the degree sign has a form in doubles.
INSTANTIATE_TEST_SUITE_P(Postfix, CompilerTest, ::testing::Values(
    StepsCase{"((x)\xB0" "0)", "x; number 0; apply \xB0; end"},
    StepsCase{"((x)!0)", "x; number 0; apply !; end"}));
// clang-format on

TEST(Compiler, NegativeXIsNegatedWhereItsSignStands) {
  const detail::Program program = Compiled("x*2-x^2");
  EXPECT_TRUE(program.usesX);
  EXPECT_EQ(detail::Dump(program.bySign[1]), "x; negate; multiply-short 2; x; negate; square; subtract; end");
}

TEST(Compiler, LeavesToTheTextEvaluatorWhatDependsOnMoreThanXsSign) {
  for (const char* code : {"xy", "x.5", "2x", "x+#", "x+@", "(x", "+"}) {
    const detail::Program program = Compiled(code);
    EXPECT_FALSE(program.bySign[0].valid && program.bySign[1].valid) << code;
  }
}

// The high-water mark while emitting: at least the program's own depth.
TEST(Compiler, TracksTheStackDepth) {
  EXPECT_EQ(Compiled("x+(x+(x+x))").bySign[0].stackSize, 4u);
  EXPECT_EQ(Compiled("x*2+3").bySign[0].stackSize, 2u);
  std::string deep = "x";
  for (std::size_t i = 0; i < detail::kStackLimit; ++i) deep = "x+(" + deep + ")";
  EXPECT_FALSE(Compiled(deep).bySign[0].valid);  // deeper than the interpreter's stack
}

}  // namespace
}  // namespace kalvor::test
