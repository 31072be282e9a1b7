// KalvorDemo: start-up, main window, menu, command loop and the info and help commands.
#include <string>

#include "binding.hpp"
#include "examples.hpp"
#include "runtime.hpp"
#include "text_number.hpp"

namespace demo {
namespace {

constexpr char kNotice[] = "\xA9 2026 Kalvor-Projekt";  // 0xA9 is the copyright sign

enum Command {
  kInfo = 10,
  kEnde = 100,
  kExample1 = 120,
  kExample2 = 121,
  kExample3 = 122,
  kExample4 = 123,
  kExample5 = 124,
  kHelp = 240,
};

// Eight lines with bare carriage returns; every line after the first is joined with one blank
// and starts with fourteen blanks of its own.
std::string InfoText() {
  const std::string indent(14, ' ');
  const char* const lines[] = {
      "Kalvor: Formelparser-Bibliothek",
      "Kalvor.DLL und KalvorDemo.exe",
      "Quelltext und Anleitung: README",
      "Referenz: doc/kalvor.but",
      "__________________",
      "",
      "Hilfe: Men\xFC \"Hilfe\" (Kalvor.HLP)",
  };
  std::string text = std::string(" ") + kNotice;
  for (const char* line : lines) text += "\r " + indent + line;
  return text;
}

void ShowInfo() {
  ShowMessageBox(InfoText(), " weitere Angaben -> siehe unter Hilfe", MB_ICONINFORMATION | MB_OK);
}

// The help file is looked for in the current directory, not beside the program.
void ShowHelpContents() {
  char directory[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, directory);
  ShowHelp(HelpFilePath(directory), "*");
}

void BuildMainWindow() {
  SetMainTitle(std::string(" Demo zur Anwendung von >>KalvorParser<<  ") + kNotice + " ");
  SetMainStyle(kStylePlainFrame);
  SetMainPosition(0, 0, ScreenWidth(), ScreenHeight());

  AddMenuBarItem(kInfo, "  \xA9  ");
  AddMenuBarItem(kEnde, "  &Ende  ");
  AddMenuBarPopup("  &Start_Demo  ");
  AddPopupItem(kExample1, "Beispiel-1");
  AddPopupItem(kExample2, "Beispiel-2");
  AddPopupItem(kExample3, "Beispiel-3");
  AddPopupItem(kExample4, "Beispiel-4");
  AddPopupItem(kExample5, "Beispiel-5");
  AddMenuBarPopup("  &Hilfe  ");
  AddPopupItem(kHelp, "zum >>KalvorParser<<");
}

// One command per pass; everything else (keys, clicks in the main window) is ignored.
void CommandLoop() {
  struct Entry {
    int id;
    void (*run)();
  };
  static constexpr Entry kCommands[] = {
      {kInfo, ShowInfo},         {kExample1, RunExample1}, {kExample2, RunExample2},
      {kExample3, RunExample3}, {kExample4, RunExample4}, {kExample5, RunExample5},
      {kHelp, ShowHelpContents},
  };
  for (;;) {
    WaitInput();
    if (MenuCommand(kEnde)) return;
    for (const Entry& command : kCommands) {
      if (MenuCommand(command.id)) command.run();
    }
  }
}

void Program() {
  LoadLibraryAtStart("Kalvor.DLL");
  BuildMainWindow();
  CommandLoop();
  FreeLibraryAtEnd();
  End();
}

}  // namespace
}  // namespace demo

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return demo::RunRuntime(demo::Program); }
