// Embedding Kalvor from C++20: one engine per thread, texts in UTF-8, errors as kalvor::Error
// with German texts.
#include <kalvor.hpp>

#include <array>
#include <cstdint>
#include <iostream>

int main() {
  kalvor::Engine engine;  // independent of every other engine and of the C exports

  // SetForm returns the error, kalvor::Error::kNone (comparable with 0) when the formula is accepted.
  if (const kalvor::Error error = engine.SetForm(1, "X^2 - Y"); error != 0) {
    std::cerr << "error " << kalvor::ErrorNumber(error) << ": " << kalvor::ErrorText(error) << '\n';
    return 1;
  }
  double y = 2.0, z = 0.0;
  engine.InsYZ(1, &y, &z);
  std::cout << "X^2 - Y at X = 3: " << engine.CalcForm(1, 3.0) << '\n';

  // A whole array of X at once, into the caller's arrays: one value and one error number per X.
  if (engine.SetForm(1, "1/X") != kalvor::Error::kNone) return 1;
  const std::array<double, 4> xs{-2.0, 0.0, 0.5, 4.0};
  std::array<double, 4> values;
  std::array<int32_t, 4> errors;
  engine.CalcForm(1, xs, values, errors);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    std::cout << "1/X at X = " << xs[i] << ": ";
    if (errors[i] == kalvor::Error::kNone) {
      std::cout << values[i] << '\n';
    } else {
      std::cout << "error " << errors[i] << ", " << kalvor::ErrorText(errors[i]) << '\n';
    }
  }

  // Texts are UTF-8 ("°" is two bytes there), converted to the library's Windows-1252; the C
  // exports' bytes are kalvor::Encoding::kWindows1252.
  if (engine.SetForm(1, "SIN((X)\u00B0)") != 0) return 1;
  if (engine.SetForm(1, "SIN((X)\xB0)", kalvor::Encoding::kWindows1252) != 0) return 1;
  std::cout << "SIN((X)\u00B0) at X = 90: " << engine.CalcForm(1, 90) << '\n';

  // The linter says where a formula means something other than it seems.
  for (const kalvor::Finding& finding : kalvor::Lint("-X^2")) {
    std::cout << "-X^2: " << kalvor::LintCodeName(finding.code) << " at byte " << finding.position << '\n';
  }

  // Rejected formulas report their number straight away.
  const kalvor::Error error = engine.SetForm(1, "(1+2))");
  std::cout << "(1+2)): error " << kalvor::ErrorNumber(error) << ", " << kalvor::ErrorText(error) << '\n';
  return 0;
}
