// A Windows host for Kalvor.DLL, 32-bit or 64-bit: loads it by file name, binds the exports by name
// and by ordinal, and runs the shared formula table and the slot cases through the exports.
#include <windows.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "../formula_cases.hpp"

namespace {

using LibMainFn = int32_t(__stdcall*)(void*, uint32_t, void*);
using CalcFormFn = void(__stdcall*)(int32_t, double*);
using GetErrNrFn = int32_t(__stdcall*)();
using InsYZFn = void(__stdcall*)(int32_t, double*, double*);
using SetFDimFn = void(__stdcall*)(int32_t);
using SetFormFn = void(__stdcall*)(int32_t, char*, int32_t, void*);

const char* const kExportOrder[] = {"LIBMAIN",   "klv_CalcForm", "klv_GetErrNr",
                                    "klv_InsYZ", "klv_SetFDim",  "klv_SetForm"};

int passed = 0, failed = 0;

void Check(bool ok, const std::string& what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s\n", what.c_str());
  }
}

struct Library {
  HMODULE module = LoadLibraryA("Kalvor.DLL");
  LibMainFn libMain = Bind<LibMainFn>("LIBMAIN");
  CalcFormFn calcForm = Bind<CalcFormFn>("klv_CalcForm");
  GetErrNrFn getErrNr = Bind<GetErrNrFn>("klv_GetErrNr");
  InsYZFn insYZ = Bind<InsYZFn>("klv_InsYZ");
  SetFDimFn setFDim = Bind<SetFDimFn>("klv_SetFDim");
  SetFormFn setForm = Bind<SetFormFn>("klv_SetForm");

  template <typename Fn>
  Fn Bind(const char* name) {
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
  }
  bool Complete() const { return libMain && calcForm && getErrNr && insYZ && setFDim && setForm; }

  // Stores `text` (whole) silently and returns the error number.
  int Store(std::string text, int32_t slot = 1) {
    text.push_back('\0');
    setForm(slot, text.data(), -2, nullptr);
    return getErrNr();
  }
  double Calc(double x, int32_t slot = 1) {
    calcForm(slot, &x);
    return x;
  }
};

// The export directory lists exactly the six names, in order, with ordinals 1 to 6.
void CheckExportTable(const Library& lib) {
  const auto base = reinterpret_cast<const BYTE*>(lib.module);
  const auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);  // this build's own width
  const auto& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const auto exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  Check(exports->NumberOfNames == 6, "six exported names");
  Check(exports->Base == 1 && exports->NumberOfFunctions == 6, "ordinals 1 to 6");
  const auto names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames && i < 6; ++i) {
    const char* name = reinterpret_cast<const char*>(base + names[i]);
    Check(std::strcmp(name, kExportOrder[i]) == 0, std::string("export name ") + name);
    const auto byOrdinal = GetProcAddress(lib.module, MAKEINTRESOURCEA(i + 1));
    Check(byOrdinal == GetProcAddress(lib.module, kExportOrder[i]),
          std::string("ordinal of ") + kExportOrder[i]);
  }
}

// Runs first, while the library is fresh: nothing creates slots but SetFDim and SetForm.
void CheckFreshLibrary(Library& lib) {
  double x = 5, y = 1, z = 2;
  lib.calcForm(1, &x);
  Check(x == 0.0 && lib.getErrNr() == 82, "evaluation before any slot exists");
  lib.insYZ(1, &y, &z);
  Check(y == 0.0 && z == 0.0 && lib.getErrNr() == 82, "insertion before any slot exists");
  Check(lib.Store("1+2", 2) == 82, "slot 2 before SetFDim");
  Check(lib.Store("1+2", 1) == 0 && lib.Calc(0) == 3, "slot 1 created by SetForm");
  Check(lib.libMain(nullptr, 1, nullptr) == 1 && lib.libMain(nullptr, 0, nullptr) == 1, "LIBMAIN");
}

void CheckSlots(Library& lib) {
  lib.setFDim(3);
  Check(lib.Store("7", 3) == 0 && lib.Calc(0, 3) == 7, "slot 3 of 3");
  lib.setFDim(3);
  Check(lib.Calc(0, 3) == 0.0 && lib.getErrNr() == 62, "SetFDim empties the slots");
  Check(lib.Store("1", 4) == 82 && lib.Store("1", 0) == 82 && lib.Store("1", -1) == 82,
        "indices outside 1..count");
  lib.setFDim(0);
  Check(lib.Store("1", 1) == 82, "no slot after SetFDim(0)");
  lib.setFDim(1);

  char counted[] = "\x08log(2.5)-sqrt(6)";
  lib.setForm(1, counted, -1, nullptr);
  Check(lib.getErrNr() == 0 && std::fabs(lib.Calc(0) - std::log(2.5)) < 1e-15, "counted text");
  char rejected[] = "\x05" "24//6";
  lib.setForm(1, rejected, -1, nullptr);
  Check(lib.getErrNr() == 14 && rejected[0] == 0 && rejected[5] == 0, "counted text cleared");
  char cut[] = "40+2";
  lib.setForm(65536 + 1, cut, 65536 + 2, nullptr);
  Check(lib.getErrNr() == 0 && lib.Calc(0) == 40, "only the low 16 bits count");
}

