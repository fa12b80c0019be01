#!/usr/bin/env bash
# Shows massprop.dll at work: massprop-demo.exe starts the sample host with the history
# of sample-session.txt, asks massprop-query.exe for every kind, prints the answers as a
# table and stops the host. Runs on an Xvfb display of its own when none is set, and
# leaves nothing running: no host, no Wine program, no wineserver, no Xvfb.
#
#   tools/demo/run-demo.sh [BUILD_DIR]     (default build/win32, the win32 preset's tree;
#                                           build/win64 runs the 64-bit programs)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$top/build/win32}" && pwd)
source "$top/scripts/wine-env.sh"
wine_environment

bits=
[ -e "$build/massprop64.dll" ] && bits=64
for f in massprop$bits.dll massprop-query$bits.exe sample-host$bits.exe massprop-demo.exe \
         sample-session.txt; do
  if [ ! -e "$build/$f" ]; then
    echo "demo: $build/$f is missing: build its preset's massprop-demo target first" >&2
    exit 1
  fi
done
if [ -z "$bits" ] && ! wine_runs_32bit; then
  echo "demo: $build holds 32-bit programs, and $MASSPROP_NO_32BIT_REASON;" \
       "build/win64 holds the 64-bit demo" >&2
  exit 1
fi

wine_display
trap wine_display_end EXIT

# A new prefix is set up once, quietly, before the demo's own output.
if [ ! -e "$WINEPREFIX/system.reg" ]; then
  echo "demo: setting up the Wine prefix $WINEPREFIX (once)" >&2
  mkdir -p "$WINEPREFIX"
  "${wine_command[@]}" wineboot -i >/dev/null 2>&1 || true
fi

status=0
"${wine_command[@]}" "$build/massprop-demo.exe" || status=$?

# The wineserver and Wine's own helper programs end by themselves a few seconds after
# the last program; waiting for that, rather than killing them, leaves any other Wine
# session of this prefix alone.
if ! timeout 20 wineserver -w; then
  echo "demo: the wineserver of $WINEPREFIX is still serving another Wine session" >&2
fi
exit "$status"
