// Normalisation: which formula code a text becomes.
#include "engine_fixture.hpp"
#include "print_case.hpp"

namespace kalvor::test {
namespace {

using test::PrintTo;

// Folding pairs an input text with the exact formula code it must normalise to; both are plain C
// strings, so a case can carry single raw bytes.
struct Folding {
  const char* text;
  const char* code;
};

// Each Folding becomes one test case of the suites instantiated below.
class NormaliseTest : public EngineTest, public ::testing::WithParamInterface<Folding> {};

TEST_P(NormaliseTest, FoldsToFormulaCode) {
  // The strings must match in full, and a failure names the input text, so the failing case is
  // clear among many values.
  EXPECT_EQ(CodeOf(GetParam().text), GetParam().code) << GetParam().text;
}

// Traced examples: "5--3" becomes "5+3" and "5---3" becomes "5-3", so the signs collapse to one.
// "2pi" becomes "2" followed directly by the digits of pi, with no operator between them. "Sqrt"
// and "SQRT" both become "q", so names are matched without regard to case. A comma becomes a
// point, and braces and square brackets become round brackets.
INSTANTIATE_TEST_SUITE_P(
    Examples, NormaliseTest,
    ::testing::Values(
        Folding{"SIN((X/2)\xB0) + Pi * Y ^ 2 + SQRT(Z)", "s((x/2)\xB0" "0)+3.141592653589793*y^2+q(z)"},
        Folding{"logb10(3) - tan(180\xB0)", "n(3)-1*t(180\xB0" "0)"},
        Folding{"exp(log(e))", "e(l(2.718281828459045))"},
        Folding{"{0 ^ [-2]}", "(0^(-2))"},
        Folding{"-sin(x)", "-1*s(x)"},
        Folding{"2-sqrt(x)", "2-1*q(x)"},
        Folding{"5---3", "5-3"},
        Folding{"5+-3", "5-3"},
        Folding{"5--3", "5+3"},
        Folding{"5-+-+3", "5+3"},
        Folding{"(2,5)", "(2.5)"},
        Folding{"2pi", "23.141592653589793"},
        Folding{"2e", "22.718281828459045"},
        Folding{"tan(x)-arccot(x)", "t(x)-1*o(x)"},
        Folding{"Sqrt(Z)", "q(z)"},
        Folding{"SQRT(z)", "q(z)"},
        Folding{"x(2)", "x(2)"},
        Folding{"xy", "xy"}));

// A point that starts a number gains a 0 in front (".5" becomes "0.5", "1+." becomes "1+0."). The
// second point in "1..5" gains one too. A lone "." and "2." are passed through unchanged rather
// than refused.
INSTANTIATE_TEST_SUITE_P(
    DecimalPoints, NormaliseTest,
    ::testing::Values(Folding{".5", "0.5"}, Folding{"(.25)", "(0.25)"}, Folding{".", "."},
                      Folding{"1..5", "1.0.5"}, Folding{"x*.5+.5", "x*0.5+0.5"},
                      Folding{"2.", "2."}, Folding{"1+.", "1+0."}));

// Every function name with its letter; a minus in front becomes -1* so it applies to the value.
INSTANTIATE_TEST_SUITE_P(
    FunctionNames, NormaliseTest,
    ::testing::Values(
        Folding{"ru(1)-ru(1)", "r(1)-1*r(1)"}, Folding{"abs(1)-abs(1)", "\xA3(1)-1*\xA3(1)"},
        Folding{"sqrt(1)", "q(1)"}, Folding{"arsinh(1)-sinh(1)", "h(1)-1*u(1)"},
        Folding{"arcsin(1)-sin(1)", "b(1)-1*s(1)"}, Folding{"arcosh(1)-cosh(1)", "i(1)-1*v(1)"},
        Folding{"arccos(1)-cos(1)", "d(1)-1*c(1)"}, Folding{"artanh(1)-tanh(1)", "j(1)-1*w(1)"},
        Folding{"arctan(1)-tan(1)", "a(1)-1*t(1)"}, Folding{"arcoth(2)-arccot(1)", "k(2)-1*o(1)"},
        Folding{"logb2(1)-logb10(1)", "m(1)-1*n(1)"}, Folding{"log(1)", "l(1)"},
        Folding{"expb2(1)-expb10(1)", "f(1)-1*g(1)"}, Folding{"exp(1)-exp(e)", "e(1)-1*e(2.718281828459045)"},
        Folding{"ARCSIN(1)+ArCoSh(2)", "b(1)+i(2)"}));

}  // namespace
}  // namespace kalvor::test
