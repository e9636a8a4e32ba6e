#!/usr/bin/env bash
# Plays every shipped level replay (tests/replays/TYPE/NAME.win|lose) with the native velmora-sim
# and with the WebAssembly one under Node, and holds both to the replay's expected result and
# to each other: the same result on the same frame. Prints one line per replay that differs and
# a summary; exits 1 if any does.
#   tools/web/sim-replays.sh [NATIVE_SIM] [WASM_SIM_JS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=${1:-$root/build/bin/velmora-sim}
wasm=${2:-${VELMORA_WEB_BUILD:-$root/build-web}/bin/velmora-sim.js}
jobs=${VELMORA_JOBS:-$(nproc)}
for f in "$native" "$wasm"; do
  [[ -f $f ]] || { echo "sim-replays: $f is missing (./test builds the native one, tools/web/build.sh the other)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One replay: TYPE/NAME.RESULT -> "TYPE NAME expected native-result native-frames wasm-result wasm-frames".
play() {
  local replay=$1 native=$2 wasm=$3 work=$4
  local type level expected n w
  type=$(basename "$(dirname "$replay")")
  level=$(basename "$replay"); expected=${level##*.}; level=${level%.*}
  n=$(mktemp -d -p "$work"); w=$(mktemp -d -p "$work")
  local a b
  a=$("$native" play --level "$level" --type "$type" --replay "$replay" --data-dir "$n" 2>/dev/null | sed -n 's/^result \([a-z]*\) frames \([0-9]*\)$/\1 \2/p')
  b=$(node "$wasm" play --level "$level" --type "$type" --replay "$replay" --data-dir "$w" 2>/dev/null | sed -n 's/^result \([a-z]*\) frames \([0-9]*\)$/\1 \2/p')
  echo "$type $level $expected ${a:-none -} ${b:-none -}"
}
export -f play
find "$root/tests/replays" -mindepth 2 -maxdepth 2 \( -name '*.win' -o -name '*.lose' \) | sort |
  xargs -P "$jobs" -I{} bash -c 'play "$@"' _ {} "$native" "$wasm" "$work" | sort >"$work/results"

total=0 bad=0
while read -r type level expected nr nf wr wf; do
  total=$((total + 1))
  if [[ $nr != "$expected" || $wr != "$expected" || $nf != "$wf" ]]; then
    bad=$((bad + 1))
    echo "DIFFERS $type/$level.$expected: native $nr frames $nf, wasm $wr frames $wf"
  fi
done <"$work/results"
echo "sim-replays: $((total - bad)) passed, $bad failed"
[[ $total -gt 0 && $bad -eq 0 ]]
