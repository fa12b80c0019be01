#!/bin/sh
# Checks that a built massprop.dll or massprop64.dll holds no function of ours it never
# calls: every global function of each unit the link took from the archives of the
# library's parts (as the link map lists them) is called from another unit the DLL
# holds. The parts' other callers (the tools, the tests, the benchmarks) take from them
# what the DLL does not: FindSubstring, a unit of its own, must stay out of it.
# Usage: check_dll_functions.sh NM MAP OBJECTS ARCHIVE...
#   OBJECTS: the DLL's own units, as CMake's list of them (";" between them)
set -eu
nm=$1
map=$2
objects=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

: >"$work/defined"
: >"$work/called"
units=0
for archive in "$@"; do
  name=$(basename "$archive")
  # The archive's units the link took: "NAME(UNIT)" lines of the map's first section.
  sed -n '/^Archive member included/,/^Discarded input sections/p' "$map" |
    sed -n "s/^$name(\(.*\))\$/\1/p" | sort -u >"$work/units"
  # nm -A: "FILE:UNIT:VALUE TYPE SYMBOL" for an archive, "FILE:VALUE TYPE SYMBOL" for an
  # object; undefined symbols have no value.
  "$nm" -A "$archive" >"$work/archive"
  while read -r unit; do
    units=$((units + 1))
    grep -F "$archive:$unit:" "$work/archive" >"$work/unit" || true
    awk -v unit="$unit" '$(NF-1) == "T" {print $NF, unit}' "$work/unit" >>"$work/defined"
    awk '$(NF-1) == "U" {print $NF}' "$work/unit" >>"$work/called"
  done <"$work/units"
done
if [ "$units" -eq 0 ]; then
  echo "FAIL: $map lists no unit of $*" >&2
  exit 1
fi
for object in $(echo "$objects" | tr ';' ' '); do
  case $object in
    *.obj | *.o) "$nm" -A "$object" | awk '$(NF-1) == "U" {print $NF}' >>"$work/called" ;;
  esac
done
sort -u "$work/called" -o "$work/called"

status=0
while read -r symbol unit; do
  if ! grep -qxF "$symbol" "$work/called"; then
    echo "FAIL: $unit's $symbol is linked into the DLL, and nothing in it calls it" >&2
    status=1
  fi
done <"$work/defined"
if grep -q 'FindSubstring(' "$map"; then
  echo "FAIL: the DLL links FindSubstring, which nothing in it calls" >&2
  status=1
fi
[ $status -ne 0 ] || echo "$(wc -l <"$work/defined") functions of $units units, each called within the DLL"
exit $status
