// A host session with the process-wide library: every test starts from one empty slot, stores its
// texts from exactly sized blocks and checks the interface's promises on each call.
#ifndef KALVOR_TEST_EXPORTS_SESSION_HPP
#define KALVOR_TEST_EXPORTS_SESSION_HPP

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "caller_text.hpp"
#include "kalvor.h"

namespace kalvor::test {

struct Outcome {
  int error;
  double value;
};

inline std::string Repeat(std::string_view piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text.append(piece);
  return text;
}

// The pieces as one text. (GCC 12 warns falsely on a literal added to a std::string.)
inline std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text.append(piece);
  return text;
}

class ExportsSession : public ::testing::Test {
 protected:
  void SetUp() override {
    klv_SetFDim(1);
    klv_GetErrNr();
  }

  // Stores `text` with `length`; returns the error reported, having checked the caller's bytes.
  static int Store(CallerText& text, int32_t length = -2, int32_t slot = 1) {
    klv_SetForm(slot, text.data(), length, nullptr);
    const int error = klv_GetErrNr();
    EXPECT_TRUE(text.WrittenOnlyAsAllowed(error != 0));
    return error;
  }

  static int Store(std::string_view formula, int32_t slot = 1) {
    CallerText text(std::string(formula) + '\0');
    return Store(text, -2, slot);
  }

  // Evaluates a slot; any error must come with the value 0.0.
  static Outcome Calc(double x = 1.0, int32_t slot = 1) {
    klv_GetErrNr();
    klv_CalcForm(slot, &x);
    const Outcome outcome{klv_GetErrNr(), x};
    if (outcome.error != 0) {
      EXPECT_EQ(outcome.value, 0.0);
      EXPECT_FALSE(std::signbit(outcome.value));
    }
    return outcome;
  }
};

// Exact comparison that also matches infinities and NaNs.
inline ::testing::AssertionResult SameValue(double expected, double actual, double tolerance = 0) {
  const bool same = std::isnan(expected) ? std::isnan(actual)
                    : std::isinf(expected) || tolerance == 0
                        ? expected == actual
                        : std::fabs(expected - actual) <= tolerance;
  if (same) return ::testing::AssertionSuccess();
  char text[96];
  std::snprintf(text, sizeof text, "expected %.17g, got %.17g (%a)", expected, actual, actual);
  return ::testing::AssertionFailure() << text;
}

}  // namespace kalvor::test

#endif
