// The six exports. They all work on one engine per process; on 32-bit Windows they are stdcall
// and exported undecorated through kalvor.def.
#include "kalvor.h"
#include "kalvor.hpp"

namespace {

// Made when the library is loaded, so that no call pays for a check whether it exists yet.
kalvor::Engine processEngine;

kalvor::Engine& ProcessEngine() { return processEngine; }

// Only the low 16 bits of a slot index, count or length count.
int16_t Low16(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

}  // namespace

extern "C" {

KLV_API int32_t KLV_CALL LIBMAIN(void*, uint32_t, void*) { return 1; }

KLV_API void KLV_CALL klv_CalcForm(int32_t index, double* x) { ProcessEngine().CalcForm(Low16(index), x); }

KLV_API int32_t KLV_CALL klv_GetErrNr(void) { return ProcessEngine().GetErrNr(); }

KLV_API void KLV_CALL klv_InsYZ(int32_t index, double* y, double* z) {
  ProcessEngine().InsYZ(Low16(index), y, z);
}

KLV_API void KLV_CALL klv_SetFDim(int32_t count) { ProcessEngine().SetFDim(Low16(count)); }

KLV_API void KLV_CALL klv_SetForm(int32_t index, char* text, int32_t length, klv_window owner) {
  ProcessEngine().SetForm(Low16(index), text, Low16(length), owner);
}

#ifdef _WIN32
// Every load and unload notification goes to LIBMAIN. (Declared here rather than through
// <windows.h>, whose SetForm macro would rename Engine::SetForm.)
int __stdcall DllMain(void* module, unsigned long reason, void*) {
  return LIBMAIN(module, static_cast<uint32_t>(reason), nullptr);
}
#endif

}  // extern "C"
