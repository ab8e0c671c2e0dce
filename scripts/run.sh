#!/usr/bin/env bash
# Builds a release of Zenfa, puts it into its data folder and starts it there.
# The data folder (default ~/Zenfa, or the first argument) lives outside the build tree,
# so no rebuild or clean ever touches the invoices kept in it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
data="${1:-$HOME/Zenfa}"
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DZENFA_TESTS=OFF -DZENFA_BENCH=OFF >/dev/null
cmake --build "$here/build/release" --target zenfa
mkdir -p "$data"
install -m 755 "$here/build/release/zenfa" "$data/zenfa"
# A starter rates file, only where the user has none: user data is never overwritten.
if [ ! -e "$data/ALIQUOTE.TXT" ]; then
  printf '22\r\n10\r\n5\r\n4\r\n0\r\n' > "$data/ALIQUOTE.TXT"
fi
cd "$data"
exec ./zenfa
