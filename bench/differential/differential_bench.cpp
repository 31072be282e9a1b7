// The differential benchmark: the formulas of the differential test (test/formula_generator.hpp)
// and the cancelling formulas, evaluated through the C exports, one line per result with its bits.
// Built once with the x87 unit and once with the extended format in software (preset soft), the
// two outputs are compared by bench/differential/compare.py (bench/README.md).
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formula_generator.hpp"
#include "kalvor.h"

namespace {

using kalvor::test::Rng;

// The class of a formula, for the goals: arithmetic alone, with powers by integers, with the degree
// sign or RU, or anything else.
const char* Kind(const std::string& formula) {
  bool letters = false, power = false, degree = false, round = false;
  for (std::size_t i = 0; i < formula.size(); ++i) {
    const char c = formula[i];
    if (c == '^') power = true;
    if (c == '\xB0') degree = true;
    if ((c == 'r' || c == 'R') && i + 1 < formula.size() && (formula[i + 1] == 'u' || formula[i + 1] == 'U')) round = true;
    if ((c >= 'a' && c <= 'z' && c != 'x' && c != 'y' && c != 'z') || (c >= 'A' && c <= 'Z' && c != 'X' && c != 'Y' && c != 'Z')) letters = true;
  }
  if (!letters && !power && !degree) return "arithmetic";
  if (!letters && power) return "power";
  if (degree || round) return "degree-or-ru";
  return "other";
}

void Print(const char* range, const char* kind, const std::string& formula, double x, double y, double z) {
  std::vector<char> text(formula.begin(), formula.end());
  text.push_back('\0');
  klv_SetForm(1, text.data(), static_cast<int32_t>(formula.size()), nullptr);
  const int32_t setError = klv_GetErrNr();
  if (setError != 0) return;  // a rejected formula has no value
  klv_InsYZ(1, &y, &z);
  double value = x;
  klv_CalcForm(1, &value);
  const int32_t error = klv_GetErrNr();
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  std::uint64_t xBits;
  std::memcpy(&xBits, &x, sizeof xBits);
  std::printf("%s\t%s\t%016" PRIx64 "\t%016" PRIx64 "\t%d\t", range, kind, xBits, bits, static_cast<int>(error));
  for (const char c : formula) std::printf("%02x", static_cast<unsigned char>(c));
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int formulas = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int perFormula = 10;
  klv_SetFDim(1);
  Rng rng(2026);
  // Ordinary: the differential test's formulas and values.
  for (int i = 0; i < formulas; ++i) {
    const std::string formula = kalvor::test::Formula(rng);
    const double y = kalvor::test::Value(rng), z = kalvor::test::Value(rng);
    for (int k = 0; k < perFormula; ++k) Print("ordinary", Kind(formula), formula, kalvor::test::Value(rng), y, z);
  }
  // Cancelling: where the result is much smaller than the terms it comes from.
  struct Cancelling {
    const char* formula;
    double low, high;  // X = low + (high - low) * u, or 10^(low .. high) for "large"
    bool logarithmic;
  };
  const Cancelling cancelling[] = {
      {"ARCCOT(X)", 3, 15, true},           {"ARCOSH(X)", 1, 1.001, false},
      {"ARCCOS(X)", 0.999, 1, false},        {"ARCCOS(X)", -1, -0.999, false},
      {"(X^2+1)^0.5-X", 2, 8, true},
  };
  std::uniform_real_distribution<double> unit(0, 1);
  for (const Cancelling& c : cancelling) {
    for (int i = 0; i < formulas / 2; ++i) {
      const double u = unit(rng);
      const double x = c.logarithmic ? std::pow(10.0, c.low + (c.high - c.low) * u) : c.low + (c.high - c.low) * u;
      Print("cancelling", c.formula, c.formula, x, 0, 0);
    }
  }
  return 0;
}
