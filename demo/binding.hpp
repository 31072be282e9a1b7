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

// One argument of an export: every argument travels in a pointer-sized slot (32 bits on 32-bit
// Windows, 64 on 64-bit Windows), whatever its type.
using Argument = std::uintptr_t;

// Calls the export `name` of the library on the GUI thread (stdcall on 32-bit Windows, the one
// calling convention on 64-bit Windows) and returns its 32-bit result. A missing library or
// export is reported and ends the program.
std::uint32_t CallByName(const char* name, std::initializer_list<Argument> arguments);

}  // namespace demo
