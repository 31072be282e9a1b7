// Value texts and klv_InsYZ: how a double is written into formula code, and the template.
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine_fixture.hpp"
#include "print_case.hpp"
#include "text/value_text.hpp"

namespace kalvor::test {
namespace {

using test::PrintTo;

using detail::ValueText;

struct Written {
  double value;
  const char* text;
};

class ValueTextTest : public ::testing::TestWithParam<Written> {};

TEST_P(ValueTextTest, WritesSixteenSignificantDigits) {
  char value[64];  // in full: 9.9999999999999996 would print as 10 at the stream's 6 digits
  std::snprintf(value, sizeof value, "%.17g (%a)", GetParam().value, GetParam().value);
  EXPECT_EQ(ValueText(GetParam().value), GetParam().text) << "the value text of " << value;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ValueTextTest,
    ::testing::Values(Written{180, "180"}, Written{3.15, "3.15"}, Written{-3.25, "-3.25"},
                      Written{1.0 / 3, "0.333333333333333"}, Written{2.0 / 3, "0.666666666666667"},
                      Written{123.456, "123.456"}, Written{0, "0"}, Written{-0.0, "0"},
                      Written{1e-16, "0"}, Written{-1e-16, "-0"}, Written{-0.5, "-0.5"},
                      Written{0.1, "0.1"}, Written{36.17245310524472, "36.17245310524472"}));

// Halves are rounded away from zero on the exact binary value: 2^-16 ends in a 5 at the 16th
// decimal, 123456789012345.25 at the second.
INSTANTIATE_TEST_SUITE_P(
    Ties, ValueTextTest,
    ::testing::Values(Written{std::ldexp(1.0, -16), "0.000015258789063"},
                      Written{-std::ldexp(1.0, -16), "-0.000015258789063"},
                      Written{123456789012345.25, "123456789012345.3"},
                      Written{-123456789012345.25, "-123456789012345.3"},
                      Written{0.5, "0.5"}, Written{2.5, "2.5"}));

// Large values keep all their integer digits; a carry into a new digit gives the rounded number.
INSTANTIATE_TEST_SUITE_P(
    Magnitudes, ValueTextTest,
    ::testing::Values(Written{9.9999999999999996, "10"}, Written{0.99999999999999999, "1"},
                      Written{999999999999999.9, "999999999999999.9"},
                      Written{1e15, "1000000000000000"}, Written{1e16, "10000000000000000"},
                      Written{12345678901234567890.0, "12345678901234570000"},
                      Written{99999999999999999999.0, "100000000000000000000"},
                      Written{5e-324, "0"}, Written{-5e-324, "-0"},
                      Written{5.0000000000000004e-16, "0.000000000000001"}));

TEST(ValueText, HugeValuesAreWrittenInFull) {
  EXPECT_EQ(ValueText(1e300), "1" + std::string(300, '0'));
  const std::string max = ValueText(std::numeric_limits<double>::max());
  EXPECT_EQ(max, "1797693134862316" + std::string(293, '0'));
}

TEST(ValueText, ValuesWithoutDecimalFormGetTheMarker) {
  for (double v : {HUGE_VAL, -HUGE_VAL, std::nan("")}) EXPECT_EQ(ValueText(v), "#");
}

TEST(ValueText, InsValueReplacesEveryOccurrence) {
  EXPECT_EQ(detail::SubstituteValue("x*x+y", 'x', -2.5), "-2.5*-2.5+y");
  EXPECT_EQ(detail::SubstituteValue("y", 'x', 1), "y");
}

using InsYZTest = EngineTest;

TEST_F(InsYZTest, EachCallStartsFromTheTemplate) {
  ASSERT_EQ(Store("y*10+z"), 0);
  double y = 2, z = 3;
  engine.InsYZ(1, &y, &z);
  EXPECT_EQ(Calc(0), 23);
  y = 5, z = 7;
  engine.InsYZ(1, &y, &z);
  EXPECT_EQ(Calc(0), 57);
  EXPECT_EQ(y, 5);  // read, not written
  EXPECT_EQ(engine.FormulaCode(1), "5*10+7");
}

TEST_F(InsYZTest, NegativeValueTextStandsInTheCode) {
  ASSERT_EQ(Store("2*y"), 0);
  double y = -0.5, z = 0;
  engine.InsYZ(1, &y, &z);
  EXPECT_EQ(engine.FormulaCode(1), "2*-0.5");
  EXPECT_EQ(Calc(0), -1);
}

TEST_F(InsYZTest, IndexErrorZeroesBothValues) {
  ASSERT_EQ(Store("y"), 0);
  double y = 4, z = 9;
  engine.InsYZ(2, &y, &z);
  EXPECT_EQ(engine.GetErrNr(), 82);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(z, 0.0);
  EXPECT_EQ(engine.FormulaCode(1), "y");
}

TEST_F(InsYZTest, FormulaWithoutParametersIsUnchanged) {
  ASSERT_EQ(Store("x+1"), 0);
  double y = 1, z = 2;
  engine.InsYZ(1, &y, &z);
  EXPECT_EQ(engine.FormulaCode(1), "x+1");
  EXPECT_EQ(engine.GetErrNr(), 0);
}

TEST_F(InsYZTest, EvaluatorSeesTheRoundedValue) {
  const double result = Eval("3*y", 0, 1.0 / 3);  // 3 * 0.333333333333333
  EXPECT_LT(result, 1.0);
  EXPECT_EQ(ValueText(result), "0.999999999999999");
}

// A rejected formula leaves the code with the earlier values in it; the next insertion takes
// that code as its template, so new values change nothing until a formula is accepted.
TEST_F(InsYZTest, RejectionAfterInsertionKeepsTheEarlierValues) {
  ASSERT_EQ(Store("y+z"), 0);
  double y = 1, z = 2;
  engine.InsYZ(1, &y, &z);
  EXPECT_EQ(Store("y+"), 0);  // accepted: y+ evaluates with an error, but is stored
  ASSERT_EQ(Store("y+z"), 0);
  engine.InsYZ(1, &y, &z);
  EXPECT_EQ(Store("(y"), 4);
  y = 10, z = 20;
  engine.InsYZ(1, &y, &z);
  EXPECT_EQ(Calc(0), 3);
}

TEST_F(InsYZTest, ParameterLeftAsLetterIsASyntaxError) {
  ASSERT_EQ(Store("2*y"), 0);
  EXPECT_EQ(Calc(1), 0.0);
  EXPECT_EQ(engine.GetErrNr(), 62);
}

TEST_F(InsYZTest, NonFiniteValuesFailWhereTheyAreMet) {
  const double inf = HUGE_VAL;
  EXPECT_EQ(Eval("y+1", 0, inf), 0.0);
  EXPECT_EQ(engine.GetErrNr(), 62);
  EXPECT_EQ(Eval("2*z", 0, 0, std::nan("")), 0.0);
  EXPECT_EQ(engine.GetErrNr(), 62);
  EXPECT_EQ(Eval("1/0+y", 0, inf), 0.0);  // the division comes first
  EXPECT_EQ(engine.GetErrNr(), 22);
  EXPECT_EQ(Eval("x", inf), 0.0);
  EXPECT_EQ(engine.GetErrNr(), 62);
  EXPECT_EQ(Eval("3", inf), 3);  // X does not occur
  EXPECT_EQ(engine.GetErrNr(), 0);
}

TEST_F(InsYZTest, LargeValuesEvaluateAsTheirSixteenDigitNumber) {
  EXPECT_EQ(Eval("x", 1e300), 1e300);
  EXPECT_EQ(Eval("x", 12345678901234567890.0), 12345678901234570000.0);
  EXPECT_EQ(Eval("x+1", 9.9999999999999996), 11);
}

}  // namespace
}  // namespace kalvor::test
