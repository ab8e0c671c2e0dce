#!/usr/bin/env bash
# Builds the release benchmarks and prints every measure with its target: first the core
# rows (a large uniform data folder of 100 000 invoices, 20 000 articles and 20 000 clients),
# then the window rows (the real program started as a process under a virtual X server on
# folders of 10 000, 100 000 and 1 000 000 invoices, driven through its windows with a user's
# pause of 0.3 s before each input; ZENFA_BENCH_RUNS fresh processes per size, default 5), on
# realistic and on uniform folders, on every core and pinned to one (ZENFA_BENCH_CORE, default
# 0; ZENFA_BENCH_CONFIGS picks some of realistic,realistic-pinned,uniform,uniform-pinned). Ends
# with "every target met" or names each missed row with its figure and target.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
dir="$here/build/bench"
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENFA_TESTS=OFF >/dev/null
cmake --build "$dir" --target zenfa_bench zenfa_generate zenfa_startup_bench \
  zenfa_window_bench zenfa_empty_window zenfa_io_floor
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$dir/zenfa_generate" --uniform "$work/large" >/dev/null
mkdir -p "$work/empty"
printf '22\r\n10\r\n5\r\n4\r\n0\r\n' > "$work/empty/ALIQUOTE.TXT"
echo "running the benchmarks (a few minutes)..."
"$dir/zenfa_bench" --benchmark_format=json --benchmark_out="$work/core.json" >/dev/null
# Each folder in a process of its own, so that the peak memory is the large folder's alone.
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$dir/zenfa_startup_bench" "$work/empty" empty \
  --benchmark_format=json --benchmark_out="$work/startup_empty.json" >/dev/null
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$dir/zenfa_startup_bench" "$work/large" large \
  --benchmark_format=json --benchmark_out="$work/startup_large.json" >/dev/null
python3 "$here/bench/report.py" --missed-out "$work/core_missed.txt" \
  "$work/core.json" "$work/startup_empty.json" "$work/startup_large.json" || true
# The windows as a user sees them: a virtual X server of its own, whatever DISPLAY says.
env -u QT_QPA_PLATFORM xvfb-run -a -s '-screen 0 1280x1024x24' \
  python3 "$here/bench/window_runs.py" "$dir" "$work" --runs "${ZENFA_BENCH_RUNS:-5}" \
  --core "${ZENFA_BENCH_CORE:-0}" \
  --configs "${ZENFA_BENCH_CONFIGS:-realistic,realistic-pinned,uniform,uniform-pinned}" \
  --core-missed "$work/core_missed.txt"
