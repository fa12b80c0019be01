# The project's Wine environment, sourced by ./dev, tools/wine-run (the ctest emulator)
# and tools/demo/run-demo.sh, so that all three run Wine alike.
#
#   wine_environment   exports WINEPREFIX (default build/wineprefix), WINEDEBUG and
#                      WINEDLLOVERRIDES, each unless already set
#   wine_display       starts an Xvfb display of its own when DISPLAY is unset
#   wine_display_end   stops that Xvfb again, if it started one

wine_env_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

wine_environment() {
  export WINEPREFIX=${WINEPREFIX:-$wine_env_top/build/wineprefix}
  export WINEDEBUG=${WINEDEBUG:--all}
  # No Mono or Gecko install prompts: nothing here needs them.
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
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
