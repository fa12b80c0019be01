# The project's Wine environment, sourced by ./dev, scripts/wine-run (the ctest emulator)
# and tools/demo/run-demo.sh, so that all three run Wine alike.
#
#   wine_environment   exports WINEPREFIX (default build/wineprefix), WINEDEBUG and
#                      WINEDLLOVERRIDES, each unless already set; finds out whether this
#                      machine runs 32-bit programs (wine_runs_32bit) and sets wine_command
#                      to the Wine that starts the programs
#   wine_runs_32bit    true when 32-bit Windows programs run here; when not,
#                      MASSPROP_NO_32BIT_REASON says why and how a machine could. Only a
#                      kernel that runs no 32-bit programs is such a machine: a 32-bit
#                      Wine that is missing or broken where the kernel runs them makes
#                      wine_environment fail, saying how to mend it
#   wine_display       starts an Xvfb display of its own when none is set, and exports
#                      DISPLAY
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
# MASSPROP_RUN_32BIT (and the reason in MASSPROP_NO_32BIT_REASON). A 32-bit Wine that is
# missing or broken where the kernel runs 32-bit programs is no reason to skip: it fails.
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
  local why status=0
  why=$(wine_try_32bit) || status=$?
  if [ $status -eq 0 ]; then
    export MASSPROP_RUN_32BIT=1 MASSPROP_32BIT_TRIED=1
    unset MASSPROP_NO_32BIT_REASON
    return 0
  fi
  if [ $status -eq 2 ]; then
    echo "wine-env: $why" >&2
    return 1
  fi
  if [ "${MASSPROP_RUN_32BIT:-}" = 1 ]; then
    echo "wine-env: MASSPROP_RUN_32BIT=1, but $why" >&2
    return 1
  fi
  export MASSPROP_RUN_32BIT=0 MASSPROP_NO_32BIT_REASON=$why
}

# Runs the 32-bit loader once. When it does not run, prints why and fails: with 1 where
# the kernel runs no 32-bit programs, with 2 where it does and the Wine is at fault.
wine_try_32bit() {
  local out=
  if [ -e "$wine_loader32" ] && out=$("$wine_loader32" --version 2>&1); then
    return 0
  fi
  # Only a 32-bit program that is not Wine tells the kernel from the Wine.
  local kernel
  if ! kernel=$(wine_kernel_runs_32bit); then
    echo "this machine runs no 32-bit programs ($kernel): the kernel's 32-bit emulation" \
         "is off; a kernel booted with ia32_emulation=on runs them"
    return 1
  fi
  local mend="sudo sh -c 'dpkg --add-architecture i386 && apt-get update && apt-get install --reinstall -y wine32:i386'"
  if [ ! -e "$wine_loader32" ]; then
    echo "$wine_loader32 (Debian's wine32:i386) is not installed, and this machine runs" \
         "32-bit programs ($kernel), so the 32-bit tests must run; install it with:  $mend"
  else
    echo "$wine_loader32 does not run ($(echo "$out" | head -n 1)), but this machine runs" \
         "32-bit programs ($kernel), so the 32-bit tests must run; mend wine32:i386" \
         "with:  $mend"
  fi
  return 2
}

# Whether the kernel runs 32-bit programs: runs wine_probe32, a 32-bit program that is not
# Wine (unset: a static i386 one that only exits, written to a temporary file), and
# prints what it saw. Only "Exec format error" answers no.
wine_kernel_runs_32bit() {
  local probe=${wine_probe32:-} dir= out status=0
  if [ -z "$probe" ]; then
    dir=$(mktemp -d) || return 0
    probe=$dir/probe32
    wine_i386_program "$probe"
  fi
  out=$("$probe" 2>&1) || status=$?
  [ -n "$dir" ] && rm -rf "$dir"
  case "$out" in
    *"Exec format error"*)
      echo "a 32-bit program that is not Wine: Exec format error"
      return 1
      ;;
  esac
  if [ $status -eq 0 ]; then
    echo "a 32-bit program that is not Wine runs"
  else
    echo "a 32-bit program that is not Wine fails otherwise: $(echo "$out" | head -n 1)"
  fi
}

# wine_i386_program PATH: writes a static i386 ELF program that exits with 0 (its ELF
# header, one loadable segment, then mov eax,1; xor ebx,ebx; int 0x80).
wine_i386_program() {
  {
    printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00'
    printf '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00'
    printf '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00'
    printf '\x00\x00\x00\x00'
    printf '\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08'
    printf '\x5d\x00\x00\x00\x5d\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00'
    printf '\xb8\x01\x00\x00\x00\x31\xdb\xcd\x80'
  } >"$1"
  chmod +x "$1"
}

wine_runs_32bit() {
  [ "${MASSPROP_RUN_32BIT:-}" = 1 ]
}

# What a 32-bit run that cannot run here prints (ctest reports such a run skipped).
wine_no_32bit_line() {
  echo "32-bit run skipped: ${MASSPROP_NO_32BIT_REASON:-32-bit programs do not run here}"
}

# Xvfb picks the display itself (-displayfd): it takes the first number whose socket no
# other X server holds, which two runs starting at once cannot both get, and writes it
# once it accepts connections.
wine_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local number
  number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  wine_xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$number" ] && break
    kill -0 "$wine_xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  export DISPLAY=":$(tr -d '\n' <"$number")"
  rm -f "$number"
  if [ "$DISPLAY" = : ]; then
    echo "wine-env: Xvfb did not start" >&2
    unset DISPLAY
    return 1
  fi
}

# Only while it runs: the number of an Xvfb that ended may be another process's by now.
wine_display_end() {
  [ -n "${wine_xvfb_pid:-}" ] && [[ " $(jobs -pr | tr '\n' ' ') " == *" $wine_xvfb_pid "* ]] &&
    kill "$wine_xvfb_pid" 2>/dev/null
  wine_xvfb_pid=
  return 0
}
