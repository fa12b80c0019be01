#!/bin/sh
# Checks that a built massprop.dll or massprop64.dll holds no function of ours it never
# calls: every global function of each unit the link took from the DLL's archive of
# parts (as the link map lists them) is called from another unit the DLL holds. The
# parts' other callers (the tools, the tests, the benchmarks) take from them what the
# DLL does not: FindSubstring, a unit of its own, must stay out of it.
# Usage: check_dll_functions.sh NM MAP ARCHIVE OBJECTS...   (the DLL's own units)
set -eu
nm=$1
map=$2
archive=$3
shift 3
name=$(basename "$archive")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The archive's units the link took: "NAME(UNIT)" lines of the map's first section.
sed -n '/^Archive member included/,/^Discarded input sections/p' "$map" |
  sed -n "s/^$name(\(.*\))\$/\1/p" | sort -u >"$work/units"
if [ ! -s "$work/units" ]; then
  echo "FAIL: $map lists no unit of $name" >&2
  exit 1
fi
# nm -A: "FILE:UNIT:VALUE TYPE SYMBOL" for an archive, "FILE:VALUE TYPE SYMBOL" for an
# object; undefined symbols have no value.
"$nm" -A "$archive" >"$work/archive"
: >"$work/defined"
: >"$work/called"
while read -r unit; do
  grep -F "$archive:$unit:" "$work/archive" >"$work/unit" || true
  awk -v unit="$unit" '$(NF-1) == "T" {print $NF, unit}' "$work/unit" >>"$work/defined"
  awk '$(NF-1) == "U" {print $NF}' "$work/unit" >>"$work/called"
done <"$work/units"
# The objects come as CMake's list of them, separated by ";", the resource among them.
for objects in "$@"; do
  for object in $(echo "$objects" | tr ';' ' '); do
    case $object in
      *.obj | *.o) "$nm" -A "$object" | awk '$(NF-1) == "U" {print $NF}' >>"$work/called" ;;
    esac
  done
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
[ $status -ne 0 ] || echo "$(wc -l <"$work/defined") functions of $(wc -l <"$work/units") units of $name, each called within the DLL"
exit $status
