// Loaded into the running demo by the GUI test: Wine lets no other process read a window's menu,
// so this writes the main window's menu, as the demo built it, into a file for the test.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fstream>
#include <string>

#include "menu_probe.hpp"

namespace {

std::string ItemText(HMENU menu, int position) {
  char text[256] = {};
  GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
  return text;
}

}  // namespace

// One line per item: "<id>|<text>" for a command, "popup|<text>" for a popup whose items follow
// with a leading tab.
extern "C" __declspec(dllexport) DWORD WINAPI WriteMenuTexts(LPVOID parameter) {
  const auto* request = static_cast<const MenuProbeRequest*>(parameter);
  std::ofstream out(request->outputPath, std::ios::binary);
  const HMENU bar = GetMenu(request->window);
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    const HMENU popup = GetSubMenu(bar, i);
    if (!popup) {
      out << GetMenuItemID(bar, i) << '|' << ItemText(bar, i) << '\n';
      continue;
    }
    out << "popup|" << ItemText(bar, i) << '\n';
    for (int j = 0; j < GetMenuItemCount(popup); ++j) {
      out << '\t' << GetMenuItemID(popup, j) << '|' << ItemText(popup, j) << '\n';
    }
  }
  return 0;
}
