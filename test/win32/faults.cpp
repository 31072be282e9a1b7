// The faults a Windows program meets arrive as the right exceptions: an access violation with its
// address and kind, an integer division by zero, the probes of IsBadReadPtr and IsBadWritePtr, and
// C++ exceptions. Where Wine's 32-bit side runs under qemu, this holds only with the trap-number
// shim of scripts/qemu; without it the tests of the library would run on a broken floor.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

int failures = 0;

void Check(bool ok, const std::string& what) {
  if (!ok) {
    ++failures;
    std::printf("FAILED: %s\n", what.c_str());
  }
}

struct Seen {
  DWORD code = 0;
  ULONG_PTR access = ~ULONG_PTR{0};  // 0 read, 1 write (access violations only)
  ULONG_PTR address = 0;
};
Seen seen;

// Records the exception and steps over the faulting instruction; both faulting instructions
// below are two bytes long.
LONG WINAPI Record(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD& record = *info->ExceptionRecord;
  if (record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION && record.ExceptionCode != EXCEPTION_INT_DIVIDE_BY_ZERO) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  seen.code = record.ExceptionCode;
  if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
    seen.access = record.ExceptionInformation[0];
    seen.address = record.ExceptionInformation[1];
  }
#if defined(__x86_64__)
  info->ContextRecord->Rip += 2;
#else
  info->ContextRecord->Eip += 2;
#endif
  return EXCEPTION_CONTINUE_EXECUTION;
}

void ReadAt(std::uintptr_t address) {
  unsigned value = 0;
  __asm__ volatile("movl (%1), %0" : "=a"(value) : "a"(address) : "memory");  // 8b 00
}

void DivideByZero() {
  unsigned eax = 1, edx = 0;
  const unsigned zero = 0;
  __asm__ volatile("divl %2" : "+a"(eax), "+d"(edx) : "c"(zero));  // f7 f1
}

}  // namespace

int main() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  const PVOID handler = AddVectoredExceptionHandler(1, Record);

  seen = {};
  ReadAt(0x10);
  Check(seen.code == EXCEPTION_ACCESS_VIOLATION, "a read of address 0x10 is an access violation");
  Check(seen.access == 0 && seen.address == 0x10, "the violation names the read and its address");

  seen = {};
  DivideByZero();
  Check(seen.code == EXCEPTION_INT_DIVIDE_BY_ZERO, "an integer division by zero is one");
  RemoveVectoredExceptionHandler(handler);

  static int variable = 0;
  Check(IsBadReadPtr(nullptr, 1) && IsBadWritePtr(nullptr, 1), "IsBadReadPtr/IsBadWritePtr(nullptr)");
  Check(!IsBadReadPtr(&variable, sizeof variable) && !IsBadWritePtr(&variable, sizeof variable),
        "IsBadReadPtr/IsBadWritePtr of a variable");

  std::string caught;
  try {
    throw std::runtime_error("thrown");
  } catch (const std::exception& e) {
    caught = e.what();
  }
  Check(caught == "thrown", "a C++ exception is caught");

  std::printf("%d failures\n", failures);
  return failures == 0 ? 0 : 1;
}
