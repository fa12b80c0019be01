#!/usr/bin/env bash
# wine_run_test.sh: scripts/wine-run starts a program again only when Wine could not start
# it at all (start.exe's two lines, in any language, and status 1), says so, and
# leaves every other outcome as it was: a program that fails, prints more than those
# lines, or whose loader dies at its end, fails as it did. Wine is a stand-in here, a
# script that plays each outcome, so that the rule is tried without Wine.
set -uo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The stand-in for wine: each run counts itself in $work/runs, then plays the outcome that
# the line of $work/outcomes of its run's number names (the last line once they run out).
mkdir -p "$work/bin"
cat >"$work/bin/wine" <<'STANDIN'
#!/usr/bin/env bash
runs=$(($(cat "$WORK/runs" 2>/dev/null || echo 0) + 1))
echo "$runs" >"$WORK/runs"
outcome=$(sed -n "${runs}p" "$WORK/outcomes")
[ -n "$outcome" ] || outcome=$(tail -n 1 "$WORK/outcomes")
not_started() {
  printf 'Application could not be started, or no application associated with the specified file.\nShellExecuteEx failed: %s\r\n\n' "$1"
  exit 1
}
# What start.exe prints under LC_ALL=ja_JP.UTF-8, in code page 932.
not_started_932() {
  printf '\x83\x41\x83\x76\x83\x8a\x83\x50\x81\x5b\x83\x56\x83\x87\x83\x93\x82\xf0\x8a\x4a\x8e\x6e\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81\x42\nShellExecuteEx \x82\xaa\x8e\xb8\x94\x73: \x93\xe0\x95\x94\x83\x47\x83\x89\x81\x5b\x82\xc5\x82\xb7\x81\x42\r\n\n'
  exit 1
}
case "$outcome" in
  not-started) not_started "Internal error." ;;
  not-found) not_started "File not found." ;;
  not-started-932) not_started_932 ;;
  passes) echo "[  PASSED  ] 1 test. ($*)"; exit 0 ;;
  fails) echo "[  FAILED  ] 1 test."; exit 1 ;;
  fails-silently) exit 1 ;;
  prints-then-not-started) echo "[==========] Running 1 test"; not_started "Internal error." ;;
  crashes-at-exit) echo "[  PASSED  ] 1 test."; kill -SEGV $$ ;;
  skips) echo "32-bit run skipped"; exit 77 ;;
  waits) echo "$$" >"$WORK/waiting"; exec sleep 60 ;;
esac
STANDIN
chmod +x "$work/bin/wine"

# expect NAME OUTCOMES STATUS RUNS PATTERN: wine-run, with Wine playing OUTCOMES (one a
# run, space-separated), exits with STATUS after RUNS runs and prints PATTERN (an extended
# regular expression; empty: anything); "again" lines only when it started one again.
expect() {
  local name=$1 outcomes=$2 status=$3 runs=$4 pattern=$5 out got=0
  rm -f "$work/runs"
  tr ' ' '\n' <<<"$outcomes" >"$work/outcomes"
  out=$(PATH=$work/bin:$PATH WORK=$work DISPLAY=:standin MASSPROP_RUN_32BIT=1 \
        MASSPROP_32BIT_TRIED=1 WINEPREFIX=$work/prefix \
        "$top/scripts/wine-run" program.exe --an-argument 2>&1) || got=$?
  local ran
  ran=$(cat "$work/runs" 2>/dev/null || echo 0)
  local again
  again=$(grep -c '^wine-run: Wine could not start program.exe (.*starting it again' <<<"$out")
  if [ "$got" -ne "$status" ] || [ "$ran" -ne "$runs" ] || [ "$again" -ne $((runs - 1)) ] ||
     { [ -n "$pattern" ] && ! grep -Eq -- "$pattern" <<<"$out"; }; then
    echo "FAILED: $name: exit $got (expected $status), $ran runs (expected $runs), printed:"
    sed 's/^/    /' <<<"$out"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

expect "a program that passes runs once" "passes" 0 1 'PASSED.*program.exe --an-argument'
expect "Wine could not start it: started again, saying so" "not-started passes" 0 2 \
  'starting it again, attempt 2 of 3'
expect "Wine could not start it, three times: the run fails" "not-started" 1 3 \
  'could not start program.exe in 3 attempts'
expect "a program that fails is not started again" "fails passes" 1 1 'FAILED'
expect "a program that fails silently is not started again" "fails-silently passes" 1 1 ''
expect "a program that ran a line before the same lines is not started again" \
  "prints-then-not-started passes" 1 1 'Running 1 test'
expect "Wine could not start it, in Japanese: started again" "not-started-932 passes" 0 2 \
  'starting it again, attempt 2 of 3'
expect "a program that is not there fails each attempt" "not-found" 1 3 \
  'could not start program.exe in 3 attempts'
expect "a loader that dies at the program's end is not started again" \
  "crashes-at-exit passes" 139 1 'PASSED'
expect "a skip stays a skip" "skips passes" 77 1 'skipped'

# A signal that ends wine-run (a test ending a host it started) ends the program with it,
# and wine-run ends only once the program has.
rm -f "$work/runs" "$work/waiting"
echo waits >"$work/outcomes"
PATH=$work/bin:$PATH WORK=$work DISPLAY=:standin MASSPROP_RUN_32BIT=1 MASSPROP_32BIT_TRIED=1 \
  WINEPREFIX=$work/prefix "$top/scripts/wine-run" program.exe >/dev/null 2>&1 &
runner=$!
for _ in $(seq 100); do [ -s "$work/waiting" ] && break; sleep 0.05; done
program=$(cat "$work/waiting" 2>/dev/null)
kill -TERM "$runner"
got=0
timeout 10 tail --pid="$runner" -f /dev/null || got=timeout
wait "$runner" 2>/dev/null
status=$?
if [ -z "$program" ] || [ "$got" = timeout ] || kill -0 "$program" 2>/dev/null ||
   [ "$status" -ne 143 ]; then
  echo "FAILED: a TERM to wine-run: program ${program:-never started}, wine-run's status" \
       "$status$([ "$got" = timeout ] && echo ", still running after 10 s")$(
       [ -n "$program" ] && kill -0 "$program" 2>/dev/null && echo ", the program still running")"
  failures=$((failures + 1))
  [ -n "$program" ] && kill "$program" 2>/dev/null
else
  echo "ok: a TERM to wine-run ends the program, and wine-run after it"
fi

[ "$failures" -eq 0 ]
