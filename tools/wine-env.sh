# The project's Wine environment, sourced by ./dev, tools/wine-run (the ctest emulator)
# and tools/demo/run-demo.sh, so that all three run Wine alike.
#
#   wine_environment   exports WINEPREFIX (default build/wineprefix), WINEDEBUG and
#                      WINEDLLOVERRIDES, each unless already set; finds out whether this
#                      machine runs 32-bit programs (wine_runs_32bit) and sets wine_command
#                      to the Wine that starts the programs
#   wine_runs_32bit    true when 32-bit Windows programs run here; when not,
#                      wine_no_32bit_reason says why and how a machine could
#   wine_display       starts an Xvfb display of its own when none is set
#   wine_display_end   stops that Xvfb again, if it started one
#
# MASSPROP_RUN_32BIT=0 makes everything behave as on a machine that runs no 32-bit
# programs; MASSPROP_RUN_32BIT=1 insists on them, and wine_environment fails, saying why,
# where they cannot run. Unset, the machine is asked, by trying a 32-bit program.

wine_env_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian's 32-bit Wine loader, an i386 program; /usr/bin/wine always starts it first.
wine_loader32=/usr/lib/wine/wine
wine_loader64=/usr/lib/wine/wine64

wine_environment() {
  export WINEPREFIX=${WINEPREFIX:-$wine_env_top/build/wineprefix}
  export WINEDEBUG=${WINEDEBUG:--all}
  # No Mono or Gecko install prompts: nothing here needs them.
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
  wine_find_32bit || return 1
  if [ "$MASSPROP_RUN_32BIT" = 1 ]; then
    wine_command=(wine)
  else
    # Straight to the 64-bit loader, which must then also be the one Wine starts again
    # for the programs that its programs start.
    export WINELOADER=$wine_loader64
    wine_command=("$wine_loader64")
  fi
}

# Decides once for this process and the programs it starts: the answer goes on in
# MASSPROP_RUN_32BIT (and the reason in MASSPROP_NO_32BIT_REASON).
wine_find_32bit() {
  case "${MASSPROP_RUN_32BIT:-}" in
    0)
      export MASSPROP_NO_32BIT_REASON=${MASSPROP_NO_32BIT_REASON:-"MASSPROP_RUN_32BIT=0 is set"}
      return 0
      ;;
    1 | "") ;;
    *)
      echo "wine-env: MASSPROP_RUN_32BIT is '$MASSPROP_RUN_32BIT': 0, 1 or unset" >&2
      return 1
      ;;
  esac
  # Asked already by the program that started this one.
  [ "${MASSPROP_RUN_32BIT:-}" = 1 ] && [ "${MASSPROP_32BIT_TRIED:-}" = 1 ] && return 0
  local why
  if why=$(wine_try_32bit); then
    export MASSPROP_RUN_32BIT=1 MASSPROP_32BIT_TRIED=1
    unset MASSPROP_NO_32BIT_REASON
    return 0
  fi
  if [ "${MASSPROP_RUN_32BIT:-}" = 1 ]; then
    echo "wine-env: MASSPROP_RUN_32BIT=1, but $why" >&2
    return 1
  fi
  export MASSPROP_RUN_32BIT=0 MASSPROP_NO_32BIT_REASON=$why
}

# Runs the 32-bit loader once; prints why not when it does not run.
wine_try_32bit() {
  if [ ! -e "$wine_loader32" ]; then
    echo "$wine_loader32 (Debian's wine32:i386) is not installed"
    return 1
  fi
  local out
  if out=$("$wine_loader32" --version 2>&1); then
    return 0
  fi
  case "$out" in
    *"Exec format error"*)
      echo "this machine runs no 32-bit programs ($wine_loader32: Exec format error): the" \
           "kernel's 32-bit emulation is off; a kernel booted with ia32_emulation=on runs them"
      ;;
    *)
      echo "$wine_loader32 does not run: $(echo "$out" | head -n 1)"
      ;;
  esac
  return 1
}

wine_runs_32bit() {
  [ "${MASSPROP_RUN_32BIT:-}" = 1 ]
}

# What a 32-bit run that cannot run here prints (ctest reports such a run skipped).
wine_no_32bit_line() {
  echo "32-bit run skipped: ${MASSPROP_NO_32BIT_REASON:-32-bit programs do not run here}"
}

wine_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local n
  for n in $(seq 90 160); do [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || break; done
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  wine_xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
}

wine_display_end() {
  [ -n "${wine_xvfb_pid:-}" ] && kill "$wine_xvfb_pid" 2>/dev/null
  wine_xvfb_pid=
  return 0
}
