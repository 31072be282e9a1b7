// A Windows host for Kalvor.DLL, 32-bit or 64-bit: loads it by file name, binds the exports by name
// and by ordinal, and runs the shared formula table and the slot cases through the exports.
#include <windows.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../formula_cases.hpp"
#include "../unmasked_host.hpp"

namespace {

using LibMainFn = int32_t(__stdcall*)(void*, uint32_t, void*);
using CalcFormFn = void(__stdcall*)(int32_t, double*);
using GetErrNrFn = int32_t(__stdcall*)();
using InsYZFn = void(__stdcall*)(int32_t, double*, double*);
using SetFDimFn = void(__stdcall*)(int32_t);
using SetFormFn = void(__stdcall*)(int32_t, char*, int32_t, void*);

// The export directory's name order, which must also be the ordinal order: entry i has ordinal i +
// 1. LIBMAIN comes first because uppercase letters sort before lowercase ones in byte order.
const char* const kExportOrder[] = {"LIBMAIN",   "klv_CalcForm", "klv_GetErrNr",
                                    "klv_InsYZ", "klv_SetFDim",  "klv_SetForm"};

// Totals for the whole run. main prints them and returns nonzero if any check failed.
int passed = 0, failed = 0;

// Every check goes through here. A failure prints its description and the run continues.
void Check(bool ok, const std::string& what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s\n", what.c_str());
  }
}

// A number the library gave against the one expected, both in the failure.
void CheckEqual(int got, int expected, const std::string& what) {
  Check(got == expected, what + ": " + std::to_string(got) + " instead of " + std::to_string(expected));
}

// Bit for bit; a difference shows both doubles in full.
void CheckEqual(double got, double expected, const std::string& what) {
  // Compares with memcmp rather than ==, so 0.0 and -0.0 differ and a NaN matches only the same
  // bits.
  char text[128];
  std::snprintf(text, sizeof text, ": %.17g (%a) instead of %.17g (%a)", got, got, expected, expected);
  Check(std::memcmp(&got, &expected, sizeof got) == 0, what + text);
}

// Members initialize in declaration order, so module is loaded before any Bind reads it. If
// loading fails, every pointer stays null and Complete reports it.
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
    // GetProcAddress returns a generic function pointer; the cast through void* converts it to the
    // export's own signature.
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
  }
  bool Complete() const { return libMain && calcForm && getErrNr && insYZ && setFDim && setForm; }

  // Stores `text` (whole) silently and returns the error number.
  int Store(std::string text, int32_t slot = 1) {
    // The terminator goes onto this copy, so the call gets a writable, terminated buffer.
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
  // Walks the loaded image in memory, from the DOS header to the NT headers to the export
  // directory, all as offsets from the module base.
  const auto base = reinterpret_cast<const BYTE*>(lib.module);
  const auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);  // this build's own width
  const auto& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const auto exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  Check(exports->NumberOfNames == 6, "six exported names");
  Check(exports->Base == 1 && exports->NumberOfFunctions == 6, "ordinals 1 to 6");
  const auto names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  // The loop stops at six, so a longer table cannot read past kExportOrder. Each name is also
  // looked up by ordinal i + 1, and both lookups must give the same address.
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
  // Before any slot exists, evaluation and insertion both answer error 82 and zero their outputs.
  // SetForm on slot 2 is refused the same way, while SetForm on slot 1 creates that slot.
  double x = 5, y = 1, z = 2;
  lib.calcForm(1, &x);
  CheckEqual(x, 0.0, "evaluation before any slot exists: X");
  CheckEqual(lib.getErrNr(), 82, "evaluation before any slot exists: error");
  lib.insYZ(1, &y, &z);
  CheckEqual(y, 0.0, "insertion before any slot exists: Y");
  CheckEqual(z, 0.0, "insertion before any slot exists: Z");
  CheckEqual(lib.getErrNr(), 82, "insertion before any slot exists: error");
  CheckEqual(lib.Store("1+2", 2), 82, "slot 2 before SetFDim");
  CheckEqual(lib.Store("1+2", 1), 0, "slot 1 created by SetForm: error");
  CheckEqual(lib.Calc(0), 3.0, "slot 1 created by SetForm: \"1+2\"");
  // LIBMAIN must return 1 both for reason 1 and for reason 0.
  CheckEqual(lib.libMain(nullptr, 1, nullptr), 1, "LIBMAIN(attach)");
  CheckEqual(lib.libMain(nullptr, 0, nullptr), 1, "LIBMAIN(detach)");
}

