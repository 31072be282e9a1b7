// What the GUI test hands the menu probe inside the demo's process.
#pragma once

#include <windows.h>

struct MenuProbeRequest {
  char probePath[MAX_PATH];   // the probe DLL, for LoadLibraryA in the demo
  HWND window;                // the demo's main window
  char outputPath[MAX_PATH];  // where the probe writes the menu
};
