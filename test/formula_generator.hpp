// Formulas for the differential and translation tests: generated from the grammar, the
// demonstration's samples, and mutations of both.
#ifndef KALVOR_TEST_FORMULA_GENERATOR_HPP
#define KALVOR_TEST_FORMULA_GENERATOR_HPP

#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace kalvor::test {

using Rng = std::mt19937_64;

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
