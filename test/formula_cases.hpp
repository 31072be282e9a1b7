// Formulas with their values and error numbers, shared by the native tests and the 32-bit host
// that runs them through Kalvor.DLL under Wine. Texts are Windows-1252 ("\xB0" is the degree sign).
#ifndef KALVOR_TEST_FORMULA_CASES_HPP
#define KALVOR_TEST_FORMULA_CASES_HPP

namespace kalvor::test {

struct FormulaCase {
  const char* text;
  double x, y, z;
  double value;      // expected result (0.0 after an error)
  int error;         // expected error number, 0 for none
  double tolerance;  // 0: the result must be exactly `value`
};

constexpr double kPi = 3.141592653589793;

// clang-format off
inline constexpr FormulaCase kFormulaCases[] = {
    // The demonstration's first example and the sample expressions of the third.
    {"SIN((X/2)\xB0) + Pi * Y ^ 2 + SQRT(Z)", 180, 3.15, 16, 36.17245310524472, 0, 1e-13},
    {"log(2.5)-sqrt(6)", 1, 0, 0, -1.533199010909023, 0, 1e-13},
    {"logb2(2)+e^(3/4)", 1, 0, 0, 3.117000016612675, 0, 1e-13},
    {"logb10(3) - tan(180\xB0)", 1, 0, 0, 0.4771212547196624, 0, 1e-13},
    {"arcsin(0.5) / cosh(Pi)", 1, 0, 0, 0.04516915856656974, 0, 1e-13},
    {"arsinh(2)-arcoth(2)", 1, 0, 0, 0.8943293308447554, 0, 1e-13},
    {"exp(log(3))*sqrt(9)", 1, 0, 0, 9.0, 0, 1e-13},
    {"expb2(1)-4^(0.5)-Pi/2", 1, 0, 0, -1.570796326794897, 0, 1e-13},
    {"10*expb10(0.2)", 1, 0, 0, 15.84893192461114, 0, 1e-12},
    {"exp(log(e))", 1, 0, 0, 2.718281828459045, 0, 1e-13},
    {"((2+3)!)+4*(5!)", 1, 0, 0, 600, 0, 0},
    {"1000*1000*1000*1000", 1, 0, 0, 1e12, 0, 0},
    // Precedence, associativity and signs.
    {"2+3*4", 0, 0, 0, 14, 0, 0},
    {"8/4/2", 0, 0, 0, 1, 0, 0},
    {"10-4-3", 0, 0, 0, 3, 0, 0},
    {"2*3^2", 0, 0, 0, 18, 0, 0},
    {"2^3^2", 0, 0, 0, 512, 0, 0},
    {"-2^2", 0, 0, 0, 4, 0, 0},
    {"2^-2", 0, 0, 0, 0.25, 0, 0},
    {"-(2^2)", 0, 0, 0, -4, 0, 0},
    {"3*-2", 0, 0, 0, -6, 0, 0},
    {"2*sqrt(16)", 0, 0, 0, 8, 0, 0},
    {"-sqrt(16)", 0, 0, 0, -4, 0, 0},
    {"(3!)*2", 0, 0, 0, 12, 0, 0},
    {"log(2)^2", 0, 0, 0, 1.386294361119891, 0, 1e-14},
    {"x(2)", 5, 0, 0, 5, 0, 0},
    {"xy", 2, 3, 0, 23, 0, 0},
    {"3*y", 0, 1.0 / 3, 0, 0.999999999999999, 0, 2e-16},
    {"-x", -3, 0, 0, 3, 0, 0},
    {"(-x)", -3, 0, 0, 3, 0, 0},
    {"2*-x", -3, 0, 0, 6, 0, 0},
    {"-y*z", 0, -2, 5, 10, 0, 0},
    {"x+y+z", 1.5, -0.25, 1e-16, 1.25, 0, 0},
    {"2,5*x", 2, 0, 0, 5, 0, 0},
    // Evaluation errors: the first error in completion order is the one reported.
    {"555/0", 1, 0, 0, 0, 22, 0},
    {"1/0+5", 1, 0, 0, 0, 22, 0},
    {"sqrt(-4)/0", 1, 0, 0, 0, 28, 0},
    {"{0 ^ [-2]}", 1, 0, 0, 0, 27, 0},
    {"0^0", 1, 0, 0, 0, 27, 0},
    {"sqrt(-9)", 1, 0, 0, 0, 28, 0},
    {"log(-10.5)", 1, 0, 0, 0, 30, 0},
    {"(-5.2!)", 1, 0, 0, 0, 24, 0},
    {"(165!)", 1, 0, 0, 0, 26, 0},
    {"(150.5!)", 1, 0, 0, 0, 26, 0},
    {"arcsin(5)", 1, 0, 0, 0, 32, 0},
    {"arccos(-1.5)", 1, 0, 0, 0, 34, 0},
    {"arcosh(0.99)", 1, 0, 0, 0, 36, 0},
    {"artanh(-1)", 1, 0, 0, 0, 38, 0},
    {"arcoth(1)", 1, 0, 0, 0, 40, 0},
    {")1+2(", 1, 0, 0, 0, 62, 0},
    {"!", 1, 0, 0, 0, 62, 0},
    // Rejected by the checks: the slot keeps nothing, so the evaluation reads an empty code.
    {"      ", 1, 0, 0, 0, 2, 0},
    {"(1+2))", 1, 0, 0, 0, 4, 0},
    {"(10-5*())", 1, 0, 0, 0, 5, 0},
    {"(7-5)(1.4-0.2)", 1, 0, 0, 0, 6, 0},
    {"1+2+@3", 1, 0, 0, 0, 12, 0},
    {"sin(PiPi)", 1, 0, 0, 0, 14, 0},
    {"24//6", 1, 0, 0, 0, 14, 0},
    {"((2+3)!)*4!", 1, 0, 0, 0, 8, 0},
    {"sin45\xB0", 1, 0, 0, 0, 9, 0},
    // Overflow is no error.
    {"exp(1000)", 0, 0, 0, __builtin_inf(), 0, 0},
    {"(150!)*10^100", 0, 0, 0, __builtin_inf(), 0, 0},
    {"sin((90\xB0))", 0, 0, 0, 1, 0, 1e-15},
    {"(180\xB0)", 0, 0, 0, kPi, 0, 4e-16},
};
// clang-format on

}  // namespace kalvor::test

#endif
