// The error catalogue and the report step: latching the first error, message mode, the texts.
#include <algorithm>

#include "engine_fixture.hpp"

namespace kalvor::test {
namespace {

Window Owner() { return reinterpret_cast<Window>(0x1234); }

using ReportTest = EngineTest;

TEST_F(ReportTest, SilentModeShowsNothingButLatches) {
  EXPECT_EQ(Store("sqrt(-1)+"), 0);  // accepted; the evaluation fails
  Calc(0);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(engine.GetErrNr(), 28);
}

TEST_F(ReportTest, OnlyTheFirstErrorIsLatchedAndShown) {
  EXPECT_EQ(Store("1/0", 1, Owner()), 0);
  EXPECT_EQ(Calc(0), 0.0);
  EXPECT_EQ(Calc(0), 0.0);  // a second failure while the first is unread
  EXPECT_EQ(engine.GetErrNr(), 22);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].owner, Owner());
  EXPECT_EQ(shown[0].text, "Division: (x / 0)");
}

TEST_F(ReportTest, RejectionThenFailingEvaluationShowsOnlyTheRejection) {
  char text[] = "1+2+@3";
  engine.SetForm(1, text, -2, Owner());
  double x = 1;
  engine.CalcForm(1, &x);  // empty slot: would be 62
  EXPECT_EQ(engine.GetErrNr(), 12);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Verwendung unzul\xE4ssiger Zeichen");
}

TEST_F(ReportTest, MessageModeFollowsTheLatestSetForm) {
  char loud[] = "1/0";
  engine.SetForm(1, loud, -2, Owner());
  char silent[] = "1/0";
  engine.SetForm(1, silent, -2, nullptr);
  Calc(0);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(engine.GetErrNr(), 22);
}

TEST_F(ReportTest, MessageModeCoversInsertionAndEvaluation) {
  char text[] = "y";
  engine.SetForm(1, text, -2, Owner());
  double y = 0, z = 0;
  engine.InsYZ(5, &y, &z);
  EXPECT_EQ(engine.GetErrNr(), 82);
  double x = 0;
  engine.CalcForm(9, &x);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text, "Index unzul\xE4ssig");
}

TEST_F(ReportTest, PresenterReceivesTheActiveWindowAndCaption) {
  std::string caption;
  engine.SetPresenter([&](Window, Window, std::string_view, std::string_view c) { caption = c; });
  char text[] = "";
  engine.SetForm(1, text, -2, Owner());
  EXPECT_EQ(caption, MessageCaption());
  EXPECT_FALSE(caption.empty());
  EXPECT_LE(caption.size(), 254u);
}

TEST_F(ReportTest, ThrowingPresenterLeavesTheErrorLatched) {
  engine.SetPresenter([](Window, Window, std::string_view, std::string_view) { throw 1; });
  EXPECT_EQ(Store("()", 1, Owner()), 5);
}

TEST(Catalogue, HoldsExactlyTheTwentyTwoNumbers) {
  const int numbers[] = {2, 4, 5, 6, 8, 9, 12, 14, 22, 24, 26, 27, 28, 30, 32, 34, 36, 38, 40, 52, 62, 82};
  int found = 0;
  for (int n = -1; n <= 100; ++n) {
    const bool listed = std::find(std::begin(numbers), std::end(numbers), n) != std::end(numbers);
    EXPECT_EQ(!ErrorText(n, Encoding::kWindows1252).empty(), listed) << n;
    found += listed;
  }
  EXPECT_EQ(found, 22);
}

TEST(Catalogue, TextsAreTheExactWindows1252Bytes) {
  EXPECT_EQ(ErrorText(2, Encoding::kWindows1252), "kein verwertbarer mathematischer Ausdruck");
  EXPECT_EQ(ErrorText(5, Encoding::kWindows1252), "Term zwischen Klammern fehlt: ...()...");
  EXPECT_EQ(ErrorText(6, Encoding::kWindows1252), "Operator zwischen Klammern fehlt: ...)(...");
  EXPECT_EQ(ErrorText(8, Encoding::kWindows1252), "Fakult\xE4t: keine Zahl angegeben oder Einklammerung fehlt");
  EXPECT_EQ(ErrorText(26, Encoding::kWindows1252), "Fakult\xE4t: (x > 150) = Gefahr \xDC" "berlauffehler");
  EXPECT_EQ(ErrorText(26, Encoding::kWindows1252).size(), 43u);
  EXPECT_EQ(ErrorText(38, Encoding::kWindows1252), "AreaTangens: (|x| => 1)");
  EXPECT_EQ(ErrorText(40, Encoding::kWindows1252), "AreaCotangens: (|x| <= 1)");
  EXPECT_EQ(ErrorText(52, Encoding::kWindows1252), "undefinierter Berechnungs-Fehler");
  EXPECT_EQ(ErrorTextUtf8(24), "Fakult\xC3\xA4t: (x < 0) oder x nicht ganzzahlig");
}

}  // namespace
}  // namespace kalvor::test
