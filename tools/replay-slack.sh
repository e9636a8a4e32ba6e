#!/usr/bin/env bash
# Checks how much timing slack a level replay has: plays it as written, then again with each
# waiting line after the first touch made SLACK frames shorter and SLACK frames longer, and
# prints the result of every run. Waiting lines are `wait N` and `hold 540 960 N` (the finger
# resting on the screen centre, where the Space replays press it: the level lies flat again). A
# timed crossing keeps its slack when its line gives the replay's own result both ways. Last,
# the replay is played starting 1, 2 and 3 frames later (a longer wait before the first touch):
# the game then runs its physics steps at other moments of the replay (40 frames a second against
# 50 steps), as a player's device would, and the result must not change.
#
#   tools/replay-slack.sh [-s FRAMES] [-x EXTRA_ASSETS] [-p] TYPE NAME.win|NAME.lose
#     -s FRAMES  the slack to try (default 40, one second at 40 frames a second)
#     -x DIR     assets searched before the build's own
#     -p         build the level as the progression does (velmora-sim play --progression)
#   Example: tools/replay-slack.sh Normal tests/replays/Normal/Level06.win
#
# Output: "line 4 wait 160: -40 win +40 win" per varied line, after "as written: win", and
# "later start: +1 win +2 win +3 win".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${VELMORA_SIM:-$root/build/bin/velmora-sim}
slack=40
extra=()
usage() { sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
while [[ $# -gt 0 ]]; do
  case "$1" in
    -s) [[ $# -ge 2 ]] || usage; slack=$2; shift 2 ;;
    -x) [[ $# -ge 2 ]] || usage; extra+=(--extra-assets "$2"); shift 2 ;;
    -p) extra+=(--progression); shift ;;
    -*) usage ;;
    *) break ;;
  esac
done
[[ $# -eq 2 ]] || usage
type=$1
replay=$2
level=$(basename "$replay")
level=${level%.*}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

result() {
  "$bin" play --level "$level" --type "$type" --replay "$1" "${extra[@]}" 2>/dev/null |
    sed -n 's/^result \([a-z]*\) .*/\1/p'
}

echo "as written: $(result "$replay")"
n=0
first=""     # the line of the wait before the first touch, if any
touched=""   # a command that touches has been read
while IFS= read -r line || [[ -n "$line" ]]; do
  n=$((n + 1))
  read -r -a words <<<"$line"
  [[ ${#words[@]} -eq 0 || ${words[0]} == \#* ]] && continue
  if [[ -z "$touched" ]]; then
    if [[ ${words[0]} == wait && -z "$first" ]]; then first=$n; continue; fi
    [[ ${words[0]} == wait || ${words[0]} == skill ]] && continue
    touched=1
    continue  # the first touch starts the level; it is not a wait
  fi
  count=""
  if [[ ${#words[@]} -eq 2 && ${words[0]} == wait ]]; then count=${words[1]}; fi
  if [[ ${#words[@]} -eq 4 && ${words[0]} == hold && ${words[1]} == 540 && ${words[2]} == 960 ]]; then
    count=${words[3]}
  fi
  [[ -n "$count" ]] || continue
  out="line $n $line:"
  for delta in "-$slack" "+$slack"; do
    changed=$((count + delta))
    ((changed < 0)) && changed=0
    words[${#words[@]}-1]=$changed
    awk -v n="$n" -v repl="${words[*]}" 'NR == n { print repl; next } { print }' "$replay" >"$tmp/replay"
    out="$out $delta $(result "$tmp/replay")"
  done
  echo "$out"
done <"$replay"
out="later start:"
for delta in 1 2 3; do
  if [[ -n "$first" ]]; then
    awk -v n="$first" -v d="$delta" 'NR == n { print "wait " ($2 + d); next } { print }' "$replay" >"$tmp/replay"
  else
    { echo "wait $delta"; cat "$replay"; } >"$tmp/replay"
  fi
  out="$out +$delta $(result "$tmp/replay")"
done
echo "$out"
