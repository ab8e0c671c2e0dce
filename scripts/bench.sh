#!/usr/bin/env bash
# Builds the release benchmarks, makes a large data folder (100 000 invoices, 20 000 articles,
# 20 000 clients) and prints one table of every measure with its target.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
dir="$here/build/bench"
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENFA_TESTS=OFF >/dev/null
cmake --build "$dir" --target zenfa_bench zenfa_generate zenfa_startup_bench
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$dir/zenfa_generate" "$work/large" >/dev/null
mkdir -p "$work/empty"
printf '22\r\n10\r\n5\r\n4\r\n0\r\n' > "$work/empty/ALIQUOTE.TXT"
echo "running the benchmarks (a few minutes)..."
"$dir/zenfa_bench" --benchmark_format=json --benchmark_out="$work/core.json" >/dev/null
# Each folder in a process of its own, so that the peak memory is the large folder's alone.
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$dir/zenfa_startup_bench" "$work/empty" empty \
  --benchmark_format=json --benchmark_out="$work/startup_empty.json" >/dev/null
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$dir/zenfa_startup_bench" "$work/large" large \
  --benchmark_format=json --benchmark_out="$work/startup_large.json" >/dev/null
python3 "$here/bench/report.py" "$work/core.json" "$work/startup_empty.json" "$work/startup_large.json"
