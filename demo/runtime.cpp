/*
 * Two-thread windowing layer. RunRuntime keeps the calling thread as GUI thread: it registers
 * three window classes, creates a message-only worker window, starts the program thread and pumps
 * messages. Program-thread calls that touch windows are sent as jobs to the worker window and
 * block until done. Window procedures turn input into Event records, queued under a critical
 * section and counted by a semaphore. WaitInput takes them one at a time into rt.last for
 * MenuCommand, Clicked and EventCode. When the program returns or End throws, the program thread
 * posts kQuit, the loop stops, and the main window is destroyed with rt.ending set.
 */
#include "runtime.hpp"

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

namespace demo {
namespace {

// The lParam of kRunJob points at a std::function on the sender's stack; this is valid only
// because the sender blocks in SendMessageA.
constexpr UINT kRunJob = WM_APP + 1;
constexpr UINT kQuit = WM_APP + 2;
constexpr char kMainClass[] = "KalvorDemoMain";
constexpr char kDialogClass[] = "KalvorDemoDialog";
constexpr char kWorkerClass[] = "KalvorDemoWorker";

enum class EventKind { None, Menu, Click, Selection, Notification, Enter, Close, Mouse, Key };

struct Event {
  EventKind kind = EventKind::None;
  // kEventClose for Close, the virtual-key code for Key and Enter, 1 for Mouse, otherwise 0.
  int code = 0;
  int menuId = 0;
  HWND control = nullptr;  // the control that clicked or notified
  HWND focus = nullptr;    // the control that held the focus when Enter was pressed
};

// Thrown on the program thread by End and caught where the thread began.
struct ProgramEnd {};

// The one shared state object. Fields below the lock are split between the two threads as their
// comments say.
struct Runtime {
  DWORD guiThreadId = 0;
  HWND worker = nullptr;
  HWND main = nullptr;
  std::string mainTitle;
  DWORD mainStyle = WS_OVERLAPPEDWINDOW;
  HMENU menuBar = nullptr;
  HMENU popup = nullptr;
  HFONT font = nullptr;
  int screenWidth = 0;
  int screenHeight = 0;
  // Written through InterlockedExchange by SetMessageMode and read by EndsWait.
  volatile LONG messageMode = 1;
  void (*program)() = nullptr;
  // Set just before the final DestroyWindow so MainProc's WM_DESTROY does not call ExitProcess.
  bool ending = false;

  // Events travel from the GUI thread to the program thread through this queue.
  CRITICAL_SECTION lock;
  // Released once per pushed event, so its count never exceeds the queue length and NextEvent
  // always finds a front element.
  HANDLE pending = nullptr;  // counts the queued events
  std::deque<Event> queue;
  // Event chosen by the latest WaitInput; only the program thread reads it.
  Event last;

