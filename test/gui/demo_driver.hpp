// Drives KalvorDemo.exe from another process the way a user would, and reads its real windows.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <vector>

namespace gui {

// Failed checks are counted and printed; the test program's exit code reports them.
void Check(bool condition, const std::string& what);
void CheckEqual(const std::string& actual, const std::string& expected, const std::string& what);
int Failures();

// A fatal failure: the demo is killed and the test ends.
[[noreturn]] void Fail(const std::string& what);

// Makes the driver's thread and every demo it starts use a virtual desktop of its own, so that
// windows get their frames and screenshots show what a user sees.
void UseVirtualDesktop();

struct Box {
  HWND window = nullptr;
  std::string caption;
  std::string text;
};

class Demo {
 public:
  // Starts KalvorDemo.exe from `directory` (also its working directory) and waits for its main
  // window.
  explicit Demo(const std::string& directory);
  ~Demo();

  HWND main() const { return main_; }
  DWORD processId() const { return processId_; }

  void Menu(int id) const;
  HWND WaitDialog(const std::string& title) const;
  void WaitDialogGone(HWND dialog) const;
  Box WaitBox() const;         // the next message box of the demo
  void PressOk(const Box& box) const;
  void ExpectBox(const std::string& caption, const std::string& text) const;  // and press OK
  bool WaitExit(DWORD milliseconds) const;
  DWORD ExitCode() const;
  HWND FocusedControl() const;

 private:
  PROCESS_INFORMATION process_{};
  DWORD processId_ = 0;
  HWND main_ = nullptr;
};

// The main window's menu as the demo built it, read from inside its process (see menu_probe.cpp).
std::string MenuTexts(const Demo& demo);

// A window of another program than the demo and this driver (the help viewer); null when none
// appears in time.
HWND WaitOtherProgramWindow(const Demo& demo);
void EndProgramOf(HWND window);

// Controls of a dialog, found by their text or by the place of their top left corner.
HWND FindControl(HWND dialog, const char* windowClass, const std::string& text);
HWND ControlAt(HWND dialog, const char* windowClass, int x, int y);
std::string Text(HWND window);
void SetText(HWND window, const std::string& text);
void Click(HWND button);
void ClickListEntry(HWND list, int index);
void PostKey(HWND window, WPARAM key);
void PostAltF4(HWND window);

// The visible static texts at a place of the dialog's client area, the topmost first.
std::vector<HWND> TextsAt(HWND dialog, int x, int y);
// What the user sees at a place of the dialog's client area: the newest static text there.
std::string TextAt(HWND dialog, int x, int y);
int CountTextsAt(HWND dialog, int x, int y);
// Waits until a static text that is not among `before` lies on top at the place; returns its text.
std::string WaitNewTextAt(HWND dialog, int x, int y, const std::vector<HWND>& before);

// Polls `condition` every few milliseconds until it holds or the time is up.
template <class Condition>
bool WaitFor(Condition condition, DWORD milliseconds = 15000) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > milliseconds) return false;
    Sleep(20);
  }
  return true;
}

// Saves the screen as a 24-bit BMP under the artefact directory (set by the test's command line).
void SetArtefactDirectory(const std::string& directory);
void Screenshot(const std::string& name);

std::string ProgramDirectory();

}  // namespace gui
