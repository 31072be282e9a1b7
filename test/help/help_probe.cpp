// Drives the Windows help viewer the way the demo's help command does and reads what it shows.
//
//   help_probe open  PATH\Kalvor.HLP   WinHelpA(HELP_CONTENTS), then waits until the viewer shows
//                                      the contents page; prints its caption and text
//   help_probe close PATH\Kalvor.HLP   WinHelpA(HELP_QUIT), then waits until the viewer is gone
//
// Exit code 0 when the viewer did what was asked within the time limit.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr DWORD kTimeoutMs = 30000;
constexpr DWORD kPollMs = 100;
constexpr int kTextControlId = 0x701;  // the viewer's rich-edit child that holds the topic
const char* const kViewerClass = "MS_WINHELP";

// The contents page: the document title and one line per chapter.
const wchar_t* const kTitle = L"KalvorParser \u2013 Formelsprache und Schnittstelle";
const wchar_t* const kChapters[] = {
    L"Kapitel 1: \u00DCberblick",
    L"Kapitel 2: Die Formelsprache",
    L"Kapitel 3: Die Schnittstelle der Bibliothek",
    L"Kapitel 4: Die C++-Schnittstelle",
    L"Kapitel 5: Fallen der Formelsprache und der Linter",
    L"Kapitel 6: Fehlermeldungen",
    L"Anhang A: Das Werkzeug kalvor",
};

template <typename Condition>
bool WaitFor(Condition done) {
  for (DWORD waited = 0; waited < kTimeoutMs; waited += kPollMs) {
    if (done()) return true;
    Sleep(kPollMs);
  }
  return done();
}

// Text of a window in another process: WM_GETTEXT is carried across, GetWindowText is not.
std::wstring WindowText(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]),
                      SMTO_ABORTIFHUNG, 5000, &copied);
  text.resize(copied);
  return text;
}

void PrintUtf8(const char* label, const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size > 0 ? size : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &utf8[0], size, nullptr, nullptr);
  std::printf("%s: %s\n", label, utf8.c_str());
}

bool ShowsContentsPage(const std::wstring& text) {
  if (text.find(kTitle) == std::wstring::npos) return false;
  for (const wchar_t* chapter : kChapters) {
    if (text.find(chapter) == std::wstring::npos) return false;
  }
  return true;
}

// The owner window the help call is made for, as the demo passes its main window.
HWND CreateOwner() {
  return CreateWindowA("STATIC", "help probe", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                       GetModuleHandleA(nullptr), nullptr);
}

int Open(const char* helpFile) {
  if (!WinHelpA(CreateOwner(), helpFile, HELP_CONTENTS, 0)) {
    std::printf("WinHelpA(HELP_CONTENTS) failed\n");
    return 1;
  }
  HWND viewer = nullptr;
  std::wstring text;
  const bool shown = WaitFor([&] {
    viewer = FindWindowA(kViewerClass, nullptr);
    if (viewer == nullptr || !IsWindowVisible(viewer)) return false;
    text = WindowText(GetDlgItem(viewer, kTextControlId));
    return ShowsContentsPage(text);
  });
  if (viewer == nullptr) {
    std::printf("no help viewer window appeared\n");
    return 1;
  }
  // Started by WinHelpA, Wine's viewer keeps its generic caption; the page tells what it shows.
  PrintUtf8("caption", WindowText(viewer));
  PrintUtf8("page", text);
  if (!shown) {
    std::printf("the viewer does not show the contents page\n");
    return 1;
  }
  return 0;
}

int Close(const char* helpFile) {
  if (FindWindowA(kViewerClass, nullptr) == nullptr) return 0;
  WinHelpA(CreateOwner(), helpFile, HELP_QUIT, 0);
  if (WaitFor([] { return FindWindowA(kViewerClass, nullptr) == nullptr; })) return 0;
  std::printf("the help viewer did not close\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 3 ? argv[1] : "";
  if (mode == "open") return Open(argv[2]);
  if (mode == "close") return Close(argv[2]);
  std::printf("usage: help_probe open|close PATH\\Kalvor.HLP\n");
  return 2;
}
