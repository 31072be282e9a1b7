// Drives the six C exports, which share one engine per process. Every input starts from one
// empty slot and no latched error, so that a finding replays on its own; message mode stays off,
// since the process engine would print every message.
#include "fuzz_session.hpp"
#include "kalvor.h"

namespace {

struct Exports {
  void SetFDim(int32_t count) { klv_SetFDim(count); }
  void SetForm(int32_t index, char* text, int32_t length, bool) { klv_SetForm(index, text, length, nullptr); }
  int32_t GetErrNr() { return klv_GetErrNr(); }
  void InsYZ(int32_t index, double* y, double* z) { klv_InsYZ(index, y, z); }
  void CalcForm(int32_t index, double* x) { klv_CalcForm(index, x); }
  void Inspect(int32_t) {}
  void Shake() { LIBMAIN(nullptr, 0, nullptr); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Exports exports;
  klv_SetFDim(1);
  klv_GetErrNr();
  kalvor::fuzz::Run(exports, data, size, /*slotsCreated=*/true, /*slotCount=*/1);
  return 0;
}
