#include "demo_driver.hpp"

#include "menu_probe.hpp"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <functional>
#include <vector>

namespace gui {
namespace {

constexpr char kDesktop[] = "KalvorGuiTest";
constexpr char kDesktopSize[] = "1280x1024";
constexpr char kMainTitle[] = " Demo zur Anwendung von >>KalvorParser<<";
constexpr DWORD kMessageTimeout = 10000;

int failures = 0;
std::string artefactDirectory;
HANDLE runningDemo = nullptr;

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

DWORD ProcessOf(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process;
}

struct Search {
  const std::function<bool(HWND)>* match;
  HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  if (!IsWindowVisible(window) || !(*search->match)(window)) return TRUE;
  search->found = window;
  return FALSE;
}

// The first visible top-level window, in z-order, for which `match` holds.
HWND FindTopLevel(const std::function<bool(HWND)>& match) {
  Search search{&match, nullptr};
  EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM data) {
  reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
  return TRUE;
}

// Child windows in z-order, topmost first.
std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

RECT ClientRectIn(HWND dialog, HWND child) {
  RECT rect;
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::string WindowsPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  std::string windows = "Z:" + path;
  for (char& c : windows) c = c == '/' ? '\\' : c;
  return windows;
}

}  // namespace

void Check(bool condition, const std::string& what) {
  if (condition) return;
  ++failures;
  std::printf("FAILED: %s\n", what.c_str());
  std::fflush(stdout);
}

void CheckEqual(const std::string& actual, const std::string& expected, const std::string& what) {
  Check(actual == expected, what + ": got \"" + actual + "\", expected \"" + expected + "\"");
}

int Failures() { return failures; }

void Fail(const std::string& what) {
  Check(false, what);
  if (runningDemo) TerminateProcess(runningDemo, 99);
  std::exit(1);
}

void UseVirtualDesktop() {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
    RegSetValueExA(key, kDesktop, 0, REG_SZ, reinterpret_cast<const BYTE*>(kDesktopSize),
                   sizeof kDesktopSize);
    RegCloseKey(key);
  }
  const HDESK desktop = CreateDesktopA(kDesktop, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  if (desktop) SetThreadDesktop(desktop);
}

std::string ProgramDirectory() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string directory = path;
  return directory.substr(0, directory.find_last_of('\\'));
}

Demo::Demo(const std::string& directory) {
  const std::string program = directory + "\\KalvorDemo.exe";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.lpDesktop = const_cast<char*>(kDesktop);
  std::string commandLine = "\"" + program + "\"";
  if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      directory.c_str(), &startup, &process_)) {
    Fail("cannot start " + program);
  }
  runningDemo = process_.hProcess;
  processId_ = process_.dwProcessId;
  const std::string title = kMainTitle;
  WaitFor([&] {
    main_ = FindTopLevel([&](HWND w) {
      return ProcessOf(w) == processId_ && Text(w).compare(0, title.size(), title) == 0;
    });
    return main_ != nullptr;
  });
  if (!main_) Fail("the main window did not appear");
}

Demo::~Demo() {
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 99);
    WaitForSingleObject(process_.hProcess, 5000);
  }
  runningDemo = nullptr;
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

void Demo::Menu(int id) const { PostMessageA(main_, WM_COMMAND, static_cast<WPARAM>(id), 0); }

HWND Demo::WaitDialog(const std::string& title) const {
  HWND dialog = nullptr;
  WaitFor([&] {
    dialog = FindTopLevel([&](HWND w) { return ProcessOf(w) == processId_ && Text(w) == title; });
    return dialog != nullptr;
  });
  if (!dialog) Fail("dialog \"" + title + "\" did not appear");
  FindControl(dialog, "Button", "&Abbrechen");  // the last control an example creates at opening
  return dialog;
}

void Demo::WaitDialogGone(HWND dialog) const {
  if (!WaitFor([&] { return !IsWindow(dialog); })) Fail("the dialog did not close");
}

Box Demo::WaitBox() const {
  Box box;
  WaitFor([&] {
    box.window = FindTopLevel(
        [&](HWND w) { return ProcessOf(w) == processId_ && ClassOf(w) == "#32770"; });
    return box.window != nullptr;
  });
  if (!box.window) Fail("no message box appeared");
  box.caption = Text(box.window);
  box.text = Text(GetDlgItem(box.window, 0xFFFF));
  return box;
}

