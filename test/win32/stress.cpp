// A million calls into Kalvor.DLL through its stdcall exports, bound by name. Every call goes
// through a small assembly trampoline that checks the callee removed exactly its arguments and
// kept the registers it must keep; every result is compared with the shared formula table; the
// process's memory must stay flat, and the host's floating-point control words must come back
// unchanged, also while the host runs with overflow, zero divide and invalid operation unmasked.
#include <windows.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "../formula_cases.hpp"

// CallStdcall(fn, args, count, result): calls fn with `count` (at most 4) pointer-sized arguments
// and stores its 32-bit result in *result. Returns 0 when the stack pointer and the registers the
// callee must keep came back as they were, 1 otherwise.
extern "C" int32_t CallStdcall(const void* fn, const uintptr_t* args, int32_t count, uint32_t* result);
#if defined(__i386__)
// stdcall: the arguments are pushed (args[0] last, so that it ends on top) and the callee removes
// them; EBX, ESI, EDI and EBP are kept.
__asm__(
    ".text\n"
    ".globl _CallStdcall\n"
    "_CallStdcall:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %ebx\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  movl %esp, %edi\n"           // ESP before the arguments; EDI is kept by the callee
    "  movl 12(%ebp), %esi\n"
    "  movl 16(%ebp), %ecx\n"
    "1:\n"
    "  testl %ecx, %ecx\n"
    "  jz 2f\n"
    "  decl %ecx\n"
    "  pushl (%esi,%ecx,4)\n"
    "  jmp 1b\n"
    "2:\n"
    "  movl $0x5A5A5A5A, %ebx\n"
    "  movl $0xA5A5A5A5, %esi\n"
    "  call *8(%ebp)\n"
    "  movl 20(%ebp), %ecx\n"
    "  movl %eax, (%ecx)\n"
    "  xorl %eax, %eax\n"
    "  cmpl %edi, %esp\n"
    "  setne %al\n"
    "  cmpl $0x5A5A5A5A, %ebx\n"
    "  setne %cl\n"
    "  orb %cl, %al\n"
    "  cmpl $0xA5A5A5A5, %esi\n"
    "  setne %cl\n"
    "  orb %cl, %al\n"
    "  movl %edi, %esp\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebx\n"
    "  popl %ebp\n"
    "  ret\n");
