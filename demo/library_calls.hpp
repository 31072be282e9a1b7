// The library's exports as the examples use them: always formula slot 1, always by name.
#pragma once

#include <string>

#include "runtime.hpp"

namespace demo {

// Brings the main window to the foreground (the library keeps the active window on top while it
// shows a message), hands `formula` to slot 1 and tells whether the library rejected it: a
// rejected formula comes back as NUL bytes only.
bool SetFormRejected(std::string& formula, HWND owner);

void InsYZ(double& y, double& z);
void CalcForm(double& x);
int GetErrNr();

}  // namespace demo
