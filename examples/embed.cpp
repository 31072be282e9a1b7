// Embedding Kalvor from C++20: one engine per thread, errors as numbers with German texts.
#include <kalvor.hpp>

#include <array>
#include <iostream>

int main() {
  kalvor::Engine engine;  // independent of every other engine and of the C exports

  // SetForm returns the error number: 0 when the formula is accepted.
  if (const int error = engine.SetForm(1, "X^2 - Y"); error != 0) {
    std::cerr << "error " << error << ": " << kalvor::ErrorTextUtf8(error) << '\n';
    return 1;
  }
  double y = 2.0, z = 0.0;
  engine.InsYZ(1, &y, &z);
  std::cout << "X^2 - Y at X = 3: " << engine.CalcForm(1, 3.0) << '\n';

  // A whole array of X at once: one value and one error number per X.
  engine.SetForm(1, "1/X");
  const std::array<double, 4> xs{-2.0, 0.0, 0.5, 4.0};
  const kalvor::Results results = engine.CalcForm(1, xs);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    std::cout << "1/X at X = " << xs[i] << ": ";
    if (results.errors[i] == 0) {
      std::cout << results.values[i] << '\n';
    } else {
      std::cout << "error " << results.errors[i] << ", " << kalvor::ErrorTextUtf8(results.errors[i]) << '\n';
    }
  }

  // Rejected formulas report their number straight away.
  const int error = engine.SetForm(1, "(1+2))");
  std::cout << "(1+2)): error " << error << ", " << kalvor::ErrorTextUtf8(error) << '\n';
  return 0;
}
