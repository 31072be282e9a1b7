/*
 * Shows an error message: on Windows a modal box owned by the caller's window while the active
 * window is held topmost, elsewhere one line of caption and text on standard error, each passed
 * through Latin1ToUtf8.
 */
#include "platform/presenter.hpp"

#include <cstdio>
#include <string>

#include "language/errors.hpp"

#ifdef _WIN32
#  define WIN32_LEAN_AND_MEAN
#  include <windows.h>
#endif

namespace kalvor::detail {

#ifdef _WIN32
Window ActiveWindow() { return GetActiveWindow(); }

Presenter DefaultPresenter() {
  return [](Window owner, Window active, std::string_view text, std::string_view caption) {
    // Copies give the zero-terminated strings the Windows call needs, since a string_view need not
    // end in one.
    const std::string message(text), title(caption);
    const auto keepOnTop = static_cast<HWND>(active);
    SetWindowPos(keepOnTop, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    MessageBoxA(static_cast<HWND>(owner), message.c_str(), title.c_str(), MB_ICONEXCLAMATION);
    SetWindowPos(keepOnTop, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  };
}
#else
Window ActiveWindow() { return nullptr; }

// Without a windowing system a message is one line on standard error.
Presenter DefaultPresenter() {
  return [](Window, Window, std::string_view text, std::string_view caption) {
    const std::string line = Latin1ToUtf8(caption) + ": " + Latin1ToUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
  };
}
#endif

}  // namespace kalvor::detail
