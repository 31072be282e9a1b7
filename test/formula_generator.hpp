// Random formulas and values of X, Y and Z for the differential, translation and benchmark
// programs: generated from the grammar, the demonstration's samples, and mutations of both.
#ifndef KALVOR_TEST_FORMULA_GENERATOR_HPP
#define KALVOR_TEST_FORMULA_GENERATOR_HPP

#include <bit>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace kalvor::test {

using Rng = std::mt19937_64;

// ---------------------------------------------------------------------------------------------
// Values of X, Y and Z: the ordinary, and those whose value text is special.

inline double Special(Rng& rng) {
  static const double kSpecials[] = {
      0.0, -0.0, 1, -1, 2, -3, 0.5, -0.5, 0.1, 1.0 / 3, 2.0 / 3, 180, 90, 150, 151, 150.5, 3.5,
      1e-15, 5e-16, 4.9999999999999996e-16, 1e-16, -1e-16, -5e-16, 9.9999999999999996, 0.99999999999999994,
      99999999999999.99, 999999999999999.5, 999999999999999.4, 1e15, 1e16, 1e17, -1e17, 9007199254740992.0,
      9007199254740993.0, 123456789012345.25, 12345678901234.125, 4503599627370495.5, 1e22, 1e300,
      DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN, DBL_TRUE_MIN, std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  return kSpecials[rng() % std::size(kSpecials)];
}

inline double Value(Rng& rng) {
  std::uniform_real_distribution<double> unit(0, 1);
  const double sign = rng() % 3 == 0 ? -1 : 1;
  switch (rng() % 8) {
    case 0: return static_cast<double>(static_cast<int>(rng() % 21) - 10);
    case 1: return Special(rng);
    case 2: return sign * unit(rng) * 10;
    case 3: return sign * std::pow(10.0, unit(rng) * 40 - 20);
    case 4:  // halves, quarters ... of large integers: ties in the last kept digit
      return sign * std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 60));
    case 5: return std::bit_cast<double>(rng());
    case 6: return sign * std::pow(10.0, static_cast<double>(rng() % 18)) * (1 + (unit(rng) - 0.5) * 1e-15);
    default: return sign * (1e15 + unit(rng) * 1e17);
  }
}

// ---------------------------------------------------------------------------------------------
// Formulas: generated from the grammar, the demonstration's samples, and mutations of both.

inline const char* const kNames[] = {"ru",   "abs",   "sqrt",   "arsinh", "sinh",  "arcsin", "sin",   "arcosh",
                              "cosh", "arccos", "cos",   "artanh", "tanh",  "arctan", "tan",   "arcoth",
                              "arccot", "logb2", "logb10", "log",  "expb2", "expb10", "exp"};

inline const char* const kSamples[] = {
    "SIN((X/2)\xB0) + Pi * Y ^ 2 + SQRT(Z)", "log(2.5)-sqrt(6)", "logb2(2)+e^(3/4)", "logb10(3) - tan(180\xB0)",
    "arcsin(0.5) / cosh(Pi)", "arsinh(2)-arcoth(2)", "exp(log(3))*sqrt(9)", "expb2(1)-4^(0.5)-Pi/2",
    "10*expb10(0.2)", "exp(log(e))", "((2+3)!)+4*(5!)", "555/0", "{0 ^ [-2]}", "sqrt(-9)", "log(-10.5)",
    "(-5.2!)", "(165!)", "arcsin(5)", "arcoth(1)", ")1+2(", "xy", "x(2)", "(2)x", "-x", "2^-x", "x^2-y",
    "-(x^2)", "1/x", "((x)!)", "((x)\xB0)", "2x", "x.5", "2pi", "2e", "x-y*z", "q", "(x)(2)"};

inline std::string Number(Rng& rng) {
  switch (rng() % 5) {
    case 0: return std::to_string(rng() % 10);
    case 1: return std::to_string(rng() % 1000) + "." + std::to_string(rng() % 1000);
    case 2: return "." + std::to_string(rng() % 100);
    case 3: return std::to_string(rng() % 200) + "," + std::to_string(rng() % 10);
    default: return std::to_string(rng() % 100000);
  }
}

// expression = term { op term }, by the formula language's own forms.
inline std::string Expression(Rng& rng, int depth) {
  const int choice = static_cast<int>(rng() % (depth > 0 ? 11 : 4));
  switch (choice) {
    case 0: return Number(rng);
    case 1: return rng() % 4 == 0 ? "X" : "x";
    case 2: return rng() % 2 ? "y" : "z";
    case 3: return rng() % 3 == 0 ? "e" : "pi";
    case 4: return std::string(kNames[rng() % std::size(kNames)]) + "(" + Expression(rng, depth - 1) + ")";
    case 5:
    case 6: {
      static const char kOps[] = "+-*/^";
      return Expression(rng, depth - 1) + kOps[rng() % 5] + Expression(rng, depth - 1);
    }
    case 7: return (rng() % 2 ? "-" : "+") + Expression(rng, depth - 1);
    case 8: return "(" + Expression(rng, depth - 1) + ")";
    case 9: return rng() % 2 ? "[" + Expression(rng, depth - 1) + "]" : "{" + Expression(rng, depth - 1) + "}";
    default: return "((" + Expression(rng, depth - 1) + ")" + (rng() % 2 ? "!" : "\xB0") + ")";
  }
}

inline constexpr std::string_view kEditAlphabet = "0123456789..xxyz()+--*/^!\xB0 #@qsctabdomnlfgeuvwhijk\xA3r";

inline std::string Mutate(Rng& rng, std::string text) {
  const int edits = 1 + static_cast<int>(rng() % 3);
  for (int i = 0; i < edits; ++i) {
    const auto at = static_cast<std::size_t>(text.empty() ? 0 : rng() % (text.size() + 1));
    const char c = kEditAlphabet[static_cast<std::size_t>(rng() % kEditAlphabet.size())];
    switch (rng() % 3) {
      case 0: text.insert(at, 1, c); break;
      case 1:
        if (at < text.size()) text.erase(at, 1);
        break;
      default:
        if (at < text.size()) text[at] = c;
        break;
    }
  }
  return text;
}

inline std::string Formula(Rng& rng) {
  std::string formula = rng() % 4 == 0 ? kSamples[rng() % std::size(kSamples)] : Expression(rng, 4);
  if (rng() % 3 == 0) formula = Mutate(rng, formula);
  return formula;
}

}  // namespace kalvor::test

#endif
