// The windowing runtime under the demonstration program.
//
// Two threads: the GUI thread owns every window and runs the message loop; the program thread runs
// the demonstration's logic as straight sequences. Every operation here is called from the program
// thread; whatever touches a window is carried out on the GUI thread while the caller waits.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace demo {

struct Place {
  int x, y, width, height;
};

// Runs `program` on the program thread and the message loop on the calling (GUI) thread until
// the program ends. Returns the process exit code.
int RunRuntime(void (*program)());

// Ends the program from anywhere on the program thread: the GUI thread quits after it.
[[noreturn]] void End();

int ScreenWidth();
int ScreenHeight();

// Main window. The first SetMainPosition creates and shows it.
constexpr int kStylePlainFrame = 16;  // title bar only: no system menu, boxes or sizing border
void SetMainTitle(std::string_view title);
void SetMainStyle(int style);
void SetMainPosition(int x, int y, int width, int height);
HWND MainWindow();

// Menu bar of the main window; popup items go to the popup added last.
void AddMenuBarItem(int id, std::string_view text);
void AddMenuBarPopup(std::string_view text);
void AddPopupItem(int id, std::string_view text);

// Modeless dialog owned by the main window; its controls are created in keyboard order.
HWND CreateDialogWindow(std::string_view title, Place place);
HWND CreateButton(HWND dialog, std::string_view caption, Place place);
HWND CreateEditBox(HWND dialog, std::string_view text, Place place);  // height < 0: password
HWND CreateStaticText(HWND dialog, std::string_view text, Place place);
HWND CreateListBox(HWND dialog, Place place);
void DestroyWindowOf(HWND window);

void AddListEntry(HWND list, std::string_view text);
void SelectListEntry(HWND list, std::string_view prefix);
int SelectedListIndex(HWND list);
std::string ListEntryText(HWND list, int index);  // empty when there is no such entry
std::string ControlText(HWND control);

int ShowMessageBox(std::string_view text, std::string_view caption, unsigned flags);
void ShowHelp(std::string_view file, std::string_view keyword);  // keyword "*": contents
void BringToForeground(HWND window);

// Events. WaitInput forgets the last event and blocks until the next one that the message mode
// lets through.
constexpr int kEventClose = 2;  // close box, Alt+F4 or Escape in a dialog
void WaitInput();
bool MenuCommand(int id);
bool Clicked(HWND control);  // clicked, or Enter pressed while it held the focus
int EventCode();
// 1: every control notification ends a wait. 0: only clicks and selection changes do.
void SetMessageMode(int mode);

// Runs `job` on the GUI thread and waits for it.
void RunOnGuiThread(const std::function<void()>& job);

}  // namespace demo
