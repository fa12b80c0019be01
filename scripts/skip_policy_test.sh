#!/usr/bin/env bash
# skip_policy_test.sh GTEST_PROGRAM: a skip only where the machine cannot run the test.
#   - scripts/wine-env.sh tells a kernel that runs no 32-bit programs (a skip) from a 32-bit
#     Wine that is missing or broken where the kernel runs them (a failure), by stand-ins
#     for the loader and for the 32-bit probe, so that both kinds of machine are tried
#     on either;
#   - scripts/check-skips lets under CI only the 32-bit skips of such a machine pass, and
#     scripts/run-summary counts them;
#   - testing/gtest_main.cc exits with 77 only when every selected test skipped.
set -uo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME STATUS PATTERN COMMAND...: COMMAND exits with STATUS and prints PATTERN (an
# extended regular expression over its stdout and stderr; empty: anything).
expect() {
  local name=$1 status=$2 pattern=$3 out got=0
  shift 3
  out=$("$@" 2>&1) || got=$?
  if [ "$got" -ne "$status" ] || { [ -n "$pattern" ] && ! grep -Eq -- "$pattern" <<<"$out"; }; then
    echo "FAILED: $name: exit $got (expected $status), printed:"
    sed 's/^/    /' <<<"$out"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

# Stand-ins. A loader that runs, one that fails as a broken wine32:i386 does, and an ELF
# file of no machine, which every kernel refuses with "Exec format error" as one without
# 32-bit emulation refuses an i386 program; a probe that runs.
printf '#!/bin/sh\necho wine-8.0\n' >"$work/loader-runs"
printf '#!/bin/sh\necho "wine: could not load kernel32.dll, status c0000135" >&2\nexit 1\n' \
  >"$work/loader-broken"
printf '#!/bin/sh\nexit 0\n' >"$work/probe-runs"
chmod +x "$work"/loader-* "$work/probe-runs"
(source "$top/scripts/wine-env.sh" && wine_i386_program "$work/probe32")
cp "$work/probe32" "$work/no-machine"
printf '\x00' | dd of="$work/no-machine" bs=1 seek=18 conv=notrunc 2>/dev/null

# find LOADER PROBE [RUN_32BIT]: wine_find_32bit as a fresh process runs it; prints what
# it decided.
find_32bit() {
  (
    unset MASSPROP_RUN_32BIT MASSPROP_32BIT_TRIED MASSPROP_NO_32BIT_REASON
    [ -n "${3:-}" ] && export MASSPROP_RUN_32BIT=$3
    source "$top/scripts/wine-env.sh"
    wine_loader32=$1 wine_probe32=$2
    wine_find_32bit || exit
    echo "MASSPROP_RUN_32BIT=$MASSPROP_RUN_32BIT ${MASSPROP_NO_32BIT_REASON:-}"
  )
}

expect "a loader that runs" 0 'MASSPROP_RUN_32BIT=1' \
  find_32bit "$work/loader-runs" "$work/no-machine"
expect "no 32-bit kernel: a skip, saying why" 0 \
  'MASSPROP_RUN_32BIT=0 this machine runs no 32-bit programs .*Exec format error' \
  find_32bit "$work/no-machine" "$work/no-machine"
expect "no 32-bit kernel and no wine32: a skip" 0 'MASSPROP_RUN_32BIT=0 this machine' \
  find_32bit "$work/none" "$work/no-machine"
expect "broken wine32 where 32-bit programs run: fails, saying why and how to mend it" 1 \
  'loader-broken does not run \(wine: could not load kernel32.dll.*must run.*apt-get install --reinstall -y wine32:i386' \
  find_32bit "$work/loader-broken" "$work/probe-runs"
expect "no wine32 where 32-bit programs run: fails" 1 \
  'is not installed, and this machine runs 32-bit programs.*install it with' \
  find_32bit "$work/none" "$work/probe-runs"
expect "MASSPROP_RUN_32BIT=1 on a 32-bit-less kernel: fails" 1 'MASSPROP_RUN_32BIT=1, but' \
  find_32bit "$work/no-machine" "$work/no-machine" 1
expect "MASSPROP_RUN_32BIT=0 with a broken wine32: the explicit skip" 0 \
  'MASSPROP_RUN_32BIT=0 MASSPROP_RUN_32BIT=0 is set' \
  find_32bit "$work/loader-broken" "$work/probe-runs" 0
# The probe itself: where the real 32-bit loader runs, so does the probe.
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
  expect "the i386 probe runs where the 32-bit loader does" 0 '' "$work/probe32"
fi

# check-skips over a run's JUnit file: one entry skipped by wine-run, one whose every
# test skipped, one that passed with a test skipped, one that passed whole.
cat >"$work/run.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<testsuite tests="4" failures="0" skipped="2">
  <testcase name="wine_thirty_two" status="notrun"><skipped message="SKIP_RETURN_CODE=77"/>
    <system-out>32-bit run skipped: this machine runs no 32-bit programs</system-out></testcase>
  <testcase name="node_whole" status="notrun"><skipped message="SKIP_RETURN_CODE=77"/>
    <system-out>[ RUN      ] N.Node
x.cc:9: Skipped
no node.exe: npm pack failed
[  SKIPPED ] N.Node (0 ms)
</system-out></testcase>
  <testcase name="partly" status="run"><system-out>[ RUN      ] P.A
[       OK ] P.A (0 ms)
[ RUN      ] P.B
y.cc:3: Skipped
no consumer.exe
[  SKIPPED ] P.B (0 ms)
[  PASSED  ] 1 test.
[  SKIPPED ] 1 test, listed below:
[  SKIPPED ] P.B
</system-out></testcase>
  <testcase name="whole" status="run"><system-out>[  PASSED  ] 3 tests.</system-out></testcase>
</testsuite>
XML
cat >"$work/thirty-two.xml" <<'XML'
<testsuite><testcase name="wine_thirty_two" status="notrun"><skipped message=""/>
<system-out>32-bit run skipped: MASSPROP_RUN_32BIT=0 is set</system-out></testcase></testsuite>
XML
skips() { env -u CI -u MASSPROP_RUN_32BIT "$@"; }
expect "outside CI every skip is listed with its reason" 0 \
  'node_whole skipped: N.Node: no node.exe: npm pack failed' \
  skips "$top/scripts/check-skips" run "$work/run.xml"
expect "a test skipped inside a passing entry is listed" 0 \
  'partly passed, with tests skipped: P.B: no consumer.exe' \
  skips "$top/scripts/check-skips" run "$work/run.xml"
expect "under CI a skip for another reason fails, naming it" 1 'refused.*node_whole, partly$' \
  skips CI=true MASSPROP_RUN_32BIT=0 "$top/scripts/check-skips" run "$work/run.xml"
expect "under CI the 32-bit skips of a machine without 32-bit programs pass" 0 \
  'wine_thirty_two skipped: 32-bit run skipped' \
  skips CI=true MASSPROP_RUN_32BIT=0 "$top/scripts/check-skips" run "$work/thirty-two.xml"
expect "under CI a 32-bit skip where 32-bit programs run fails" 1 \
  'wine_thirty_two \(a 32-bit skip, but 32-bit programs run here\)' \
  skips CI=true MASSPROP_RUN_32BIT=1 "$top/scripts/check-skips" run "$work/thirty-two.xml"
expect "a missing JUnit file is an error" 2 'cannot read' \
  "$top/scripts/check-skips" run "$work/none.xml"

# The end of ./dev test counts each run's entries from the same files, and names a failure.
cat >"$work/failed.xml" <<'XML'
<testsuite time="7"><testcase name="slow" status="run" time="6.5"/>
<testcase name="broken" status="fail" time="0.5"><failure message="Failed"/></testcase></testsuite>
XML
expect "the summary counts each run's entries and skips" 0 \
  '^  run: 4 entries, 2 passed, 2 skipped, 0 s$' \
  skips "$top/scripts/run-summary" run="$work/run.xml"
expect "the summary names a failed entry" 1 \
  '^  other: 2 entries, 1 passed, 1 failed \(broken\), 7 s$' \
  skips "$top/scripts/run-summary" run="$work/run.xml" other="$work/failed.xml"
expect "the summary's slowest entries, of all runs" 1 '^ +6\.5 s  slow \(other\)$' \
  skips "$top/scripts/run-summary" --slowest 1 run="$work/run.xml" other="$work/failed.xml"

# The GoogleTest main: 77 only when all selected tests skipped and none failed.
for filter_status in Outcome.Passes=0 Outcome.Skips=77 Outcome.Skips:Outcome.Passes=0 \
                     Outcome.Skips:Outcome.Fails=1 Outcome.FailsThenSkips=1 None.Matches=1; do
  expect "gtest main, filter ${filter_status%=*}" "${filter_status#*=}" '' \
    "$program" --gtest_filter="${filter_status%=*}"
done

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