void Demo::PressOk(const Box& box) const {
  PostMessageA(box.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  if (!WaitFor([&] { return !IsWindow(box.window); })) Fail("the message box did not close");
}

void Demo::ExpectBox(const std::string& caption, const std::string& text) const {
  const Box box = WaitBox();
  CheckEqual(box.caption, caption, "message box caption");
  CheckEqual(box.text, text, "message box text");
  PressOk(box);
}

bool Demo::WaitExit(DWORD milliseconds) const {
  return WaitForSingleObject(process_.hProcess, milliseconds) == WAIT_OBJECT_0;
}

DWORD Demo::ExitCode() const {
  DWORD code = 0;
  GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

HWND Demo::FocusedControl() const {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(process_.dwThreadId, &info);
  return info.hwndFocus;
}

namespace {

// Runs `function` in the demo's process with `argument` and returns the thread's exit code.
DWORD RunRemote(HANDLE process, const void* function, const void* argument) {
  const HANDLE thread = CreateRemoteThread(
      process, nullptr, 0,
      reinterpret_cast<LPTHREAD_START_ROUTINE>(const_cast<void*>(function)),
      const_cast<void*>(argument), 0, nullptr);
  if (!thread) Fail("cannot run a thread in the demo");
  WaitForSingleObject(thread, kMessageTimeout);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  CloseHandle(thread);
  return code;
}

// Where the module `name` (a file name) is loaded in the process `processId`; nullptr if it is not.
const char* RemoteModuleBase(DWORD processId, const char* name) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
  if (snapshot == INVALID_HANDLE_VALUE) return nullptr;
  MODULEENTRY32 module = {};
  module.dwSize = sizeof module;
  const char* base = nullptr;
  for (BOOL more = Module32First(snapshot, &module); more && !base; more = Module32Next(snapshot, &module)) {
    if (lstrcmpiA(module.szModule, name) == 0) base = reinterpret_cast<const char*>(module.modBaseAddr);
  }
  CloseHandle(snapshot);
  return base;
}

}  // namespace

std::string MenuTexts(const Demo& demo) {
  MenuProbeRequest request = {};
  const std::string probe = ProgramDirectory() + "\\menu_probe.dll";
  const std::string output = ProgramDirectory() + "\\menu_probe.txt";
  lstrcpynA(request.probePath, probe.c_str(), MAX_PATH);
  lstrcpynA(request.outputPath, output.c_str(), MAX_PATH);
  request.window = demo.main();
  DeleteFileA(output.c_str());

  const HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, demo.processId());
  void* remote = VirtualAllocEx(process, nullptr, sizeof request, MEM_COMMIT, PAGE_READWRITE);
  WriteProcessMemory(process, remote, &request, sizeof request, nullptr);
  // kernel32 sits at the same address in both processes; the probe's entry is found at the same
  // offset from its base (the thread's exit code cannot carry a 64-bit base).
  const auto loadLibrary = reinterpret_cast<const void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "LoadLibraryA"));
  RunRemote(process, loadLibrary, remote);
  const char* remoteBase = RemoteModuleBase(demo.processId(), "menu_probe.dll");
  const HMODULE local = LoadLibraryA(probe.c_str());
  if (!remoteBase || !local) Fail("cannot load the menu probe");
  const auto offset = reinterpret_cast<const char*>(GetProcAddress(local, "WriteMenuTexts")) -
                      reinterpret_cast<const char*>(local);
  RunRemote(process, remoteBase + offset, remote);
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);

  std::ifstream in(output, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

HWND WaitOtherProgramWindow(const Demo& demo) {
  HWND found = nullptr;
  WaitFor([&] {
    found = FindTopLevel([&](HWND w) {
      const DWORD process = ProcessOf(w);
      return process != demo.processId() && process != GetCurrentProcessId();
    });
    return found != nullptr;
  });
  return found;
}

void EndProgramOf(HWND window) {
  const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, ProcessOf(window));
  if (!process) return;
  TerminateProcess(process, 0);
  WaitForSingleObject(process, 5000);
  CloseHandle(process);
}

