#!/usr/bin/env bash
# Installs what is missing, builds Zenfa and runs every test: the normal build and a check of
# its Debian package, then the AddressSanitizer + UndefinedBehaviorSanitizer build of the
# same suite.
# Ends with one line: "N passed, N failed".
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh" || exit 1
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen
passed=0
failed=0

run_suite() {  # name, build dir, extra cmake args...
  local name="$1" dir="$2"
  shift 2
  echo "== $name build"
  if ! cmake -S "$here" -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1; then
    cat "$dir.configure.log"; failed=$((failed + 1)); return
  fi
  if ! cmake --build "$dir" -j "$jobs"; then
    failed=$((failed + 1)); return
  fi
  echo "== $name tests"
  local log="$dir/ctest.log"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 900) 2>&1 | tee "$log"
  # Count test cases, not executables: each GoogleTest executable prints its own totals.
  local p f
  p=$(cd "$dir" && for t in core_tests window_tests; do
        [ -x "$t" ] && ./"$t" --gtest_list_tests 2>/dev/null | grep -c '^  '; done | awk '{s+=$1} END {print s+0}')
  if grep -q "100% tests passed" "$log"; then
    passed=$((passed + ${p:-0}))
  else
    f=$(grep -h -E '^\[  FAILED  \] [0-9]+ test' "$dir"/Testing/Temporary/LastTest.log 2>/dev/null \
        | awk '{s+=$3} END {print s+0}')
    [ "${f:-0}" -eq 0 ] && f=1
    passed=$((passed + ${p:-0} - f))
    failed=$((failed + f))
  fi
}

mkdir -p "$here/build"
run_suite "normal" "$here/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The Debian package of that build: its files, and the installed program started from it.
echo "== package"
if [ -x "$here/build/test/zenfa" ] && "$here/scripts/check-package.sh" "$here/build/test"; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
fi
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite "sanitizer" "$here/build/asan" -DCMAKE_BUILD_TYPE=Debug -DZENFA_SANITIZE=ON -DZENFA_BENCH=OFF
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
