// The library, bound at run time by file name and called by export name.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace demo {

// Loads the library once at start; a failure shows nothing now (the first call reports it).
void LoadLibraryAtStart(std::string_view fileName);
void FreeLibraryAtEnd();

// Calls the export `name` of the library with 32-bit stdcall arguments on the GUI thread and
// returns its 32-bit result. A missing library or export is reported and ends the program.
std::uint32_t CallByName(const char* name, std::initializer_list<std::uint32_t> arguments);

}  // namespace demo
