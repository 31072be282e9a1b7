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

const std::string kLibraryCaption(kalvor::MessageCaption());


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
  Demo demo(ProgramDirectory());
  const std::string title = Text(demo.main());
  const std::string prefix = " Demo zur Anwendung von >>KalvorParser<<  ";
  Check(title.compare(0, prefix.size(), prefix) == 0, "title begins with the demo's name: " + title);
  Check(title.size() > prefix.size() + 1 && title.back() == ' ' && title[prefix.size()] != ' ',
        "title ends with a notice and one blank: \"" + title + "\"");

  RECT window, desktop;
  GetWindowRect(demo.main(), &window);
  GetWindowRect(GetDesktopWindow(), &desktop);
  Check(EqualRect(&window, &desktop) != 0, "the main window covers the screen");
  const LONG style = GetWindowLongA(demo.main(), GWL_STYLE);
  Check((style & WS_CAPTION) == WS_CAPTION, "the main window has a title bar");
  Check((style & (WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) == 0,
        "the main window has no system menu, boxes or sizing border");
  Screenshot("main-window");

  demo.Menu(10);
  const Box box = demo.WaitBox();
  CheckEqual(box.caption, " weitere Angaben -> siehe unter Hilfe", "info caption");
  std::vector<std::string> lines;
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

struct Case {
  const char* name;
  void (*run)();
};

const Case kCases[] = {
    {"main_window", MainWindow},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: gui_test <case> [artefact directory]\n");
    return 2;
  }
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