void CheckSlots(Library& lib) {
  lib.setFDim(3);
  CheckEqual(lib.Store("7", 3), 0, "slot 3 of 3: error");
  CheckEqual(lib.Calc(0, 3), 7.0, "slot 3 of 3: \"7\"");
  // A second SetFDim(3) empties the slots, so slot 3 then evaluates to 0 with error 62.
  lib.setFDim(3);
  CheckEqual(lib.Calc(0, 3), 0.0, "SetFDim empties the slots: X");
  CheckEqual(lib.getErrNr(), 62, "SetFDim empties the slots: error");
  // Indices above the dimension, zero and negative indices are all refused with 82.
  for (const int32_t index : {4, 0, -1}) {
    CheckEqual(lib.Store("1", index), 82, "index " + std::to_string(index) + " outside 1..3");
  }
  lib.setFDim(0);
  CheckEqual(lib.Store("1", 1), 82, "no slot after SetFDim(0)");
  // Leaves one slot for the counted texts that follow.
  lib.setFDim(1);

  // With length -1 the first byte is the count: 8 takes "log(2.5)" and ignores "-sqrt(6)". The
  // result is checked within 1e-15 of std::log, not bit for bit.
  char counted[] = "\x08log(2.5)-sqrt(6)";
  lib.setForm(1, counted, -1, nullptr);
  CheckEqual(lib.getErrNr(), 0, "counted text \"log(2.5)\": error");
  const double log = lib.Calc(0);
  char value[96];
  std::snprintf(value, sizeof value, ": %.17g instead of %.17g", log, std::log(2.5));
  Check(std::fabs(log - std::log(2.5)) < 1e-15, std::string("counted text \"log(2.5)\"") + value);
  // The literal is split so the escape ends at 05 and does not absorb the digits 24. The refused
  // text is zeroed in the caller's buffer, from the count byte to the last byte.
  char rejected[] = "\x05" "24//6";
  lib.setForm(1, rejected, -1, nullptr);
  CheckEqual(lib.getErrNr(), 14, "counted text \"24//6\": error");
  CheckEqual(rejected[0], 0, "counted text \"24//6\" cleared: count byte");
  CheckEqual(rejected[5], 0, "counted text \"24//6\" cleared: last byte");
  char cut[] = "40+2";
  // Slot 65537 and length 65538 keep only their low 16 bits, 1 and 2, so "40+2" is read as "40".
  lib.setForm(65536 + 1, cut, 65536 + 2, nullptr);
  CheckEqual(lib.getErrNr(), 0, "only the low 16 bits count: error");
  CheckEqual(lib.Calc(0), 40.0, "only the low 16 bits count: \"40+2\" cut after 2");
}

void CheckFormulaTable(Library& lib) {
  for (const auto& c : kalvor::test::kFormulaCases) {
    std::string text = c.text;
    // Passes each case's own length. Insertion and evaluation run only if storing succeeded, and
    // the reported error is the storing error, or otherwise the evaluation's.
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
      // Compares exactly where the tolerance is 0 or the expected value is infinite, since the
      // difference of two infinities is NaN and fails any bound.
      valueOk = c.tolerance == 0 || std::isinf(c.value) ? x == c.value
                                                        : std::fabs(x - c.value) <= c.tolerance;
    }
    char detail[128];
    std::snprintf(detail, sizeof detail, " with X = %.17g: %.17g with error %d instead of %.17g with error %d", c.x,
                  x, error, c.value, c.error);
    Check(error == c.error && valueOk, std::string(c.text) + detail);
  }
}

// The exports as the unmasked host's calls use them, on slot 1.
struct SlotOne {
  // Adapts the exports to the four calls Run makes, always on slot 1 and with -2 like
  // Library::Store. The texts come from Run's own strings, which are terminated.
  Library& lib;
  void Store(char* text) { lib.setForm(1, text, -2, nullptr); }
  int GetErrNr() { return lib.getErrNr(); }
  void InsYZ(double* y, double* z) { lib.insYZ(1, y, z); }
  void CalcForm(double* x) { lib.calcForm(1, x); }
};

// Hosts written in Delphi or Visual Basic often run with exceptions unmasked (unmasked_host.hpp):
// overflow and the error paths must neither trap nor leave the control words or a flag changed.
void CheckFloatingPointEnvironment(Library& lib) {
  SlotOne slot{lib};
  // Starts from one empty slot, whatever the earlier checks stored.
  lib.setFDim(1);
  for (const auto& host : kalvor::test::unmasked_host::kHosts) {
    kalvor::test::unmasked_host::Units inside;
    const auto observed = kalvor::test::unmasked_host::Run(slot, host, &inside);
    const std::vector<std::string> faults = kalvor::test::unmasked_host::Faults(host, inside, observed);
    // Each fault is its own failure, and one summary check per host records whether there were
    // none.
    for (const std::string& fault : faults) Check(false, fault);
    Check(faults.empty(), std::string(host.name) + ": no trap, no change");
  }
}

// Passed to the thread and filled by it: the depth goes in, the value and error come out, and -1
// marks nothing written.
struct NestingRun {
  Library* lib;
  int depth;
  double value;
  int error;
};

DWORD WINAPI EvaluateNested(void* argument) {
  auto* run = static_cast<NestingRun*>(argument);
  // Wraps x+1 in depth parentheses and evaluates at x = 2, so an accepted formula gives 3. The
  // error is the storing error, or otherwise the evaluation's.
  const std::string text = std::string(run->depth, '(') + "x+1" + std::string(run->depth, ')');
  run->error = run->lib->Store(text);
  run->value = run->lib->Calc(2);
  if (run->error == 0) run->error = run->lib->getErrNr();
  return 0;
}

// Deep nesting on a thread with the usual 1 MB stack: evaluates up to the library's limit and is
// refused with a syntax error beyond it, never overflowing the stack.
void CheckNestingOnAOneMegabyteStack(Library& lib) {
  // 990 lies under the limit of 1000 this check assumes and must give 3 with no error. 5000 and
  // 100000 must give 0 with error 62.
  for (int depth : {990, 5000, 100000}) {
    NestingRun run{&lib, depth, -1, -1};
    // With STACK_SIZE_PARAM_IS_A_RESERVATION, the 1 << 20 bytes set the stack's reserve, not its
    // first commit.
    HANDLE thread = CreateThread(nullptr, 1 << 20, EvaluateNested, &run,
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    WaitForSingleObject(thread, INFINITE);
    // Starts at 1, so a failed GetExitCodeThread does not pass as the thread's 0.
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
  // Without all six exports the checks would call null pointers, so the run stops here and prints
  // its counts.
  if (!lib.Complete()) {
    std::printf("%d passed, %d failed\n", passed, failed);
    return 1;
  }
  // The fresh-library checks must come first, before anything else stores a formula or sets a
  // dimension.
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
