// GUI tests of KalvorDemo.exe: each case starts the real program in a virtual desktop, uses it
// through its windows as a user would and checks what the windows show.
//
//   gui_test <case> [artefact directory]
#include <cstdio>
#include <cstring>
#include <string>

#include "demo_driver.hpp"
#include "kalvor.hpp"

using namespace gui;

namespace {

// Caption of every message box the library shows; the examples compare library boxes against it.
const std::string kLibraryCaption(kalvor::MessageCaption());

// Text of the library's message for an error number, in Windows-1252, the encoding the driver's
// box texts are compared in.
std::string LibraryText(int number) { return std::string(kalvor::ErrorText(number, kalvor::Encoding::kWindows1252)); }


// Splits at each separator and keeps empty pieces, so "a\rb\r" gives "a", "b" and "". Lines are
// replaced, not appended; the returned copy of `text` is unused by callers.
std::string Lines(const std::string& text, char separator, std::vector<std::string>& lines) {
  lines.clear();
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return text;
}

// --- main window, info, Ende ---------------------------------------------------------------------

void MainWindow() {
  // MainWindow covers the title, the window's frame and style, the menu bar, the info box and
  // ending by Ende.
  Demo demo(ProgramDirectory());
  const std::string title = Text(demo.main());
  // The prefix ends in two blanks; the next check wants a non-blank right after it and exactly one
  // blank at the end.
  const std::string prefix = " Demo zur Anwendung von >>KalvorParser<<  ";
  Check(title.compare(0, prefix.size(), prefix) == 0, "title begins with the demo's name: " + title);
  Check(title.size() > prefix.size() + 1 && title.back() == ' ' && title[prefix.size()] != ' ',
        "title ends with a notice and one blank: \"" + title + "\"");

  // Equal rectangles mean the main window spans the whole desktop.
  RECT window, desktop;
  GetWindowRect(demo.main(), &window);
  GetWindowRect(GetDesktopWindow(), &desktop);
  Check(EqualRect(&window, &desktop) != 0, "the main window covers the screen");
  const LONG style = GetWindowLongA(demo.main(), GWL_STYLE);
  Check((style & WS_CAPTION) == WS_CAPTION, "the main window has a title bar");
  Check((style & (WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) == 0,
        "the main window has no system menu, boxes or sizing border");
  Screenshot("main-window");
  // One line per item as the menu probe writes it. This fixes the ids the tests choose: 10 for the
  // info box, 100 for Ende, 120 to 124 for the examples and 240 for help.
  CheckEqual(MenuTexts(demo),
             "10|  \xA9  \n100|  &Ende  \npopup|  &Start_Demo  \n"
             "\t120|Beispiel-1\n\t121|Beispiel-2\n\t122|Beispiel-3\n\t123|Beispiel-4\n"
             "\t124|Beispiel-5\npopup|  &Hilfe  \n\t240|zum >>KalvorParser<<\n",
             "menu bar");

  demo.Menu(10);
  const Box box = demo.WaitBox();
  CheckEqual(box.caption, " weitere Angaben -> siehe unter Hilfe", "info caption");
  std::vector<std::string> lines;
  // The info text separates its lines with carriage returns alone, which the next check confirms.
  Lines(box.text, '\r', lines);
  Check(box.text.find('\n') == std::string::npos, "info text has no line feeds");
  Check(lines.size() == 8, "info text has eight lines: " + std::to_string(lines.size()));
  if (lines.size() == 8) {
    Check(lines[0].compare(0, 2, " \xA9") == 0, "line 1 is one blank and the notice");
    for (std::size_t i = 1; i < 8; ++i) {
      Check(lines[i].compare(0, 15, std::string(15, ' ')) == 0 && lines[i].size() >= 15,
            "line " + std::to_string(i + 1) + " begins with fifteen blanks");
      Check(i == 6 || (lines[i].size() > 15 && lines[i][15] != ' '),
            "line " + std::to_string(i + 1) + " has text after the fifteen blanks");
    }
    CheckEqual(lines[5], std::string(15, ' ') + std::string(18, '_'), "line 6");
    CheckEqual(lines[6], std::string(15, ' '), "line 7");
  }
  Screenshot("info-box");
  demo.PressOk(box);

  demo.Menu(100);
  Check(demo.WaitExit(15000), "Ende ends the program");
  Check(demo.ExitCode() == 0, "the program ends with exit code 0");
}

// --- the dialog pattern --------------------------------------------------------------------

const std::string kExample1 = " Beispiel-1: U = F(X,Y,Z) ";

// Tab and Enter walk the controls in creation order; Enter on a button acts on it.
void KeyboardOrder(const Demo& demo, HWND dialog) {
  // Controls are found by their top left corner in client coordinates; the Y field at y 55 is
  // passed by Tab between X and Z.
  const HWND formula = ControlAt(dialog, "Edit", 70, 5);
  const HWND x = ControlAt(dialog, "Edit", 70, 30);
  const HWND z = ControlAt(dialog, "Edit", 70, 80);
  const HWND info = FindControl(dialog, "Button", "&Info");
  // The first Tab posted to the dialog must land on the formula, so the formula is first in
  // creation order.
  PostKey(dialog, VK_TAB);
  Check(WaitFor([&] { return demo.FocusedControl() == formula; }), "Tab reaches the formula field");
  PostKey(formula, VK_RETURN);
  Check(WaitFor([&] { return demo.FocusedControl() == x; }), "Enter moves on to the X field");
  PostKey(x, VK_TAB);
  PostKey(x, VK_TAB);
  Check(WaitFor([&] { return demo.FocusedControl() == z; }), "Tab moves through Y to Z");
  PostKey(z, VK_RETURN);
  Check(WaitFor([&] { return demo.FocusedControl() == info; }), "Enter moves from Z to Info");
  PostKey(info, VK_RETURN);
  const Box box = demo.WaitBox();
  CheckEqual(box.caption, " Info zum Beispiel-1 ", "Enter on the Info button");
  demo.PressOk(box);
}

// Escape, Alt+F4, the close box and Abbrechen end a dialog alike; menu commands chosen meanwhile
// are dropped; a dialog opened again shows its defaults.
void DialogPattern() {
  Demo demo(ProgramDirectory());
  demo.Menu(120);
  HWND dialog = demo.WaitDialog(kExample1);
  RECT place;
  GetWindowRect(dialog, &place);
  // The rectangle 80,90 to 395,300 gives 315 by 210 pixels.
  Check(place.left == 80 && place.top == 90 && place.right == 395 && place.bottom == 300,
        "Example 1 sits at (80,90) with 315 x 210");
  KeyboardOrder(demo, dialog);

  // X is changed here so the loop below can show that a reopened dialog shows 180 again.
  SetText(ControlAt(dialog, "Edit", 70, 30), "5");
  // Chosen while the dialog is open; the info box check below shows that this command was dropped
  // rather than run after Escape.
  demo.Menu(122);  // Beispiel-3 while Example 1 is open
  PostKey(ControlAt(dialog, "Edit", 70, 5), VK_ESCAPE);
  demo.WaitDialogGone(dialog);
  demo.Menu(10);
  CheckEqual(demo.WaitBox().caption, " weitere Angaben -> siehe unter Hilfe",
             "the next box after Escape is the info box, not Example 3");
  demo.PressOk(demo.WaitBox());

  // The lambdas capture nothing, so each converts to a plain function pointer.
  const struct {
    const char* how;
    void (*close)(HWND dialog);
  } closings[] = {
      {"Alt+F4", [](HWND d) { PostAltF4(d); }},
      {"close box", [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"Abbrechen", [](HWND d) { Click(FindControl(d, "Button", "&Abbrechen")); }},
  };
  // Each round opens Example 1 afresh, checks its default X, then closes it another way and waits
  // until it is gone.
  for (const auto& closing : closings) {
    demo.Menu(120);
    dialog = demo.WaitDialog(kExample1);
    CheckEqual(Text(ControlAt(dialog, "Edit", 70, 30)), "180",
               std::string("X shows its default again before ") + closing.how);
    closing.close(dialog);
    demo.WaitDialogGone(dialog);
  }
  demo.Menu(100);
  Check(demo.WaitExit(15000), "Ende after the dialogs ends the program");
}

// The help viewer runs on its own: the demo goes on at once.
void Help() {
  Demo demo(ProgramDirectory());
  // Command 240 is the Hilfe entry in the menu bar checked by MainWindow.
  demo.Menu(240);
  const HWND viewer = WaitOtherProgramWindow(demo);
  Check(viewer != nullptr, "Hilfe opens a window of the help viewer");
  Screenshot("help");
  // The info box appearing while the viewer is still open shows the demo did not wait for the
  // viewer.
  demo.Menu(10);
  const Box box = demo.WaitBox();
  CheckEqual(box.caption, " weitere Angaben -> siehe unter Hilfe", "the demo answers after Hilfe");
  demo.PressOk(box);
  // The viewer runs as another program, so it is ended separately and only if it was found.
  if (viewer) EndProgramOf(viewer);
}

// --- the examples ----------------------------------------------------------------------------

// Presses Berechnen and returns the newest text at the probe point once a new one is there.
std::string Calculate(HWND dialog, int x, int y) {
  // The texts present before the click are noted, so a result equal to the old one still counts as
  // new once a new static lies on top.
  const auto before = TextsAt(dialog, x, y);
  Click(FindControl(dialog, "Button", "&Berechnen"));
  return WaitNewTextAt(dialog, x, y, before);
}

// Pressing Berechnen when the library will show a message: checks the message, then the text.
std::string CalculateWithMessage(const Demo& demo, HWND dialog, int x, int y, int error) {
  // The library box comes before the new text; ExpectBox closes it, and only then is the text
  // awaited.
  const auto before = TextsAt(dialog, x, y);
  Click(FindControl(dialog, "Button", "&Berechnen"));
  demo.ExpectBox(kLibraryCaption, LibraryText(error));
  return WaitNewTextAt(dialog, x, y, before);
}

// Shows the example's info box and closes it: every event before it has been handled then.
void Settle(const Demo& demo, HWND dialog, int example) {
  // The info box answers only after earlier clicks are handled, so a caption mismatch reveals an
  // extra box still queued.
  Click(FindControl(dialog, "Button", "&Info"));
  const Box box = demo.WaitBox();
  CheckEqual(box.caption, " Info zum Beispiel-" + std::to_string(example) + " ",
             "the next box is the info box");
  demo.PressOk(box);
}

void Example1() {
  Demo demo(ProgramDirectory());
  demo.Menu(120);
  const HWND dialog = demo.WaitDialog(kExample1);
  const HWND formula = ControlAt(dialog, "Edit", 70, 5);
  const HWND fields[] = {ControlAt(dialog, "Edit", 70, 30), ControlAt(dialog, "Edit", 70, 55),
                         ControlAt(dialog, "Edit", 70, 80)};
  // A syntax message and a value both land here, so TextAt reads whichever was made last.
  constexpr int kLineX = 75, kLineY = 110;  // where the result label and message line overlap

  CheckEqual(Text(formula), "SIN((X/2)\xB0) + Pi * Y ^ 2 + SQRT(Z)", "default formula");
  // With X 180, Y 3.15 and Z 16: SIN(90°) is 1, Pi * 3.15² is 31.172453 and SQRT(16) is 4, giving
  // 36.172453.
  CheckEqual(Calculate(dialog, kLineX, kLineY), "36.172453", "default values");
  Screenshot("example1");

  // X, Y, Z as typed: the field texts are read as numbers by the demo's own rules.
  const struct {
    const char* x;
    const char* y;
    const char* z;
    const char* shown;
  } values[] = {
      {"180", "3,15", "16", "33.274334"},  // a comma ends the number: Y = 3
      {"180", " 3.15", "16", "5.000000"},   // a blank with a point gives 0: Y = 0
      {" 180 ", "3.15", "16", "36.172453"},  // blanks around an integer are dropped
      {"$B4", "3.15", "%10000", "36.172453"},  // hexadecimal X, binary Z
  };
  for (const auto& v : values) {
    SetText(fields[0], v.x);
    SetText(fields[1], v.y);
    SetText(fields[2], v.z);
    CheckEqual(Calculate(dialog, kLineX, kLineY), v.shown,
               std::string("X=\"") + v.x + "\" Y=\"" + v.y + "\" Z=\"" + v.z + "\"");
  }

  SetText(fields[0], "180");
  SetText(fields[1], "3.15");
  SetText(fields[2], "-16");
  // Z of -16 makes the library report error 28, and the line then shows 0.000000.
  CheckEqual(CalculateWithMessage(demo, dialog, kLineX, kLineY, 28), "0.000000", "Z = -16");

  SetText(fields[2], "16");
  // An empty formula gets error 2 and a syntax line in place of the value.
  SetText(formula, "");
  CheckEqual(CalculateWithMessage(demo, dialog, kLineX, kLineY, 2),
             "! Syntaxfehler im F(X,Y,Z)-Term !", "empty formula");
  SetText(formula, "1+2+@3");
  CheckEqual(CalculateWithMessage(demo, dialog, kLineX, kLineY, 12),
             "! Syntaxfehler im F(X,Y,Z)-Term !", "formula with @");
  CheckEqual(Text(formula), "1+2+@3", "the field keeps a rejected formula");
  SetText(formula, "SIN((X/2)\xB0) + Pi * Y ^ 2 + SQRT(Z)");
  // A valid formula again puts a new value above the syntax line at the same place.
  CheckEqual(Calculate(dialog, kLineX, kLineY), "36.172453", "the value replaces the syntax line");
  // Proves no further library box is pending after the last calculation.
  Settle(demo, dialog, 1);
}

void Example2() {
  Demo demo(ProgramDirectory());
  demo.Menu(121);
  const HWND dialog = demo.WaitDialog(" Beispiel-2: A op B = C ");
  // A, the operator and B sit on one row at y 33; the result and the message line have their own
  // places.
  const HWND a = ControlAt(dialog, "Edit", 10, 33);
  const HWND op = ControlAt(dialog, "Edit", 86, 33);
  const HWND b = ControlAt(dialog, "Edit", 109, 33);
  constexpr int kResultX = 205, kResultY = 36, kLineX = 12, kLineY = 72;

  CheckEqual(Calculate(dialog, kResultX, kResultY), "200.000000", "default values");
  // An idle message line holds fifty blanks.
  CheckEqual(TextAt(dialog, kLineX, kLineY), std::string(50, ' '), "message line blanked");
  const struct {
    const char* a;
    const char* op;
    const char* b;
    const char* shown;
  } terms[] = {
      {"1000000", "*", "1000000", "100000000000"},
      {"1234567.891", "+", "0", "1234567.8910"},
      {"x", "*", "3", "3.000000"},
      {"12", "", "34", "1234.000000"},
      {"10", "^", "400", "inf"},
      {"-10", "^", "401", "-inf"},
  };
  // 1000000 * 1000000 is cut to twelve characters; an empty operator makes 12 and 34 read as 1234;
  // 10^400 overflows to inf.
  for (const auto& t : terms) {
    SetText(a, t.a);
    SetText(op, t.op);
    SetText(b, t.b);
    CheckEqual(Calculate(dialog, kResultX, kResultY), t.shown,
               std::string(t.a) + t.op + t.b);
  }
  SetText(a, "12");
  SetText(op, "%");
  SetText(b, "34");
  // A rejected operator writes the syntax line but leaves the old result, -inf from the last term,
  // in place.
  CheckEqual(CalculateWithMessage(demo, dialog, kLineX, kLineY, 12),
             "! Syntaxfehler im Term (A op. B) !", "% as operator");
  CheckEqual(TextAt(dialog, kResultX, kResultY), "-inf", "the old result stays");
  Screenshot("example2");
  SetText(op, "/");
  SetText(b, "0");
  // Division by zero gets error 22 and a result of 0.000000, and the syntax line is blanked again.
  CheckEqual(CalculateWithMessage(demo, dialog, kResultX, kResultY, 22), "0.000000", "12/0");
  CheckEqual(TextAt(dialog, kLineX, kLineY), std::string(50, ' '), "syntax line blanked");
  Settle(demo, dialog, 2);
}

void Example3() {
  Demo demo(ProgramDirectory());
  demo.Menu(122);
  const HWND dialog = demo.WaitDialog(" Beispiel-3: diverse mathematische Ausdr\xFC" "cke ");
  const HWND list = ControlAt(dialog, "ListBox", 10, 28);
  constexpr int kResultX = 185, kResultY = 172, kLineX = 12, kLineY = 198;

  // Entry 1 is selected but not copied into the field, so Berechnen has nothing to compute; Settle
  // waits until the click is handled before the count is checked.
  Check(SendMessageA(list, LB_GETCURSEL, 0, 0) == 0, "entry 1 is selected");
  CheckEqual(Text(ControlAt(dialog, "Edit", 10, 167)), "", "the expression field starts empty");
  Click(FindControl(dialog, "Button", "&Berechnen"));
  Settle(demo, dialog, 3);
  Check(CountTextsAt(dialog, kResultX, kResultY) == 0, "Berechnen with an empty field does nothing");

  SetText(ControlAt(dialog, "Edit", 10, 167), "1/0");
  CheckEqual(CalculateWithMessage(demo, dialog, kResultX, kResultY, 22), "0.000000", "typed 1/0");
  SetText(ControlAt(dialog, "Edit", 10, 167), "   ");
  // Blanks alone get error 2 and a syntax line, and the earlier 0.000000 stays at the result
  // place.
  CheckEqual(CalculateWithMessage(demo, dialog, kLineX, kLineY, 2),
             "! Syntaxfehler im math. Ausdruck !", "blanks only");
  CheckEqual(TextAt(dialog, kResultX, kResultY), "0.000000", "the old value stays");

  const char* const entries[] = {"log(2.5)-sqrt(6)",       "logb2(2)+e^(3/4)",
                                 "logb10(3) - tan(180\xB0)", "arcsin(0.5) / cosh(Pi)",
                                 "arsinh(2)-arcoth(2)",    "exp(log(3))*sqrt(9)",
                                 "expb2(1)-4^(0.5)-Pi/2",  "10*expb10(0.2)",
                                 "exp(log(e))",            "((2+3)!)+4*(5!)"};
  const char* const values[] = {"-1.533199", "3.117000", "0.477121", "0.045169", "0.894329",
                                "9.000000",  "-1.570796", "15.848932", "2.718282", "600.000000"};
  // Clicking an entry copies it into the field; the last one, ((2+3)!)+4*(5!), is 120 + 480 = 600.
  for (int i = 0; i < 10; ++i) {
    ClickListEntry(list, i);
    CheckEqual(Calculate(dialog, kResultX, kResultY), values[i], "entry " + std::to_string(i + 1));
    CheckEqual(TextAt(dialog, kLineX, kLineY), std::string(50, ' '), "message line blanked");
    CheckEqual(Text(ControlAt(dialog, "Edit", 10, 167)), entries[i], "the field holds the entry");
  }
  Screenshot("example3");
  Settle(demo, dialog, 3);
  SetText(ControlAt(dialog, "Edit", 10, 167), "1000*1000*1000*1000");
  // 1000^4 is 1e12, cut to twelve characters as in Example 2.
  CheckEqual(Calculate(dialog, kResultX, kResultY), "100000000000", "cut to 12 characters");
  Settle(demo, dialog, 3);
}

// The library error each list entry of Examples 4 and 5 gives, in list order; error 14 belongs to
// entries 6 and 7.
const int kScanErrors[] = {2, 4, 5, 6, 12, 14, 14, 22, 27, 28, 30, 8, 24, 26, 9, 32, 40};

void Example4() {
  Demo demo(ProgramDirectory());
  demo.Menu(123);
  const HWND dialog = demo.WaitDialog(" Beispiel-4: Fehlerscan und Fehlermeldungen ");
  const HWND list = ControlAt(dialog, "ListBox", 10, 28);
  const HWND calculate = FindControl(dialog, "Button", "&Berechnen");
  // Seventeen entries, one per number in kScanErrors.
  Check(SendMessageA(list, LB_GETCOUNT, 0, 0) == 17, "seventeen entries");
  for (int i = 0; i < 17; ++i) {
    ClickListEntry(list, i);
    Click(calculate);
    const Box box = demo.WaitBox();
    CheckEqual(box.caption, kLibraryCaption, "entry " + std::to_string(i + 1) + " caption");
    CheckEqual(box.text, LibraryText(kScanErrors[i]), "entry " + std::to_string(i + 1));
    demo.PressOk(box);
    // Settle directly after one box shows that the scan produced no second one.
    Settle(demo, dialog, 4);  // exactly one message per scan
    if (i == 7) Screenshot("example4");
  }
  // Entry 8 scanned twice in a row gives error 22 both times.
  ClickListEntry(list, 7);
  Click(calculate);
  demo.ExpectBox(kLibraryCaption, LibraryText(22));
  Click(calculate);
  demo.ExpectBox(kLibraryCaption, LibraryText(22));
  Settle(demo, dialog, 4);
}

void Example5() {
  Demo demo(ProgramDirectory());
  demo.Menu(124);
  const HWND dialog = demo.WaitDialog(" Beispiel-5: Fehlerabfrage mit klv_GetErrNr ");
  const HWND list = ControlAt(dialog, "ListBox", 10, 28);
  // Example 5 shows the error number as text at this place instead of a box.
  constexpr int kNumberX = 77, kNumberY = 172;
  Check(CountTextsAt(dialog, kNumberX, kNumberY) == 0, "no number before the first scan");
  for (int i = 0; i < 17; ++i) {
    ClickListEntry(list, i);
    CheckEqual(Calculate(dialog, kNumberX, kNumberY), std::to_string(kScanErrors[i]),
               "entry " + std::to_string(i + 1));
  }
  // The last entry again: the snapshot in Calculate lets the same "40" count as a new text.
  CheckEqual(Calculate(dialog, kNumberX, kNumberY), "40", "the same entry twice");
  Screenshot("example5");
  // Any library box shown during the loop would come before the info box and fail the caption
  // check.
  Settle(demo, dialog, 5);  // no library box came before it
}

// Without the library the first Berechnen reports it and ends the program.
void MissingLibrary(const std::string& folder, const std::string& caption) {
  // A subfolder holding a copy of KalvorDemo.exe; the info box and the dialog still open, and the
  // library is first needed at Berechnen.
  const std::string directory = ProgramDirectory() + "\\" + folder;
  CreateDirectoryA(directory.c_str(), nullptr);
  CopyFileA((ProgramDirectory() + "\\KalvorDemo.exe").c_str(),
            (directory + "\\KalvorDemo.exe").c_str(), FALSE);
  Demo demo(directory);
  demo.Menu(10);
  demo.PressOk(demo.WaitBox());
  demo.Menu(120);
  const HWND dialog = demo.WaitDialog(kExample1);
  Click(FindControl(dialog, "Button", "&Berechnen"));
  // The box's caption names the problem; its text is the same for both cases.
  demo.ExpectBox(caption, "Zeilennummer nicht verf\xFCgbar.");
  Check(demo.WaitExit(15000), "the program ends after the message");
}

void MissingDll() { MissingLibrary("gui-nodll", "Fehler beim Laden der DLL: Kalvor.DLL"); }

void MissingExport() {
  // The partial library exports klv_SetForm only, and klv_InsYZ is the first missing export the
  // demo reports.
  MissingLibrary("gui-partial", "Funktion in DLL nicht vohanden: klv_InsYZ");
}

struct Case {
  const char* name;
  void (*run)();
};

const Case kCases[] = {
    {"main_window", MainWindow},
    {"dialog_pattern", DialogPattern},
    {"help", Help},
    {"example1", Example1},
    {"example2", Example2},
    {"example3", Example3},
    {"example4", Example4},
    {"example5", Example5},
    {"missing_dll", MissingDll},
    {"missing_export", MissingExport},
};

}  // namespace

// Exit code 2 for a missing or unknown case name; otherwise only the first case with that name
// runs and its failed checks decide between 0 and 1.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: gui_test <case> [artefact directory]\n");
    return 2;
  }
  // The virtual desktop is set up before any case starts the demo, so the demo inherits it.
  if (argc > 2) SetArtefactDirectory(argv[2]);
  UseVirtualDesktop();
  for (const Case& c : kCases) {
    if (std::strcmp(c.name, argv[1]) != 0) continue;
    c.run();
    std::printf("%s: %d failed checks\n", c.name, Failures());
    return Failures() == 0 ? 0 : 1;
  }
  std::printf("unknown case %s\n", argv[1]);
  return 2;
}
