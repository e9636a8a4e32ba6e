#!/usr/bin/env bash
# The long random soak under AddressSanitizer and UndefinedBehaviorSanitizer: builds velmora-sim
# with the asan preset (build-asan/, configured once) and plays every level with random touches.
#   tools/soak-asan.sh [FRAMES] [SEED]      (defaults: 1000000 frames, seed 1)
# Any sanitizer report ends the run with a non-zero exit; the figures line of velmora-sim soak
# (heap after the warm-up and at the end) is printed either way.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
frames=${1:-1000000}
seed=${2:-1}
cd "$root"
if [[ ! -f build-asan/build.ninja ]]; then
  cmake --preset asan >/dev/null
fi
cmake --build build-asan --parallel "${VELMORA_JOBS:-6}" --target velmora-sim >/dev/null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
exec build-asan/bin/velmora-sim soak --frames "$frames" --seed "$seed"
