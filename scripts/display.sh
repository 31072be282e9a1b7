# Sourced by the scripts that run Windows programs: a private Wine prefix, a virtual X display
# that goes away with the calling shell when there is no display, and qemu's user-mode emulation
# for Wine's 32-bit side where the kernel does not run 32-bit x86 programs (scripts/qemu/).

export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko prompts, and no debugger: a crashing program ends instead of waiting in winedbg.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}
export WINEPREFIX=${KALVOR_WINEPREFIX:-${TMPDIR:-/tmp}/kalvor-wineprefix}
# A 64-bit prefix runs both kinds of program, and its service processes run natively even where
# the 32-bit programs are emulated.
export WINEARCH=win64

# Where 32-bit programs run under qemu, the trap-number shim goes into Wine's 32-bit processes
# (and its empty 64-bit twin into every 64-bit one, which the same $LIB path reaches).
KALVOR_QEMU_BINFMT=/proc/sys/fs/binfmt_misc/kalvor-qemu-i386
KALVOR_QEMU_SHIM='/usr/local/lib/kalvor-qemu/$LIB/libkalvor-trapno.so'
kalvor_emulated() {
  grep -qx enabled "$KALVOR_QEMU_BINFMT" 2>/dev/null
}
if kalvor_emulated; then
  case ":${LD_PRELOAD:-}:" in
    *":$KALVOR_QEMU_SHIM:"*) ;;
    *) export LD_PRELOAD=${LD_PRELOAD:+$LD_PRELOAD:}$KALVOR_QEMU_SHIM ;;
  esac
fi

# kalvor_wine_runs: whether Wine starts here (natively or through the emulation).
kalvor_wine_runs() {
  wine --version >/dev/null 2>&1
}

# kalvor_wine_kind: one line saying how the 32-bit Windows programs run here.
kalvor_wine_kind() {
  if kalvor_emulated; then
    echo "emulated: the kernel does not run 32-bit x86 programs, so Wine's 32-bit side runs under $(qemu-i386 --version | head -n 1)"
  else
    echo "native: the kernel runs Wine's 32-bit side itself"
  fi
}

kalvor_no_wine_message() {
  echo "Wine does not start on this machine (wine --version: $(wine --version 2>&1 | tail -n 1));" \
    "run scripts/setup.sh as root" >&2
}

# kalvor_wine_prefix: creates the prefix once; concurrent callers wait for the first. In the
# virtual display, which has no window manager, Wine manages its windows itself (else every
# DestroyWindow waits for a window manager).
kalvor_wine_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.kalvor-ready" ]; then
      rm -rf "$WINEPREFIX"
      wineboot -i >/dev/null 2>&1 || true
      # Wine's own fonts (Marlett draws the title bars' buttons), where it does not find them itself.
      cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
      if [ -n "${KALVOR_XVFB_PID:-}" ]; then
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
      fi
      wineserver -w
      touch "$WINEPREFIX/.kalvor-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
}

kalvor_stop_wineserver() {
  wineserver -k >/dev/null 2>&1 || true
}

# kalvor_wine_session_start PREFIX: everything a run of Windows tests shares: a virtual display, the
# prefix, and one wineserver with Wine's services for the whole run instead of one per program
# (started with no output of their own, else they hold a test's output pipe open). Fails, saying
# why, where Wine does not start. Under emulation the tests that qemu cannot pass are left out.
kalvor_wine_session_start() {
  export KALVOR_WINEPREFIX=$1 WINEPREFIX=$1
  if ! kalvor_wine_runs; then
    kalvor_no_wine_message
    echo "Windows tests: NOT RUN" >&2
    return 1
  fi
  kalvor_start_xvfb
  trap kalvor_wine_session_stop EXIT
  kalvor_wine_prefix
  wineserver -p >/dev/null 2>&1
  wine cmd /c exit >/dev/null 2>&1
  if kalvor_emulated; then
    . "$(dirname "${BASH_SOURCE[0]}")/qemu/exclusions.sh"
    echo "Windows tests: left out of the emulated 32-bit programs (qemu's x87 sine, cosine and tangent; its software fused multiply-add): ${KALVOR_QEMU_EXCLUDED[*]}"
  fi
}

kalvor_wine_session_stop() {
  kalvor_stop_wineserver
  kalvor_stop_xvfb
}

# kalvor_start_xvfb: starts Xvfb on the first free display number and exports DISPLAY.
kalvor_start_xvfb() {
  local n
  for n in $(seq 90 190); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    KALVOR_XVFB_PID=$!
    local i
    for i in $(seq 1 100); do
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$KALVOR_XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$KALVOR_XVFB_PID" 2>/dev/null || true
  done
  echo "no free X display for Xvfb" >&2
  return 1
}

kalvor_stop_xvfb() {
  [ -n "${KALVOR_XVFB_PID:-}" ] && kill "$KALVOR_XVFB_PID" 2>/dev/null || true
}
