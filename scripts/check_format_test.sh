#!/usr/bin/env bash
# check_format_test.sh: scripts/check-format holds every folder of the project's C and C++
# code to .clang-format. In a tree of its own it must name a file that differs from the
# style in each folder where this tree keeps code (found here from the files, not from
# the tool's list, so that a folder dropped from that list is caught), leave the build
# tree alone, and pass once --fix has formatted them.
set -uo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Every folder below the top that holds a C or C++ file, the build trees and hidden
# folders aside.
mapfile -t folders < <(cd "$top" &&
  find . -mindepth 1 \( -name 'build*' -o -name '.*' \) -prune -o -type f -path './*/*' \
    \( -name '*.cc' -o -name '*.h' -o -name '*.c' \) -print | sed 's|^\./||; s|/[^/]*$||' |
  LC_ALL=C sort -u)
[ ${#folders[@]} -gt 5 ] || fail "found only ${#folders[@]} folders of code: ${folders[*]}"

mkdir -p "$work/scripts" "$work/build/native"
cp "$top/scripts/check-format" "$work/scripts/"
cp "$top/.clang-format" "$work/"
unformatted='int  probe( ){return 1;}'
for folder in "${folders[@]}"; do
  mkdir -p "$work/$folder"
  echo "$unformatted" >"$work/$folder/format_probe.cc"
done
echo "$unformatted" >"$work/build/native/generated.cc"

status=0
listed=$(bash "$work/scripts/check-format" 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "an unformatted tree: exit $status, not 1"
for folder in "${folders[@]}"; do
  grep -qx "  $folder/format_probe.cc" <<<"$listed" || fail "$folder/format_probe.cc not named"
done
! grep -q 'generated\.cc' <<<"$listed" || fail "the build tree was checked"
grep -q 'format them with: ./dev format' <<<"$listed" || fail "no command that formats them"

status=0
bash "$work/scripts/check-format" --fix >/dev/null 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "--fix: exit $status"
status=0
out=$(bash "$work/scripts/check-format" 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "after --fix: exit $status: $out"

if [ "$failures" -ne 0 ]; then
  echo "check-format, in a tree with a file to format in each of: ${folders[*]}:"
  sed 's/^/    /' <<<"$listed"
  exit 1
fi
echo "ok: check-format names a file to format in each of ${#folders[@]} folders:" \
     "${folders[*]}"
