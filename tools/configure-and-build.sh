#!/usr/bin/env bash
# Shared set-up of ./play and ./test: packages, configure (once) and an incremental build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-release}
"$root/tools/ensure-packages.sh"
cd "$root"
builddir=$(case "$preset" in release) echo build;; *) echo "build-$preset";; esac)
if [[ ! -f "$builddir/build.ninja" ]]; then
  cmake --preset "$preset"
fi
jobs=${VELMORA_JOBS:-$(nproc)}
cmake --build "$builddir" --parallel "$jobs"