HWND FindControl(HWND dialog, const char* windowClass, const std::string& text) {
  HWND found = nullptr;
  WaitFor([&] {
    for (HWND child : Children(dialog)) {
      if (ClassOf(child) == windowClass && Text(child) == text) found = child;
    }
    return found != nullptr;
  });
  if (!found) Fail(std::string("no ") + windowClass + " \"" + text + "\"");
  return found;
}

HWND ControlAt(HWND dialog, const char* windowClass, int x, int y) {
  HWND found = nullptr;
  WaitFor([&] {
    for (HWND child : Children(dialog)) {
      const RECT r = ClientRectIn(dialog, child);
      if (r.left == x && r.top == y && ClassOf(child) == windowClass) found = child;
    }
    return found != nullptr;
  });
  if (!found) Fail(std::string("no ") + windowClass + " at " + std::to_string(x) + "," + std::to_string(y));
  return found;
}

std::string Text(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kMessageTimeout, &length)) {
    return {};
  }
  std::string text(length + 1, '\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
                      SMTO_NORMAL, kMessageTimeout, &copied);
  text.resize(copied);
  return text;
}

void SetText(HWND window, const std::string& text) {
  DWORD_PTR ignored;
  SendMessageTimeoutA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL,
                      kMessageTimeout, &ignored);
}

void Click(HWND button) {
  DWORD_PTR ignored;
  SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, kMessageTimeout, &ignored);
}

// Scrolls the entry to the top where possible and clicks into its middle.
void ClickListEntry(HWND list, int index) {
  SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
  const auto top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  const auto height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  const LPARAM point = MAKELPARAM(10, (index - top) * height + height / 2);
  PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
  PostMessageA(list, WM_LBUTTONUP, 0, point);
  // Clicks sent later overtake posted ones: wait until the list has taken this one, button-up
  // and its notification to the dialog included. The selection changes on button-down already;
  // a marker posted behind the button-up shows when that has been handled.
  static LPARAM marker = 0x4B000000;
  PostMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index), ++marker);
  if (!WaitFor([&] {
        return SendMessageA(list, LB_GETCURSEL, 0, 0) == index &&
               SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0) == marker;
      })) {
    Fail("list entry " + std::to_string(index + 1) + " could not be selected");
  }
}

void PostKey(HWND window, WPARAM key) {
  PostMessageA(window, WM_KEYDOWN, key, 1);
  PostMessageA(window, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

void PostAltF4(HWND window) { PostMessageA(window, WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29)); }

std::vector<HWND> TextsAt(HWND dialog, int x, int y) {
  std::vector<HWND> texts;
  for (HWND child : Children(dialog)) {
    const RECT r = ClientRectIn(dialog, child);
    const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    if (inside && IsWindowVisible(child) && ClassOf(child) == "Static") texts.push_back(child);
  }
  return texts;
}

std::string TextAt(HWND dialog, int x, int y) {
  const auto texts = TextsAt(dialog, x, y);
  return texts.empty() ? std::string() : Text(texts.front());
}

int CountTextsAt(HWND dialog, int x, int y) { return static_cast<int>(TextsAt(dialog, x, y).size()); }

std::string WaitNewTextAt(HWND dialog, int x, int y, const std::vector<HWND>& before) {
  // The demo creates a text and then raises it above the older ones: wait for both.
  const auto newOnTop = [&] {
    const auto texts = TextsAt(dialog, x, y);
    return !texts.empty() && std::find(before.begin(), before.end(), texts.front()) == before.end();
  };
  if (!WaitFor(newOnTop)) {
    Fail("no new text at " + std::to_string(x) + "," + std::to_string(y));
  }
  return TextAt(dialog, x, y);
}

void SetArtefactDirectory(const std::string& directory) {
  artefactDirectory = WindowsPath(directory);
  CreateDirectoryA(artefactDirectory.c_str(), nullptr);
}

void Screenshot(const std::string& name) {
  if (artefactDirectory.empty()) return;
  Sleep(200);  // windows shown just now may not have painted yet
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  SelectObject(memory, old);

  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  const DWORD rowBytes = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  std::vector<char> pixels(rowBytes * static_cast<DWORD>(height));
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
            reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  std::ofstream out(artefactDirectory + "\\" + name + ".bmp", std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
}

}  // namespace gui