#elif defined(__x86_64__)
// The x64 convention: the first four arguments in RCX, RDX, R8 and R9 (all four are loaded; the
// caller pads `args`), 32 bytes of shadow space, the caller removes nothing; RBX, RSI, RDI and
// R12 to R15 are kept.
__asm__(
    ".text\n"
    ".globl CallStdcall\n"
    "CallStdcall:\n"
    "  pushq %rbp\n"
    "  movq %rsp, %rbp\n"
    "  pushq %rbx\n"
    "  pushq %rsi\n"
    "  pushq %rdi\n"
    "  pushq %r12\n"
    "  pushq %r13\n"
    "  pushq %r14\n"
    "  pushq %r15\n"
    "  pushq %r9\n"                 // result pointer at -64(%rbp)
    "  subq $32, %rsp\n"            // shadow space; RSP is now -96(%rbp), 16-byte aligned
    "  movq %rcx, %rax\n"
    "  movq %rdx, %r10\n"
    "  movq 0(%r10), %rcx\n"
    "  movq 8(%r10), %rdx\n"
    "  movq 16(%r10), %r8\n"
    "  movq 24(%r10), %r9\n"
    "  movabsq $0x5A5A5A5A5A5A5A5A, %rbx\n"
    "  movabsq $0xA5A5A5A5A5A5A5A5, %rsi\n"
    "  movabsq $0x3C3C3C3C3C3C3C3C, %rdi\n"
    "  movabsq $0xC3C3C3C3C3C3C3C3, %r12\n"
    "  movabsq $0x6969696969696969, %r13\n"
    "  movabsq $0x9696969696969696, %r14\n"
    "  movabsq $0x0F0F0F0F0F0F0F0F, %r15\n"
    "  call *%rax\n"
    "  movq -64(%rbp), %rcx\n"
    "  movl %eax, (%rcx)\n"
    "  xorl %eax, %eax\n"
    "  leaq -96(%rbp), %rdx\n"
    "  cmpq %rdx, %rsp\n"
    "  setne %al\n"
    "  movabsq $0x5A5A5A5A5A5A5A5A, %rdx\n"
    "  cmpq %rdx, %rbx\n"
    "  setne %cl\n"
    "  orb %cl, %al\n"
    "  movabsq $0xA5A5A5A5A5A5A5A5, %rdx\n"
    "  cmpq %rdx, %rsi\n"
    "  setne %cl\n"
    "  orb %cl, %al\n"
    "  movabsq $0x3C3C3C3C3C3C3C3C, %rdx\n"
    "  cmpq %rdx, %rdi\n"
    "  setne %cl\n"
    "  orb %cl, %al\n"
    "  movabsq $0xC3C3C3C3C3C3C3C3, %rdx\n"
    "  cmpq %rdx, %r12\n"
    "  setne %cl\n"
    "  orb %cl, %al\n"
    "  movabsq $0x6969696969696969, %rdx\n"
    "  cmpq %rdx, %r13\n"
    "  setne %cl\n"
    "  orb %cl, %al\n"
    "  movabsq $0x9696969696969696, %rdx\n"
    "  cmpq %rdx, %r14\n"
    "  setne %cl\n"
    "  orb %cl, %al\n"
    "  movabsq $0x0F0F0F0F0F0F0F0F, %rdx\n"
    "  cmpq %rdx, %r15\n"
    "  setne %cl\n"
    "  orb %cl, %al\n"
    "  leaq -56(%rbp), %rsp\n"
    "  popq %r15\n"
    "  popq %r14\n"
    "  popq %r13\n"
    "  popq %r12\n"
    "  popq %rdi\n"
    "  popq %rsi\n"
    "  popq %rbx\n"
    "  popq %rbp\n"
    "  ret\n");
#endif

namespace {

constexpr long kCalls = 1000000;
constexpr SIZE_T kMemoryBound = 1 << 20;  // growth allowed after the warm-up

long failures = 0;

void Fail(const std::string& what) {
  if (++failures <= 20) std::printf("FAILED: %s\n", what.c_str());
}

uintptr_t Word(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

struct ControlWords {
  uint16_t x87;
  uint32_t mxcsr;  // control bits only: the sticky flags of masked exceptions may change
  bool operator==(const ControlWords&) const = default;
};

ControlWords Current() {
  ControlWords words{};
  __asm__ volatile("fnstcw %0" : "=m"(words.x87));
  words.mxcsr = _mm_getcsr() & ~0x3Fu;
  return words;
}

// Flags of exceptions the host has unmasked, left pending by a call: the host's next
// floating-point instruction would trap. (Flags of masked exceptions are harmless.)
void ClearFlags() {
  __asm__ volatile("fnclex");
  _mm_setcsr(_mm_getcsr() & ~0x3Fu);
}

bool UnmaskedFlagsPending() {
  uint16_t status = 0, control = 0;
  __asm__ volatile("fnstsw %0\n\tfnstcw %1" : "=m"(status), "=m"(control));
  const uint32_t mxcsr = _mm_getcsr();
  return (status & ~control & 0x3F) != 0 || (mxcsr & ~(mxcsr >> 7) & 0x3F) != 0;
}

// A trap or crash ends the program with a message instead of waiting in a debugger.
LONG WINAPI ReportUnhandled(EXCEPTION_POINTERS* info) {
  std::printf("FAILED: unhandled exception 0x%08lx\n",
              static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode));
  std::fflush(stdout);
  ExitProcess(3);
}

class Library {
 public:
  Library() : module_(LoadLibraryA("Kalvor.DLL")) {
    const char* const names[] = {"klv_SetFDim", "klv_SetForm", "klv_GetErrNr", "klv_InsYZ", "klv_CalcForm"};
    for (int i = 0; i < 5; ++i) {
      exports_[i] = module_ ? reinterpret_cast<const void*>(GetProcAddress(module_, names[i])) : nullptr;
    }
  }
  ~Library() {
    if (module_) FreeLibrary(module_);
  }
  bool Bound() const {
    for (const void* fn : exports_) {
      if (!fn) return false;
    }
    return true;
  }

