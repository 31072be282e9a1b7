// The error catalogue and the one report step every stage raises its errors through.
#include <array>
#include <cstdio>
#include <utility>

#include "state.hpp"

#ifdef _WIN32
#  define WIN32_LEAN_AND_MEAN
#  include <windows.h>
#endif

namespace kalvor {
namespace {

// German texts as Windows-1252 bytes (0xE4 is "ä", 0xDC is "Ü").
constexpr std::array<std::pair<int, std::string_view>, 22> kCatalogue{{
    {2, "kein verwertbarer mathematischer Ausdruck"},
    {4, "Anzahl linker/rechter Klammern ungleich"},
    {5, "Term zwischen Klammern fehlt: ...()..."},
    {6, "Operator zwischen Klammern fehlt: ...)(..."},
    {8, "Fakult\xE4t: keine Zahl angegeben oder Einklammerung fehlt"},
    {9, "Grad: keine Zahl angegeben oder Einklammerung fehlt"},
    {12, "Verwendung unzul\xE4ssiger Zeichen"},
    {14, "Zahl ohne Operator oder Operator ohne Zahl"},
    {22, "Division: (x / 0)"},
    {24, "Fakult\xE4t: (x < 0) oder x nicht ganzzahlig"},
    {26, "Fakult\xE4t: (x > 150) = Gefahr \xDC" "berlauffehler"},
    {27, "Potenz: (0 ^ x) mit x <= 0"},
    {28, "Wurzel: (-x)"},
    {30, "Logarithmus: (x <= 0)"},
    {32, "ArcusSinus: (|x| > 1)"},
    {34, "ArcusCosinus: (|x| > 1)"},
    {36, "AreaCosinus: (x < 1)"},
    {38, "AreaTangens: (|x| => 1)"},
    {40, "AreaCotangens: (|x| <= 1)"},
    {52, "undefinierter Berechnungs-Fehler"},
    {62, "fehlerhafte Syntax"},
    {82, "Index unzul\xE4ssig"},
}};

constexpr std::string_view kCaption = "KalvorParser - Fehlermeldung";
constexpr std::size_t kMaxMessage = 254;

// The catalogue uses only characters from the Latin-1 half of Windows-1252, where a byte's value
// is its Unicode code point.
std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

std::string_view ErrorText(int number) noexcept {
  for (const auto& [n, text] : kCatalogue) {
    if (n == number) return text;
  }
  return {};
}

std::string ErrorTextUtf8(int number) { return Latin1ToUtf8(ErrorText(number)); }

std::string_view MessageCaption() noexcept { return kCaption; }

namespace detail {

#ifdef _WIN32
Window ActiveWindow() { return GetActiveWindow(); }

Presenter DefaultPresenter() {
  return [](Window owner, Window active, std::string_view text, std::string_view caption) {
    const std::string message(text), title(caption);
    const auto keepOnTop = static_cast<HWND>(active);
    SetWindowPos(keepOnTop, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    MessageBoxA(static_cast<HWND>(owner), message.c_str(), title.c_str(), MB_ICONEXCLAMATION);
    SetWindowPos(keepOnTop, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  };
}
#else
Window ActiveWindow() { return nullptr; }

// Without a windowing system a message is one line on standard error.
Presenter DefaultPresenter() {
  return [](Window, Window, std::string_view text, std::string_view caption) {
    const std::string line = Latin1ToUtf8(caption) + ": " + Latin1ToUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
  };
}
#endif

std::string Report(State& state) {
  if (state.reportedError != 0) return {};
  state.reportedError = state.pendingError;
  state.pendingError = 0;
  if (state.owner == nullptr || !state.presenter) return {};
  const std::string_view text = ErrorText(state.reportedError).substr(0, kMaxMessage);
  try {
    state.presenter(state.owner, state.active, text, kCaption.substr(0, kMaxMessage));
  } catch (...) {
    // A failing presenter must not take the library down; the error stays latched.
  }
  return {};
}

}  // namespace detail
}  // namespace kalvor
