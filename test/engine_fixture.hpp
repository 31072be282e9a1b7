// A fresh engine per test, with helpers that take formula texts as the library's callers do.
#ifndef KALVOR_TEST_ENGINE_FIXTURE_HPP
#define KALVOR_TEST_ENGINE_FIXTURE_HPP

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kalvor.hpp"

namespace kalvor::test {

// Every message the engine would show, as (owner, text).
struct Shown {
  Window owner;
  std::string text;
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    engine.SetPresenter([this](Window owner, Window, std::string_view text, std::string_view) {
      shown.push_back({owner, std::string(text)});
    }, Encoding::kWindows1252);  // the C exports' bytes
  }

  // Stores `text` in `slot` (whole text, silent) and returns the error number it reported.
  int Store(std::string text, int16_t slot = 1, Window owner = nullptr) {
    text.push_back('\0');
    engine.SetForm(slot, text.data(), -2, owner);
    return engine.GetErrNr();
  }

  // The formula code `text` becomes, or "" when it is rejected.
  std::string CodeOf(const std::string& text) {
    return Store(text) == 0 ? engine.FormulaCode(1) : std::string();
  }

  double Calc(double x, int16_t slot = 1) {
    engine.CalcForm(slot, &x);
    return x;
  }

  double Eval(const std::string& text, double x = 0, double y = 0, double z = 0) {
    EXPECT_EQ(Store(text), 0) << text;
    engine.InsYZ(1, &y, &z);
    return Calc(x);
  }

  Engine engine;
  std::vector<Shown> shown;
};

}  // namespace kalvor::test

#endif