  void SetFDim(int32_t count) { Call(kSetFDim, {Int(count)}); }
  void SetForm(int32_t slot, char* text, int32_t length) {
    Call(kSetForm, {Int(slot), Word(text), Int(length), 0});
  }
  int32_t GetErrNr() { return static_cast<int32_t>(Call(kGetErrNr, {})); }
  void InsYZ(int32_t slot, double* y, double* z) { Call(kInsYZ, {Int(slot), Word(y), Word(z)}); }
  void CalcForm(int32_t slot, double* x) { Call(kCalcForm, {Int(slot), Word(x)}); }

  long calls = 0;

 private:
  enum Export { kSetFDim, kSetForm, kGetErrNr, kInsYZ, kCalcForm };

  // A 32-bit argument in its slot; on 64-bit Windows the slot's upper half is left undefined,
  // filled here with a pattern the callee must ignore.
  static uintptr_t Int(int32_t value) {
    return static_cast<uint32_t>(value) | static_cast<uintptr_t>(~static_cast<uintptr_t>(0xFFFFFFFFu));
  }

  uint32_t Call(Export which, std::initializer_list<uintptr_t> args) {
    static const char* const kNames[] = {"klv_SetFDim", "klv_SetForm", "klv_GetErrNr", "klv_InsYZ",
                                         "klv_CalcForm"};
    ClearFlags();
    const ControlWords before = Current();
    uintptr_t padded[4] = {};
    std::copy(args.begin(), args.end(), padded);
    uint32_t result = 0;
    if (CallStdcall(exports_[which], padded, static_cast<int32_t>(args.size()), &result) != 0) {
      Fail(std::string(kNames[which]) + " left the stack or a kept register changed");
    }
    if (!(Current() == before)) Fail(std::string(kNames[which]) + " changed the control words");
    if (UnmaskedFlagsPending()) Fail(std::string(kNames[which]) + " left an exception flag pending");
    ++calls;
    return result;
  }

  HMODULE module_;
  const void* exports_[5] = {};
};

// Cases beyond the shared table: values a host may pass that have no decimal form, among them a
// signalling NaN, which must not trap even with invalid operations unmasked.
constexpr double kSignallingNaN = std::numeric_limits<double>::signaling_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
const kalvor::test::FormulaCase kExtraCases[] = {
    {"y+z", 0, kSignallingNaN, 1, 0, 62, 0},
    {"x", kSignallingNaN, 0, 0, 0, 62, 0},
    {"x*y", 2, kInf, 0, 0, 62, 0},
    {"tanh(12000)", 0, 0, 0, std::nan(""), 0, 0},
    {"exp(1000)-exp(1000)", 0, 0, 0, std::nan(""), 0, 0},
    {"10^400/10^400", 0, 0, 0, std::nan(""), 0, 0},
};

bool ValueMatches(const kalvor::test::FormulaCase& c, double x) {
  if (std::isnan(c.value)) return std::isnan(x);
  if (c.tolerance == 0 || std::isinf(c.value)) return x == c.value;
  return std::fabs(x - c.value) <= c.tolerance;
}

// One case through one slot: store (5 calls with the checks), insert, evaluate.
void RunCase(Library& lib, const kalvor::test::FormulaCase& c, int32_t slot) {
  std::string text = c.text;
  text.push_back('\0');
  lib.SetForm(slot, text.data(), -2);
  const int32_t stored = lib.GetErrNr();
  double x = c.x, y = c.y, z = c.z;
  lib.InsYZ(slot, &y, &z);
  lib.CalcForm(slot, &x);
  const int32_t error = stored != 0 ? stored : lib.GetErrNr();
  // A rejected formula leaves the slot as it was, so only the first error counts.
  if (stored != 0) lib.GetErrNr();
  const bool right = error == c.error && (stored != 0 || (error != 0 ? x == 0.0 : ValueMatches(c, x)));
  if (!right) {
    char detail[96];
    std::snprintf(detail, sizeof detail, " in slot %d -> %.17g, error %d", static_cast<int>(slot), x,
                  static_cast<int>(error));
    Fail(c.text + std::string(detail));
  }
}

// Bytes in use on every heap of the process, block by block (the process memory counters under
// Wine do not follow the heap), and the committed private pages that the heaps grow into.
struct Memory {
  SIZE_T heapBytes = 0;
  SIZE_T committed = 0;
};

Memory MemoryInUse() {
  Memory memory;
  HANDLE heaps[64];
  const DWORD count = std::min<DWORD>(GetProcessHeaps(64, heaps), 64);
  for (DWORD i = 0; i < count; ++i) {
    PROCESS_HEAP_ENTRY entry{};
    HeapLock(heaps[i]);
    while (HeapWalk(heaps[i], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) memory.heapBytes += entry.cbData;
    }
    HeapUnlock(heaps[i]);
  }
  MEMORY_BASIC_INFORMATION region;
  for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) memory.committed += region.RegionSize;
    const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    if (next <= at) break;
    at = next;
  }
  return memory;
}

