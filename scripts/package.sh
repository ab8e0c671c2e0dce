#!/usr/bin/env bash
# Builds the Debian package of Zenfa: build/package/zenfa_VERSION_ARCH.deb. Install it with
#   sudo apt install ./build/package/zenfa_*.deb
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/package"
"$here/scripts/install-deps.sh" package
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DZENFA_TESTS=OFF -DZENFA_BENCH=OFF >/dev/null
cmake --build "$build" --target zenfa
rm -f "$build"/zenfa_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/zenfa_*.deb
