# Sourced by the scripts that run Windows programs: a private Wine prefix and, when there is no
# display, a virtual X display that goes away with the calling shell.

export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko prompts, and no debugger: a crashing program ends instead of waiting in winedbg.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}
export WINEPREFIX=${KALVOR_WINEPREFIX:-${TMPDIR:-/tmp}/kalvor-wineprefix}
export WINEARCH=win32

# kalvor_wine_runs: whether Wine starts here. Its 32-bit loader needs a kernel that executes 32-bit
# x86 programs, and some virtual machines' kernels do not.
kalvor_wine_runs() {
  wine --version >/dev/null 2>&1
}

kalvor_no_wine_message() {
  echo "Wine does not start on this machine: its kernel does not execute 32-bit x86 programs" \
    "(wine --version: $(wine --version 2>&1 | tail -n 1))" >&2
}

# kalvor_wine_prefix: creates the prefix once; concurrent callers wait for the first.
kalvor_wine_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.kalvor-ready" ]; then
      rm -rf "$WINEPREFIX"
      wineboot -i >/dev/null 2>&1 || true
      wineserver -w
      touch "$WINEPREFIX/.kalvor-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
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