// The host's control words while the library runs: as set at start, or with overflow, zero
// divide and invalid unmasked in both units.
void SetHostExceptions(bool unmasked, const ControlWords& start) {
  const uint16_t x87 = unmasked ? static_cast<uint16_t>(start.x87 & ~0x0Du) : start.x87;
  const uint32_t mxcsr = unmasked ? (start.mxcsr & ~(0x0080u | 0x0200u | 0x0400u)) : start.mxcsr;
  __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(x87));
  _mm_setcsr(mxcsr);
}

}  // namespace

int main() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(ReportUnhandled);
  Library lib;
  if (!lib.Bound()) {
    std::printf("FAILED: Kalvor.DLL does not load by name or lacks an export\n");
    return 1;
  }
  std::vector<kalvor::test::FormulaCase> cases(std::begin(kalvor::test::kFormulaCases),
                                               std::end(kalvor::test::kFormulaCases));
  cases.insert(cases.end(), std::begin(kExtraCases), std::end(kExtraCases));

  constexpr int32_t kSlots = 8;
  lib.SetFDim(kSlots);
  const ControlWords start = Current();
  const DWORD began = GetTickCount();
  Memory warm, peak;
  for (long round = 0; lib.calls < kCalls; ++round) {
    SetHostExceptions(round % 2 == 1, start);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      RunCase(lib, cases[i], static_cast<int32_t>((round + i) % kSlots) + 1);
    }
    SetHostExceptions(false, start);
    if (round == 100) warm = MemoryInUse();
    if (round > 100 && round % 100 == 0) {
      const Memory now = MemoryInUse();
      peak.heapBytes = std::max(peak.heapBytes, now.heapBytes);
      peak.committed = std::max(peak.committed, now.committed);
    }
  }
  const DWORD elapsed = GetTickCount() - began;
  if (!(Current() == start)) Fail("the host's control words at the end");
  if (peak.heapBytes > warm.heapBytes + kMemoryBound || peak.committed > warm.committed + kMemoryBound) {
    Fail("memory grew after the warm-up");
  }
  std::printf("%ld calls in %lu ms, %ld failures\n", lib.calls, static_cast<unsigned long>(elapsed), failures);
  std::printf("heap in use %lu bytes after warm-up, peak %lu; committed %lu KB, peak %lu KB\n",
              static_cast<unsigned long>(warm.heapBytes), static_cast<unsigned long>(peak.heapBytes),
              static_cast<unsigned long>(warm.committed / 1024),
              static_cast<unsigned long>(peak.committed / 1024));
  return failures == 0 ? 0 : 1;
}
