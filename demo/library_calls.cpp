#include "library_calls.hpp"

#include <algorithm>
#include <cstdint>

#include "binding.hpp"

namespace demo {
namespace {

constexpr Argument kSlot = 1;

Argument Address(void* data) { return reinterpret_cast<Argument>(data); }

Argument Handle(HWND window) { return Address(window); }

}  // namespace

bool SetFormRejected(std::string& formula, HWND owner) {
  BringToForeground(MainWindow());
  // std::string keeps a NUL after its last byte, where the library may write its terminator.
  CallByName("klv_SetForm", {kSlot, Address(formula.data()),
                             static_cast<Argument>(formula.size()), Handle(owner)});
  return std::all_of(formula.begin(), formula.end(), [](char c) { return c == '\0'; });
}

void InsYZ(double& y, double& z) { CallByName("klv_InsYZ", {kSlot, Address(&y), Address(&z)}); }

void CalcForm(double& x) { CallByName("klv_CalcForm", {kSlot, Address(&x)}); }

int GetErrNr() { return static_cast<int>(CallByName("klv_GetErrNr", {})); }

}  // namespace demo
