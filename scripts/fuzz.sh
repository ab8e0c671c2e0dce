#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60) on its
# committed corpus (fuzz/corpus/NAME), which grows with what the run finds.
#   ./scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
"$here/scripts/install-deps.sh"
dir="$here/build/fuzz"
CC=clang-14 CXX=clang++-14 cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZENFA_FUZZ=ON -DZENFA_GUI=OFF -DZENFA_TESTS=OFF -DZENFA_BENCH=OFF >/dev/null
cmake --build "$dir"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$here"/fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
for t in "${targets[@]}"; do
  corpus="$here/fuzz/corpus/${t#fuzz_}"
  mkdir -p "$corpus"
  echo "== $t for ${seconds}s"
  "$dir/$t" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 "$corpus" 2>&1 | tail -n 4
done
