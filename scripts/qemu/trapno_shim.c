/*
 * Preloaded into Wine's 32-bit processes when they run under qemu's user-mode emulation.
 *
 * qemu stores -1 as the trap number in the signal frames it delivers, and Wine decides from that
 * number which exception a fault is (an access violation, a division by zero, ...). This shim
 * wraps sigaction: the handlers of the fault signals are called through a trampoline that writes
 * the trap number the processor would have given, derived from the signal and its code, whenever
 * the frame holds none. Frames that hold one pass through untouched.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stddef.h>
#include <ucontext.h>

#if defined(__i386__)

enum {                 /* x86 exception vectors */
  kDivide = 0,         /* #DE: integer division by zero or overflow */
  kDebug = 1,          /* #DB: single step */
  kBreakpoint = 3,     /* #BP: int3 */
  kOverflow = 4,       /* #OF: into */
  kInvalidOpcode = 6,  /* #UD */
  kProtection = 13,    /* #GP */
  kPageFault = 14,     /* #PF */
  kX87 = 16,           /* #MF */
  kAlignment = 17,     /* #AC */
};

typedef int (*sigaction_fn)(int, const struct sigaction *, struct sigaction *);
typedef void (*handler_fn)(int, siginfo_t *, void *);

static handler_fn handlers[NSIG];

static int TrapFor(int sig, const siginfo_t *info) {
  switch (sig) {
    case SIGSEGV: return info->si_code == SI_KERNEL ? kProtection : kPageFault;
    case SIGILL: return kInvalidOpcode;
    case SIGBUS: return kAlignment;
    case SIGTRAP: return info->si_code == TRAP_TRACE ? kDebug : kBreakpoint;
    case SIGFPE:
      if (info->si_code == FPE_INTDIV) return kDivide;
      if (info->si_code == FPE_INTOVF) return kOverflow;
      return kX87;
    default: return -1;
  }
}

static void Trampoline(int sig, siginfo_t *info, void *context) {
  ucontext_t *uc = context;
  if (uc->uc_mcontext.gregs[REG_TRAPNO] == -1) uc->uc_mcontext.gregs[REG_TRAPNO] = TrapFor(sig, info);
  handler_fn handler = handlers[sig];
  if (handler) handler(sig, info, context);
}

static int IsFaultSignal(int sig) {
  return sig == SIGSEGV || sig == SIGILL || sig == SIGBUS || sig == SIGTRAP || sig == SIGFPE;
}

int sigaction(int sig, const struct sigaction *act, struct sigaction *old) {
  static sigaction_fn real;
  if (!real) real = (sigaction_fn)dlsym(RTLD_NEXT, "sigaction");
  if (!IsFaultSignal(sig)) return real(sig, act, old);

  const handler_fn previous = handlers[sig];
  handler_fn next = NULL;
  struct sigaction wrapped;
  if (act && (act->sa_flags & SA_SIGINFO)) {
    next = act->sa_sigaction;
    wrapped = *act;
    wrapped.sa_sigaction = Trampoline;
    act = &wrapped;
  }
  if (act) handlers[sig] = next;  /* before the trampoline can be called for it */
  const int result = real(sig, act, old);
  if (result != 0) {
    handlers[sig] = previous;
    return result;
  }
  if (old && (old->sa_flags & SA_SIGINFO) && old->sa_sigaction == Trampoline) old->sa_sigaction = previous;
  return result;
}

#endif