void CheckFormulaTable(Library& lib) {
  for (const auto& c : kalvor::test::kFormulaCases) {
    std::string text = c.text;
    lib.setForm(1, text.data(), static_cast<int32_t>(text.size()), nullptr);
    const int stored = lib.getErrNr();
    double x = c.x, y = c.y, z = c.z;
    if (stored == 0) {
      lib.insYZ(1, &y, &z);
      lib.calcForm(1, &x);
    }
    const int error = stored != 0 ? stored : lib.getErrNr();
    bool valueOk = true;
    if (stored == 0) {
      valueOk = c.tolerance == 0 || std::isinf(c.value) ? x == c.value
                                                        : std::fabs(x - c.value) <= c.tolerance;
    }
    char detail[64];
    std::snprintf(detail, sizeof detail, " -> %.17g, error %d", x, error);
    Check(error == c.error && valueOk, std::string(c.text) + detail);
  }
}

struct ControlWords {
  uint16_t x87;
  uint32_t sse;
};

ControlWords Current() {
  ControlWords words{};
  __asm__ volatile("fnstcw %0" : "=m"(words.x87));
  words.sse = _mm_getcsr();
  return words;
}

// Hosts written in Delphi or Visual Basic often run with exceptions unmasked: overflow and the
// error paths must neither trap nor leave the control words changed.
void CheckFloatingPointEnvironment(Library& lib) {
  const ControlWords saved = Current();
  const uint16_t unmaskedX87 = 0x1372;       // overflow, zero divide and invalid unmasked
  __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(unmaskedX87));
  _mm_setcsr(0x1F80 & ~(0x0200u | 0x0400u | 0x0080u));  // the same for SSE
  const ControlWords host = Current();
  for (const char* formula : {"exp(1000)", "1/0", "0^-1", "log(0)", "exp(1000)-exp(1000)",
                              "(150!)*10^100", "10^400/10^400"}) {
    lib.Store(formula);
    lib.Calc(1);
    lib.getErrNr();
  }
  const ControlWords after = Current();
  __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(saved.x87));
  _mm_setcsr(saved.sse);
  Check(after.x87 == host.x87 && after.sse == host.sse, "host control words unchanged");
}

struct NestingRun {
  Library* lib;
  int depth;
  double value;
  int error;
};

DWORD WINAPI EvaluateNested(void* argument) {
  auto* run = static_cast<NestingRun*>(argument);
  const std::string text = std::string(run->depth, '(') + "x+1" + std::string(run->depth, ')');
  run->error = run->lib->Store(text);
  run->value = run->lib->Calc(2);
  if (run->error == 0) run->error = run->lib->getErrNr();
  return 0;
}

// Deep nesting on a thread with the usual 1 MB stack: evaluates up to the library's limit and is
// refused with a syntax error beyond it, never overflowing the stack.
void CheckNestingOnAOneMegabyteStack(Library& lib) {
  for (int depth : {990, 5000, 100000}) {
    NestingRun run{&lib, depth, -1, -1};
    HANDLE thread = CreateThread(nullptr, 1 << 20, EvaluateNested, &run,
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    WaitForSingleObject(thread, INFINITE);
    DWORD code = 1;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    const bool ok = depth < 1000 ? run.value == 3 && run.error == 0 : run.value == 0 && run.error == 62;
    Check(code == 0 && ok, "nesting depth " + std::to_string(depth));
  }
}

}  // namespace

int main() {
  Library lib;
  Check(lib.module != nullptr, "Kalvor.DLL loads by file name");
  Check(lib.Complete(), "all six exports bind by name");
  if (!lib.Complete()) {
    std::printf("%d passed, %d failed\n", passed, failed);
    return 1;
  }
  CheckFreshLibrary(lib);
  CheckExportTable(lib);
  CheckSlots(lib);
  CheckFormulaTable(lib);
  CheckFloatingPointEnvironment(lib);
  CheckNestingOnAOneMegabyteStack(lib);
  FreeLibrary(lib.module);
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
