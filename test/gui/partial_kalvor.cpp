// A stand-in Kalvor.DLL that has klv_SetForm but none of the other exports: the demo must report
// the first export it misses by name.
#include <cstdint>

extern "C" __declspec(dllexport) void __stdcall klv_SetForm(std::int32_t, char*, std::int32_t,
                                                             void*) {}
