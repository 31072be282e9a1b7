// The six C exports of libkalvor.so, as a C host calls them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "formula_cases.hpp"
#include "print_case.hpp"
#include "kalvor.h"

namespace kalvor::test {
namespace {

TEST(Exports, LibMainAcceptsEveryNotification) {
  for (uint32_t reason : {0u, 1u, 2u, 3u, 99u}) EXPECT_EQ(LIBMAIN(nullptr, reason, nullptr), 1);
}

class FormulaTable : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(FormulaTable, EvaluatesThroughTheExports) {
  const FormulaCase& c = GetParam();
  std::string text = c.text;
  klv_SetForm(1, text.data(), static_cast<int32_t>(text.size()), nullptr);
  const int stored = klv_GetErrNr();
  double x = c.x, y = c.y, z = c.z;
  if (stored == 0) {
    klv_InsYZ(1, &y, &z);
    klv_CalcForm(1, &x);
  }
  const int error = stored != 0 ? stored : klv_GetErrNr();
  EXPECT_EQ(error, c.error) << c.text;
  if (stored != 0) {
    EXPECT_EQ(text, std::string(text.size(), '\0')) << "rejected text must be cleared";
  } else if (c.tolerance == 0 || std::isinf(c.value)) {
    EXPECT_EQ(x, c.value) << c.text;
  } else {
    EXPECT_NEAR(x, c.value, c.tolerance) << c.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Shared, FormulaTable, ::testing::ValuesIn(kFormulaCases));

TEST(Exports, OnlyTheLowSixteenBitsCount) {
  klv_SetFDim(65536 + 2);  // two slots
  char text[] = "40+2";
  klv_SetForm(65536 + 2, text, 65536 + 2, nullptr);  // slot 2, first two characters
  EXPECT_EQ(klv_GetErrNr(), 0);
  double x = 0;
  klv_CalcForm(2, &x);
  EXPECT_EQ(x, 40);
  klv_SetForm(3, text, -2, nullptr);
  EXPECT_EQ(klv_GetErrNr(), 82);
}

// Without a window system a message is one UTF-8 line on standard error.
TEST(Exports, MessageModeWritesTheMessageToStandardError) {
  klv_SetFDim(1);
  char text[] = "sqrt(-2)";
  ::testing::internal::CaptureStderr();
  klv_SetForm(1, text, -2, reinterpret_cast<klv_window>(1));
  double x = 0;
  klv_CalcForm(1, &x);
  const std::string output = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(klv_GetErrNr(), 28);
  EXPECT_EQ(output, "KalvorParser - Fehlermeldung: Wurzel: (-x)\n");
}

}  // namespace
}  // namespace kalvor::test
