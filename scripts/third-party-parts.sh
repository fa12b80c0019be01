#!/usr/bin/env bash
# Which third-party code each shipped binary carries, read from the linker's map of it
# (the archive members and start-up objects it took in), and whether
# THIRD-PARTY-NOTICES.txt names that part for that binary, no more and no less. The GCC
# run-time is listed but needs no notice; the system DLLs' import libraries hold no code
# of their own and are left out.
#
#   scripts/third-party-parts.sh NOTICES MAP...   (MAP: FILE.map, the map of FILE)
# Prints one line per binary; exit status 1 when the notices and the binaries disagree.
set -euo pipefail
notices=$1
shift

# parts MAP: the parts the map's binary holds, one a line.
parts() {
  {
    grep -oE '/[^ ()]+\.a\([^ )]+\)' "$1" | sed -E 's|.*/||' || true
    sed -n 's|^LOAD \(/.*\.o\)$|\1|p' "$1" | sed -E 's|.*/||'
  } | sort -u | while read -r item; do
    case $item in
      'libwinpthread.a('* | 'libpthread.a('*) echo winpthreads ;;
      'libstdc++.a(floating_from_chars.o)') echo fast_float; echo "GCC run-time" ;;
      'libstdc++.a('* | 'libgcc.a('* | 'libgcc_eh.a('* | crtbegin.o | crtend.o)
        echo "GCC run-time" ;;
      'libmingw32.a('* | 'libmingwex.a('* | 'libmsvcrt.a('* | 'libmoldname.a('* | crt2.o | \
        dllcrt2.o) echo "mingw-w64 run-time" ;;
      lib*.a'('*) ;;  # an import library of a system DLL
      *) echo "unknown: $item" ;;
    esac
  done | sort -u
}

# named PART: the binaries the notices' table names for PART ("  PART (N)  FILE...").
named() {
  sed -n "s/^  $1[^(]*([0-9]*) *//p" "$notices" | tr ' ' '\n' |
    grep -E '\.(dll|exe)$' || true
}

status=0
for map in "$@"; do
  binary=$(basename "$map" .map)
  held=$(parts "$map")
  echo "$binary: $(echo "$held" | paste -sd, | sed 's/,/, /g')"
  while read -r part; do
    case $part in
      "GCC run-time") ;;
      unknown:*)
        echo "  $binary holds code of no known part: ${part#unknown: }"
        status=1
        ;;
      *) named "$part" | grep -qx "$binary" ||
           { echo "  $notices does not name $part for $binary"; status=1; } ;;
    esac
  done <<<"$held"
  for part in "mingw-w64 run-time" fast_float winpthreads; do
    if named "$part" | grep -qx "$binary" && ! grep -qx "$part" <<<"$held"; then
      echo "  $notices names $part for $binary, which does not hold it"
      status=1
    fi
  done
done
exit $status
