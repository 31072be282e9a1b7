// The error catalogue and the report step: latching the first error, message mode, the texts.
#include <algorithm>
#include <string>
#include <vector>

#ifdef _WIN32
#  define WIN32_LEAN_AND_MEAN
#  include <windows.h>
#endif

#include "engine_fixture.hpp"

namespace kalvor::test {
namespace {

Window Owner() { return reinterpret_cast<Window>(0x1234); }

#ifdef _WIN32
// Two top-level windows of this thread, one of them active at a time.
class ActiveWindows {
 public:
  ActiveWindows() {
    for (HWND& window : windows_) {
      window = CreateWindowExA(0, "STATIC", "Kalvor report test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
  }
  ~ActiveWindows() {
    for (HWND window : windows_) DestroyWindow(window);
  }
  void Activate(int i) {
    SetActiveWindow(windows_[i]);
    ASSERT_EQ(GetActiveWindow(), windows_[i]) << "window " << i << " could not be activated";
  }
  Window Handle(int i) const { return windows_[i]; }

 private:
  HWND windows_[2] = {};
};
#else
// Without a windowing system no window is ever active.
class ActiveWindows {
 public:
  void Activate(int) {}
  Window Handle(int) const { return nullptr; }
};
#endif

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

// Every message box has the one caption, pinned here as the help describes it.
TEST_F(ReportTest, PresenterReceivesTheCaption) {
  std::string caption;
  engine.SetPresenter([&](Window, Window, std::string_view, std::string_view c) { caption = c; });
  char text[] = "";
  engine.SetForm(1, text, -2, Owner());
  EXPECT_EQ(caption, "KalvorParser - Fehlermeldung");
  EXPECT_EQ(MessageCaption(), "KalvorParser - Fehlermeldung");
}

// The window that was active at the latest SetForm, whenever the message comes: none without a
// windowing system, the thread's active window on Windows.
TEST_F(ReportTest, PresenterReceivesTheActiveWindowOfTheLatestSetForm) {
  std::vector<Window> active;
  engine.SetPresenter([&](Window, Window a, std::string_view, std::string_view) { active.push_back(a); });
  ActiveWindows windows;
  windows.Activate(0);
  ASSERT_EQ(Store("1/x", 1, Owner()), 0);
  windows.Activate(1);
  EXPECT_EQ(Calc(0), 0.0);  // the message comes now; the active window is the one of SetForm
  EXPECT_EQ(engine.GetErrNr(), 22);
  EXPECT_EQ(Store("1/x", 2, Owner()), 82);  // a failed index check records it too
  windows.Activate(0);
  EXPECT_EQ(Calc(0), 0.0);
  ASSERT_EQ(active.size(), 3u);
  EXPECT_EQ(active[0], windows.Handle(0));
  EXPECT_EQ(active[1], windows.Handle(1));
  EXPECT_EQ(active[2], windows.Handle(1));
}

TEST_F(ReportTest, EmptyPresenterShowsNothingButLatches) {
  ::testing::internal::CaptureStderr();
  engine.SetPresenter(nullptr);
  EXPECT_EQ(Store("1+@", 1, Owner()), 12);
  EXPECT_EQ(Store("1/x", 1, Owner()), 0);
  EXPECT_EQ(Calc(0), 0.0);
  EXPECT_EQ(engine.GetErrNr(), 22);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(shown.empty());
}

#ifndef _WIN32
// An engine's own presenter, without a windowing system: one UTF-8 line on standard error per
// message, caption first.
TEST(DefaultPresenter, WritesOneLinePerMessageToStandardError) {
  Engine engine;
  ::testing::internal::CaptureStderr();
  char refused[] = "1+2+@3";
  engine.SetForm(1, refused, -2, Owner());
  EXPECT_EQ(engine.GetErrNr(), 12);
  char formula[] = "((x)!)";
  engine.SetForm(1, formula, -2, Owner());
  double x = 151;
  engine.CalcForm(1, &x);
  EXPECT_EQ(engine.GetErrNr(), 26);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "KalvorParser - Fehlermeldung: Verwendung unzul\xC3\xA4ssiger Zeichen\n"
            "KalvorParser - Fehlermeldung: Fakult\xC3\xA4t: (x > 150) = Gefahr \xC3\x9C" "berlauffehler\n");
}
#endif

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