  // GUI thread only: the controls of each open dialog in creation (keyboard) order and the
  // control that had the focus when the dialog was last deactivated.
  std::map<HWND, std::vector<HWND>> keyboardOrder;
  std::map<HWND, HWND> savedFocus;
};

Runtime rt;

// --- events, recorded on the GUI thread ------------------------------------------------------

void Record(const Event& event) {
  EnterCriticalSection(&rt.lock);
  rt.queue.push_back(event);
  LeaveCriticalSection(&rt.lock);
  // Released after the push is complete, so a woken reader never sees an empty queue.
  ReleaseSemaphore(rt.pending, 1, nullptr);
}

Event NextEvent() {
  WaitForSingleObject(rt.pending, INFINITE);
  EnterCriticalSection(&rt.lock);
  const Event event = rt.queue.front();
  rt.queue.pop_front();
  LeaveCriticalSection(&rt.lock);
  return event;
}

// In mode 0 a plain Notification, such as an edit change, is dropped, not requeued. Clicks,
// selections, menus, keys and closes always pass.
bool EndsWait(const Event& event) {
  return event.kind != EventKind::Notification || rt.messageMode != 0;
}

bool HasClass(HWND window, const char* name) {
  char buffer[32] = {};
  // Names longer than the buffer are cut and then compare unequal; the compare ignores case.
  GetClassNameA(window, buffer, sizeof buffer);
  return lstrcmpiA(buffer, name) == 0;
}

EventKind NotificationKind(HWND control, WORD code) {
  // Notification codes are defined per control class, so the same number from another class must
  // not be read as a click or selection.
  if (code == BN_CLICKED && HasClass(control, "Button")) return EventKind::Click;
  if (code == LBN_SELCHANGE && HasClass(control, "ListBox")) return EventKind::Selection;
  return EventKind::Notification;
}

// --- keyboard in dialogs -----------------------------------------------------------------------

bool TakesFocus(HWND control) {
  const LONG style = GetWindowLongA(control, GWL_STYLE);
  return (style & WS_TABSTOP) && IsWindowVisible(control) && IsWindowEnabled(control);
}

// Moves the focus to the next (step 1) or previous (step -1) control in creation order.
void MoveFocus(HWND dialog, int step) {
  const auto& order = rt.keyboardOrder[dialog];
  if (order.empty()) return;
  const int count = static_cast<int>(order.size());
  const auto current = std::find(order.begin(), order.end(), GetFocus());
  // A focus outside the list starts just before the first or after the last control. With 4
  // controls, forward gives (-1+1+4)%4 = 0 and backward gives (4-1+4)%4 = 3.
  int index = current == order.end() ? (step > 0 ? -1 : count) : int(current - order.begin());
  // Each control is tried at most once; if none can take focus, the focus stays where it was.
  for (int tries = 0; tries < count; ++tries) {
    index = (index + step + count) % count;
    if (!TakesFocus(order[index])) continue;
    SetFocus(order[index]);
    // Selects the whole edit text, so typing replaces it.
    if (HasClass(order[index], "Edit")) SendMessageA(order[index], EM_SETSEL, 0, -1);
    return;
  }
}

// Tab, Enter and Escape in an example dialog; true when the key was handled here.
bool HandleDialogKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || msg.hwnd == nullptr) return false;
  const HWND dialog = GetAncestor(msg.hwnd, GA_ROOT);
  // Only windows created by CreateDialogWindow are registered, so keys in the main window pass
  // through to MainProc.
  if (rt.keyboardOrder.count(dialog) == 0) return false;
  switch (msg.wParam) {
    case VK_TAB:
      // A negative GetKeyState value means Shift is held down.
      MoveFocus(dialog, GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
      return true;
    case VK_RETURN:
      // The focused control is recorded before focus moves on, so Clicked matches the control
      // Enter was pressed on.
      Record({EventKind::Enter, VK_RETURN, 0, nullptr, GetFocus()});
      MoveFocus(dialog, 1);
      return true;
    case VK_ESCAPE:
      Record({EventKind::Close, kEventClose, 0, nullptr, nullptr});
      return true;
    default:
      return false;
  }
}

// --- window procedures (GUI thread) --------------------------------------------------------

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // lParam 0 marks a menu command rather than a control notification.
      if (lParam == 0) Record({EventKind::Menu, 0, LOWORD(wParam), nullptr, nullptr});
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      Record({EventKind::Mouse, 1, 0, nullptr, nullptr});
      return 0;
    case WM_KEYDOWN:
      Record({EventKind::Key, static_cast<int>(wParam), 0, nullptr, nullptr});
      return 0;
    case WM_DESTROY:
      // A close request from outside ends the program at once, without the program's own end.
      if (!rt.ending) ExitProcess(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// Dialogs keep the focus on the control that had it, across message boxes and activation.
void OnDialogActivate(HWND dialog, WPARAM state) {
  if (LOWORD(state) == WA_INACTIVE) {
    const HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus)) rt.savedFocus[dialog] = focus;
    return;
  }
  // operator[] yields nullptr when nothing was saved. A saved control may since have been
  // destroyed, hence the IsWindow and IsChild checks before the fallback to the dialog itself.
  const HWND saved = rt.savedFocus[dialog];
  SetFocus(saved && IsWindow(saved) && IsChild(dialog, saved) ? saved : dialog);
}

