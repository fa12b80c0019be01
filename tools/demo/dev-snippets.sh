# The `demo` and `bench` parts of ./dev, as shell functions to paste into it. They use
# dev's own ensure_packages, build and wine_session, and its $top.

# ./dev demo: massprop.dll answering the sample host under Wine, as a table; leaves
# nothing running (run-demo.sh waits for the wineserver to end and stops its Xvfb).
# Builds only what the demo runs (the DLL, massprop-query, the sample host, the driver),
# not the test programs, so that a fresh clone shows it in a minute or two.
demo() {
  ensure_packages
  cmake --preset win32 >/dev/null
  cmake --build --preset win32 -j "$jobs" --target massprop-demo
  "$top/tools/demo/run-demo.sh" "$top/build/win32"
}

# ./dev bench: the native benchmarks, then the end-to-end ones under Wine (the DLL against
# the sample host, beside floors measured in the same run). Arguments go to the native
# benchmarks; MASSPROP_WINE_BENCH_ARGS ("ROUNDS SECONDS_PER_ROUND") to the Wine ones.
bench() {
  ensure_packages
  build bench
  local b
  for b in "$top"/build/bench/bench/*_bench; do
    if [ -x "$b" ]; then "$b" "$@"; fi
  done
  build win32
  wine_session
  for b in "$top"/build/win32/*_bench.exe; do
    # shellcheck disable=SC2086  # two words on purpose
    if [ -e "$b" ]; then wine "$b" ${MASSPROP_WINE_BENCH_ARGS:-}; fi
  done
}

# In the case statement:
#   bench) bench "$@" ;;
#   demo)  demo ;;
