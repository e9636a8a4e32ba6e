#!/usr/bin/env bash
# Plays a level by hand in the real window under Xvfb, with the mouse driven by xdotool from a
# steps file, and keeps the run as a replay through the window's F5 recording (docs/replays.md).
#
#   tools/record-replay.sh [-t TYPE] [-d DATA_DIR] [-x EXTRA_ASSETS] NAME STEPS
#
# STEPS holds one xdotool command or sleep per line; "$wid" is the game's window. The first F5
# in it starts the recording (the level is rebuilt as velmora-sim play builds it), the level's end
# or a second F5 writes DATA_DIR/replays/NAME-<n>.replay, whose path is printed; the script then
# plays it back with velmora-sim and prints the result. Needs xvfb-run and xdotool
# (apt-get install xvfb xdotool). Example: tools/record-replay.sh Level34 tools/recordings/Level34.steps
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
type=Normal
data=
extra=()
usage() { sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
while [[ $# -gt 0 ]]; do
  case "$1" in
    -t) [[ $# -ge 2 ]] || usage; type=$2; shift 2 ;;
    -d) [[ $# -ge 2 ]] || usage; data=$2; shift 2 ;;
    -x) [[ $# -ge 2 ]] || usage; extra=(--extra-assets "$2"); shift 2 ;;
    -*) usage ;;
    *) break ;;
  esac
done
[[ $# -eq 2 ]] || usage
name=$1
steps=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "record-replay: $tool is missing (apt-get install xvfb xdotool)" >&2; exit 2; }
done
[[ -n "$data" ]] || data=$(mktemp -d)
mkdir -p "$data"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# Inside the virtual display: start the game on the level, find its window, run the steps.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$1" --data-dir "$2" --level "$3" --type "$4" "${@:7}" >"$6" 2>/dev/null &
  game=$!
  for i in $(seq 1 100); do
    wid=$(xdotool search --name Velmora 2>/dev/null | head -1 || true)
    [[ -n "$wid" ]] && break
    sleep 0.2
  done
  [[ -n "$wid" ]] || { echo "record-replay: no game window" >&2; kill "$game"; exit 1; }
  sleep 4  # the boot and the main menu
  while IFS= read -r line; do
    [[ -z "$line" || "$line" == \#* ]] && continue
    eval "$line"
  done <"$5"
  sleep 2
  kill "$game"
  wait "$game" 2>/dev/null || true
' _ "$root/build/bin/velmora" "$data" "$name" "$type" "$steps" "$out" "${extra[@]}"
cat "$out"
file=$(sed -n 's/^replay [a-z]* after [0-9]* frames: //p' "$out" | tail -1)
[[ -n "$file" ]] || { echo "record-replay: no replay was written" >&2; exit 1; }
"$root/build/bin/velmora-sim" play --level "$name" --type "$type" --replay "$file" "${extra[@]}" 2>/dev/null | tail -1
