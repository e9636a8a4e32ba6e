#!/usr/bin/env bash
# Renders levels in the real windowed game under Xvfb, two PNGs per level for reviewing them:
#   <out>/<TYPE>-<NAME>-menu.png  the level behind the main menu
#   <out>/<TYPE>-<NAME>-play.png  a few seconds into play (guards walking, nobody steering)
#
#   tools/screenshots.sh [-o DIR] [-t TYPE] [-s SECONDS] [-z WxH] [-x EXTRA_ASSETS] [--shapes] NAME...
#     -o DIR      output folder (default: screenshots/ in the current folder)
#     -z WxH      window size (default 540x960); another size is added to the file names
#                 (<TYPE>-<NAME>-play-444x960.png), so both sizes can share a folder
#     -t TYPE     level type for the names that follow: Normal (default), Space, ..., Small
#     -s SECONDS  how long into play the second picture is taken (default 3)
#     -x DIR      assets searched before the build's own (a level designer's assets/ folder)
#     --shapes    draw the collider shapes too (yellow triggers, cyan bodies, green static)
#   Types can change along the list: tools/screenshots.sh guide1 Level02 -t Mirror Mirror01
#
# The game binary is build/bin/velmora of this tree (VELMORA_BIN overrides it); build it first
# with ./test -R nothing. Each level runs with a fresh save in a temporary folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${VELMORA_BIN:-$root/build/bin/velmora}
out=screenshots
type=Normal
seconds=3
width=540
height=960
extra=()
shapes=()
names=()
types=()
usage() { sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
while [[ $# -gt 0 ]]; do
  case "$1" in
    -o) [[ $# -ge 2 ]] || usage; out=$2; shift 2 ;;
    -t) [[ $# -ge 2 ]] || usage; type=$2; shift 2 ;;
    -s) [[ $# -ge 2 && $2 =~ ^[0-9]+$ ]] || usage; seconds=$2; shift 2 ;;
    -z) [[ $# -ge 2 && $2 =~ ^([0-9]+)x([0-9]+)$ ]] || usage; width=${BASH_REMATCH[1]}; height=${BASH_REMATCH[2]}; shift 2 ;;
    -x) [[ $# -ge 2 ]] || usage; extra=(--extra-assets "$2"); shift 2 ;;
    --shapes) shapes=(--shapes); shift ;;
    -h|--help) usage ;;
    -*) echo "screenshots: unknown option $1" >&2; usage ;;
    *)
      # Names and types become file names: plain words only.
      if [[ ! $1 =~ ^[A-Za-z0-9_]+$ || ! $type =~ ^[A-Za-z]+$ ]]; then
        echo "screenshots: not a level name: $1" >&2; exit 2
      fi
      names+=("$1"); types+=("$type"); shift ;;
  esac
done
[[ ${#names[@]} -gt 0 ]] || usage
[[ -x $bin ]] || { echo "screenshots: no game binary at $bin (build with ./test -R nothing)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "screenshots: xvfb-run is missing (package xvfb)" >&2; exit 1; }
mkdir -p "$out"

# The boot reaches the main menu in about 2 s at 40 frames per second; the level is built then.
menu_frames=160
play_frames=$((menu_frames + seconds * 40))
failed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  t=${types[$i]}
  for shot in menu play; do
    data=$(mktemp -d)
    size=""
    [[ $width == 540 && $height == 960 ]] || size="-${width}x${height}"
    png="$out/$t-$name-$shot$size.png"
    args=(--data-dir "$data" --width "$width" --height "$height" --level "$name" --type "$t" "${extra[@]}" "${shapes[@]}")
    if [[ $shot == menu ]]; then args+=(--frames "$menu_frames"); else args+=(--play --frames "$play_frames"); fi
    if xvfb-run -a -s "-screen 0 1080x1920x24" "$bin" "${args[@]}" --screenshot "$png" >"$data/out.txt" 2>&1; then
      echo "$png"
    else
      echo "screenshots: $t $name ($shot) failed:" >&2
      grep -v '^$' "$data/out.txt" | tail -5 >&2
      failed=1
    fi
    rm -rf "$data"
  done
done
exit $failed