LRESULT CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const auto control = reinterpret_cast<HWND>(lParam);
      // Commands without a control handle are ignored in dialogs.
      if (control) Record({NotificationKind(control, HIWORD(wParam)), 0, 0, control, nullptr});
      return 0;
    }
    case WM_CLOSE:
      // The close request only becomes an event; the window stays until the program destroys it
      // with DestroyWindowOf.
      Record({EventKind::Close, kEventClose, 0, nullptr, nullptr});
      return 0;
    case WM_ACTIVATE:
      OnDialogActivate(dialog, wParam);
      return 0;
    case WM_DESTROY:
      // Drops the dialog's keyboard order and saved focus, so later keys and activations no longer
      // find it.
      rt.keyboardOrder.erase(dialog);
      rt.savedFocus.erase(dialog);
      return 0;
    default:
      return DefWindowProcA(dialog, message, wParam, lParam);
  }
}

LRESULT CALLBACK WorkerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kRunJob:
      (*reinterpret_cast<const std::function<void()>*>(lParam))();
      return 0;
    case kQuit:
      // Ends the GetMessageA loop in RunRuntime.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

void RegisterClasses(HINSTANCE instance) {
  WNDCLASSA main = {};
  main.lpfnWndProc = MainProc;
  main.hInstance = instance;
  main.hCursor = LoadCursor(nullptr, IDC_ARROW);
  main.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  main.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  main.lpszClassName = kMainClass;
  RegisterClassA(&main);

  // The dialog class reuses the main class's cursor and icon. The background uses the system
  // button colour, given as colour index + 1.
  WNDCLASSA dialog = main;
  dialog.lpfnWndProc = DialogProc;
  dialog.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  dialog.lpszClassName = kDialogClass;
  RegisterClassA(&dialog);

  WNDCLASSA worker = {};
  worker.lpfnWndProc = WorkerProc;
  worker.hInstance = instance;
  worker.lpszClassName = kWorkerClass;
  RegisterClassA(&worker);
}

// --- program thread --------------------------------------------------------------------------

// The GUI thread's queue may not exist yet when this thread starts: knock until it does.
void WaitForGuiQueue() {
  while (!PostThreadMessageA(rt.guiThreadId, WM_NULL, 0, 0)) SwitchToThread();
  // Posting succeeding proves the GUI thread's queue exists, which attaching the input of the two
  // threads also needs.
  AttachThreadInput(GetCurrentThreadId(), rt.guiThreadId, TRUE);
}

DWORD WINAPI ProgramThread(LPVOID) {
  WaitForGuiQueue();
  try {
    // A normal return and End's ProgramEnd both fall through to the quit message; no other
    // exception is caught here.
    rt.program();
  } catch (const ProgramEnd&) {
  }
  PostMessageA(rt.worker, kQuit, 0, 0);
  return 0;
}

template <class Result, class Job>
Result OnGui(Job job) {
  // The job runs synchronously, so result is set before RunOnGuiThread returns; Result must be
  // default-constructible.
  Result result{};
  RunOnGuiThread([&] { result = job(); });
  return result;
}

HWND CreateChild(HWND dialog, const char* windowClass, std::string_view text, DWORD style,
                 DWORD exStyle, Place place) {
  return OnGui<HWND>([&] {
    const std::string caption(text);
    const HWND control = CreateWindowExA(exStyle, windowClass, caption.c_str(),
                                         WS_CHILD | WS_VISIBLE | style, place.x, place.y,
                                         place.width, place.height, dialog, nullptr,
                                         GetModuleHandleA(nullptr), nullptr);
    // Controls made with CreateWindowExA need the GUI font set explicitly.
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(rt.font), FALSE);
    // Creation order becomes the order MoveFocus steps through.
    rt.keyboardOrder[dialog].push_back(control);
    return control;
  });
}

}  // namespace

void RunOnGuiThread(const std::function<void()>& job) {
  // On the GUI thread itself the job runs in place.
  if (GetCurrentThreadId() == rt.guiThreadId) {
    job();
  } else {
    // Blocks the program thread until the worker window has run the job on the GUI thread.
    SendMessageA(rt.worker, kRunJob, 0, reinterpret_cast<LPARAM>(&job));
  }
}

