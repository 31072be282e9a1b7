// The syntax checks: which texts are refused, with which number, and what passes on.
#include "engine_fixture.hpp"
#include "print_case.hpp"

namespace kalvor::test {
namespace {

using test::PrintTo;

struct Verdict {
  const char* text;
  int error;
};

class CheckTest : public EngineTest, public ::testing::WithParamInterface<Verdict> {};

TEST_P(CheckTest, ReportsTheFirstFailingCheck) {
  EXPECT_EQ(Store(GetParam().text), GetParam().error) << GetParam().text;
}

// The faulty formulas of the demonstration's error scan: the first nine and the two postfix ones
// are refused when stored, the others only fail when evaluated.
INSTANTIATE_TEST_SUITE_P(
    ErrorScan, CheckTest,
    ::testing::Values(Verdict{"      ", 2}, Verdict{"(1+2))", 4}, Verdict{"(10-5*())", 5},
                      Verdict{"(7-5)(1.4-0.2)", 6}, Verdict{"1+2+@3", 12}, Verdict{"sin(PiPi)", 14},
                      Verdict{"24//6", 14}, Verdict{"555/0", 0}, Verdict{"{0 ^ [-2]}", 0},
                      Verdict{"sqrt(-9)", 0}, Verdict{"log(-10.5)", 0}, Verdict{"((2+3)!)*4!", 8},
                      Verdict{"(-5.2!)", 0}, Verdict{"(165!)", 0}, Verdict{"sin45\xB0", 9},
                      Verdict{"arcsin(5)", 0}, Verdict{"arcoth(1)", 0}));

INSTANTIATE_TEST_SUITE_P(
    Edges, CheckTest,
    ::testing::Values(
        Verdict{"2**3", 14}, Verdict{"2**#3", 12}, Verdict{"[]", 5}, Verdict{"", 2},
        Verdict{")1+2(", 0}, Verdict{"!", 0}, Verdict{"(5!)!", 8}, Verdict{"xy", 0},
        Verdict{"x(2)", 0}, Verdict{"(x!)", 8}, Verdict{"((x)!)", 0}, Verdict{"4!", 8},
        Verdict{"(4!", 4}, Verdict{"(\xB0)", 9}, Verdict{"q(4)", 12}, Verdict{"cot(1)", 12},
        Verdict{"\xA3(1)", 12}, Verdict{"1\t+2", 12}, Verdict{"sin(30\xC2\xB0)", 12},
        Verdict{"2^^3", 14}, Verdict{"xx", 14}, Verdict{"eex", 14}, Verdict{"((2))!!", 14},
        Verdict{"2#**3", 12}, Verdict{"pi^^", 14}, Verdict{"(2)(3", 4}));

TEST_F(EngineTest, PostfixOperatorsGetTheirDummyOperand) {
  EXPECT_EQ(CodeOf("((x)!)"), "((x)!0)");
  EXPECT_EQ(CodeOf("((2+3)!)+(4\xB0)"), "((2+3)!0)+(4\xB0" "0)");
}

TEST_F(EngineTest, EveryByteOutsideTheLanguageIsRefused) {
  const std::string allowed = "()-+*/^!\xB0" "0123456789.,xyzXYZ []{}";
  for (int byte = 1; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    if (allowed.find(c) != std::string::npos) continue;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) continue;  // may form a name
    EXPECT_EQ(Store(std::string("1+") + c + "2"), 12) << "byte " << byte;
  }
}

}  // namespace
}  // namespace kalvor::test
