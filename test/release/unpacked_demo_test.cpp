// Starts KalvorDemo.exe in the folder a release ZIP was unpacked into, as a user would after
// unpacking it: the main window comes up, and Example 1 computes its default formula with the
// Kalvor.DLL beside it.
//
//   unpacked_demo_test <folder> [artefact directory]
#include <cstdio>
#include <string>

#include "demo_driver.hpp"

using namespace gui;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: unpacked_demo_test <folder> [artefact directory]\n");
    return 2;
  }
  if (argc > 2) SetArtefactDirectory(argv[2]);
  UseVirtualDesktop();

  Demo demo(argv[1]);
  const std::string title = Text(demo.main());
  Check(title.find("Demo zur Anwendung von >>KalvorParser<<") != std::string::npos,
        "main window title: \"" + title + "\"");
  Screenshot("unpacked-main-window");

  demo.Menu(120);
  const HWND dialog = demo.WaitDialog(" Beispiel-1: U = F(X,Y,Z) ");
  constexpr int kLineX = 75, kLineY = 110;  // the result line
  const auto before = TextsAt(dialog, kLineX, kLineY);
  Click(FindControl(dialog, "Button", "&Berechnen"));
  CheckEqual(WaitNewTextAt(dialog, kLineX, kLineY, before), "36.172453",
             "Example 1's default formula at X = 180, Y = 3.15, Z = 16");
  Screenshot("unpacked-example1");
  Click(FindControl(dialog, "Button", "&Abbrechen"));
  demo.WaitDialogGone(dialog);

  demo.Menu(100);
  Check(demo.WaitExit(15000), "Ende ends the program");
  std::printf("unpacked demo in %s: %d failed checks\n", argv[1], Failures());
  return Failures() == 0 ? 0 : 1;
}