int RunRuntime(void (*program)()) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  rt.guiThreadId = GetCurrentThreadId();
  rt.program = program;
  rt.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  rt.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  rt.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  InitializeCriticalSection(&rt.lock);
  rt.pending = CreateSemaphoreA(nullptr, 0, LONG_MAX, nullptr);
  RegisterClasses(instance);
  // HWND_MESSAGE makes an invisible window that only receives kRunJob and kQuit.
  rt.worker = CreateWindowExA(0, kWorkerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                              nullptr);

  const HANDLE thread = CreateThread(nullptr, 0, ProgramThread, nullptr, 0, nullptr);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    // Dialog keys are taken before translation and dispatch, so the focused control never receives
    // Tab, Enter or Escape.
    if (HandleDialogKey(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // The loop ends only after kQuit, which the program thread posts as its last act, so this wait
  // ends promptly.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  rt.ending = true;
  if (rt.main) DestroyWindow(rt.main);
  CloseHandle(rt.pending);
  DeleteCriticalSection(&rt.lock);
  return 0;
}

void End() { throw ProgramEnd{}; }

int ScreenWidth() { return rt.screenWidth; }
int ScreenHeight() { return rt.screenHeight; }

void SetMainTitle(std::string_view title) { rt.mainTitle = title; }

void SetMainStyle(int style) {
  // Only kStylePlainFrame has an effect, and only before the first SetMainPosition, because the
  // style is read only when the window is created.
  if (style & kStylePlainFrame) rt.mainStyle = WS_OVERLAPPED | WS_CAPTION;
}

void SetMainPosition(int x, int y, int width, int height) {
  // The first call creates the window with the title set so far; later calls only move it.
  RunOnGuiThread([&] {
    if (rt.main) {
      MoveWindow(rt.main, x, y, width, height, TRUE);
      return;
    }
    rt.main = CreateWindowExA(0, kMainClass, rt.mainTitle.c_str(), rt.mainStyle, x, y, width,
                              height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(rt.main, SW_SHOW);
    UpdateWindow(rt.main);
  });
}

HWND MainWindow() { return rt.main; }

namespace {

// The bar is made on first use.
void AppendToMenuBar(UINT flags, UINT_PTR item, std::string_view text) {
  RunOnGuiThread([&] {
    // Needs the main window to exist, since the new bar is attached to it.
    if (!rt.menuBar) {
      rt.menuBar = CreateMenu();
      SetMenu(rt.main, rt.menuBar);
    }
    AppendMenuA(rt.menuBar, flags, item, std::string(text).c_str());
    DrawMenuBar(rt.main);
  });
}

}  // namespace

void AddMenuBarItem(int id, std::string_view text) {
  AppendToMenuBar(MF_STRING, static_cast<UINT_PTR>(id), text);
}

void AddMenuBarPopup(std::string_view text) {
  // The new popup becomes the target of every AddPopupItem until the next AddMenuBarPopup.
  rt.popup = CreatePopupMenu();
  AppendToMenuBar(MF_POPUP, reinterpret_cast<UINT_PTR>(rt.popup), text);
}

void AddPopupItem(int id, std::string_view text) {
  // Call only after AddMenuBarPopup.
  AppendMenuA(rt.popup, MF_STRING, static_cast<UINT_PTR>(id), std::string(text).c_str());
}

HWND CreateDialogWindow(std::string_view title, Place place) {
  return OnGui<HWND>([&] {
    // rt.main as parent of a WS_POPUP window makes it the owner, so the dialog stays above the
    // main window.
    const HWND dialog = CreateWindowExA(
        WS_EX_DLGMODALFRAME, kDialogClass, std::string(title).c_str(),
        WS_POPUP | WS_CAPTION | WS_SYSMENU, place.x, place.y, place.width, place.height, rt.main,
        nullptr, GetModuleHandleA(nullptr), nullptr);
    // Registering an empty order marks the window as a dialog for HandleDialogKey before any
    // control exists.
    rt.keyboardOrder[dialog];
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    SetFocus(dialog);
    return dialog;
  });
}

HWND CreateButton(HWND dialog, std::string_view caption, Place place) {
  return CreateChild(dialog, "Button", caption, WS_TABSTOP | BS_PUSHBUTTON, 0, place);
}

HWND CreateEditBox(HWND dialog, std::string_view text, Place place) {
  DWORD style = WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT;
  // A negative height asks for a password box: height -16 gives ES_PASSWORD and height 16.
  if (place.height < 0) {
    style |= ES_PASSWORD;
    place.height = -place.height;
  }
  return CreateChild(dialog, "Edit", text, style, WS_EX_CLIENTEDGE, place);
}

// A new text at a place covers the older ones there: it goes on top and they are clipped.
HWND CreateStaticText(HWND dialog, std::string_view text, Place place) {
  const HWND label = CreateChild(dialog, "Static", text, SS_LEFT | WS_CLIPSIBLINGS, 0, place);
  RunOnGuiThread([&] {
    SetWindowPos(label, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    InvalidateRect(label, nullptr, TRUE);
  });
  return label;
}

HWND CreateListBox(HWND dialog, Place place) {
  return CreateChild(dialog, "ListBox", {},
                     WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                     WS_EX_CLIENTEDGE, place);
}

void DestroyWindowOf(HWND window) {
  RunOnGuiThread([&] {
    // For a control this is its dialog. For a dialog it is the unregistered owner, and
    // DialogProc's WM_DESTROY clears the dialog's entries instead.
    const HWND dialog = GetParent(window);
    if (rt.keyboardOrder.count(dialog)) {
      auto& order = rt.keyboardOrder[dialog];
      order.erase(std::remove(order.begin(), order.end(), window), order.end());
    }
    DestroyWindow(window);
  });
}

void AddListEntry(HWND list, std::string_view text) {
  const std::string entry(text);
  // The list box is created without LBS_SORT, so entries stay in the order added.
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
}

void SelectListEntry(HWND list, std::string_view prefix) {
  const std::string text(prefix);
  // A wParam of -1 searches the whole list from its start; the match is a case-insensitive prefix.
  SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
}

int SelectedListIndex(HWND list) {
  return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
}

std::string ListEntryText(HWND list, int index) {
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (index < 0 || length == LB_ERR) return {};
  // One extra byte holds the terminator LB_GETTEXT writes; the resize drops it.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::string ControlText(HWND control) {
  const int length = GetWindowTextLengthA(control);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int copied = GetWindowTextA(control, text.data(), length + 1);
  // The reported length can exceed what is copied, so the copied count decides the size.
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return text;
}

int ShowMessageBox(std::string_view text, std::string_view caption, unsigned flags) {
  return OnGui<int>([&] {
    // Owned by the main window, so the box is modal to it; returns the pressed button's id.
    return MessageBoxA(rt.main, std::string(text).c_str(), std::string(caption).c_str(), flags);
  });
}

namespace {

struct HelpRequest {
  HWND owner;
  std::string file;
  std::string keyword;
};

// The help viewer may take its time or show its own messages; nobody waits for it.
DWORD WINAPI HelpThread(LPVOID parameter) {
  const auto* request = static_cast<HelpRequest*>(parameter);
  // "*" opens the contents; any other keyword starts a partial keyword search.
  if (request->keyword == "*") {
    WinHelpA(request->owner, request->file.c_str(), HELP_CONTENTS, 0);
  } else {
    WinHelpA(request->owner, request->file.c_str(), HELP_PARTIALKEY,
             reinterpret_cast<ULONG_PTR>(request->keyword.c_str()));
  }
  delete request;
  return 0;
}

}  // namespace

void ShowHelp(std::string_view file, std::string_view keyword) {
  // The request is handed to the help thread, which deletes it; it is deleted here only if that
  // thread cannot start.
  auto* request = new HelpRequest{rt.main, std::string(file), std::string(keyword)};
  const HANDLE thread = CreateThread(nullptr, 0, HelpThread, request, 0, nullptr);
  if (thread) {
    CloseHandle(thread);
  } else {
    delete request;
  }
}

void BringToForeground(HWND window) {
  RunOnGuiThread([&] { SetForegroundWindow(window); });
}

void WaitInput() {
  // Cleared first, so MenuCommand and Clicked answer false while the wait is still going on.
  rt.last = {};
  Event event;
  do {
    event = NextEvent();
  } while (!EndsWait(event));
  rt.last = event;
}

bool MenuCommand(int id) { return rt.last.kind == EventKind::Menu && rt.last.menuId == id; }

bool Clicked(HWND control) {
  const Event& e = rt.last;
  const bool notified = (e.kind == EventKind::Click || e.kind == EventKind::Selection);
  // A list selection change also counts as a click on the list.
  return (notified && e.control == control) || (e.kind == EventKind::Enter && e.focus == control);
}

int EventCode() { return rt.last.code; }

void SetMessageMode(int mode) { InterlockedExchange(&rt.messageMode, mode); }

}  // namespace demo
