/*
 * Binds the library at run time. The name stored by LoadLibraryAtStart is used to find the module
 * already in the process, or to load it for one call only. The export is then looked up by name
 * and called on the GUI thread with up to eight pointer-sized arguments, through a table of
 * callers built at compile time. A missing library or export is shown in a message box and ends
 * the program.
 */
#include "binding.hpp"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "runtime.hpp"

namespace demo {
namespace {

std::string libraryName;
HMODULE libraryHandle = nullptr;

constexpr char kNoLineNumber[] = "Zeilennummer nicht verf\xFCgbar.";
constexpr char kLoadFailed[] = "Fehler beim Laden der DLL: ";
constexpr char kExportMissing[] = "Funktion in DLL nicht vohanden: ";

// Shows the caption in an error box and does not return, since End follows.
[[noreturn]] void ReportAndEnd(const std::string& caption) {
  ShowMessageBox(kNoLineNumber, caption, MB_ICONERROR);
  End();
}

std::string_view WithoutDirectory(std::string_view path) {
  const auto slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "Kalvor" becomes "Kalvor.DLL"; a name with a three-letter extension stays as it is.
std::string WithExtension(std::string name) {
  if (name.size() < 4 || name[name.size() - 4] != '.') name += ".DLL";
  return name;
}

template <std::size_t>
using Slot = Argument;

// Calls `function` with the first N arguments; on 32-bit Windows the callee removes them (stdcall).
template <std::size_t... I>
std::uint32_t CallStdcall(FARPROC function, const Argument* arguments, std::index_sequence<I...>) {
  using Function = std::uint32_t(__stdcall*)(Slot<I>...);
  return reinterpret_cast<Function>(reinterpret_cast<void*>(function))(arguments[I]...);
}

template <std::size_t... N>
constexpr auto MakeCallers(std::index_sequence<N...>) {
  using Caller = std::uint32_t (*)(FARPROC, const Argument*);
  // Entry N of the array calls with exactly N arguments, so kCallers[3] passes arguments[0], [1]
  // and [2].
  return std::array<Caller, sizeof...(N)>{[](FARPROC f, const Argument* a) {
    return CallStdcall(f, a, std::make_index_sequence<N>{});
  }...};
}

constexpr auto kCallers = MakeCallers(std::make_index_sequence<9>{});

}  // namespace

void LoadLibraryAtStart(std::string_view fileName) {
  libraryName = fileName;
  libraryHandle = LoadLibraryA(libraryName.c_str());
}

void FreeLibraryAtEnd() {
  if (libraryHandle) FreeLibrary(libraryHandle);
  libraryHandle = nullptr;
}

std::uint32_t CallByName(const char* name, std::initializer_list<Argument> arguments) {
  // Looks the module up by its bare file name because LoadLibraryAtStart may already have loaded
  // it. Only when the lookup fails is it loaded here, and it is then freed after this one call.
  HMODULE module = GetModuleHandleA(std::string(WithoutDirectory(libraryName)).c_str());
  const bool loadedHere = module == nullptr;
  if (loadedHere) module = LoadLibraryA(WithExtension(libraryName).c_str());
  if (!module) ReportAndEnd(kLoadFailed + libraryName);

  const FARPROC function = GetProcAddress(module, name);
  if (!function) {
    // Frees a module loaded for this call before the program ends.
    if (loadedHere) FreeLibrary(module);
    ReportAndEnd(kExportMissing + std::string(name));
  }

  const std::vector<Argument> values(arguments);
  std::uint32_t result = 0;
  // at() throws std::out_of_range for more than eight arguments instead of indexing past the
  // table.
  RunOnGuiThread([&] { result = kCallers.at(values.size())(function, values.data()); });
  if (loadedHere) FreeLibrary(module);
  return result;
}

}  // namespace demo
