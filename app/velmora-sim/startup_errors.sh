#!/bin/bash
# Failures that must not pass for success: a missing --extra-assets folder, and a game scene or
# figure template of an extra folder that does not load. Each ends with an error naming the
# file on stderr and a non-zero exit, not with "ok" or "result timeout".
set -u
sim=$1
levels=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
expect() {  # expect NAME RC MESSAGE ARGS...
  local name=$1 code=$2 message=$3
  shift 3
  timeout 60 "$sim" "$@" >"$tmp/out" 2>"$tmp/err"
  local rc=$?
  if [ "$rc" -ne "$code" ] || ! grep -qF -- "$message" "$tmp/err"; then
    echo "$name: exit $rc (want $code), stderr:"; cat "$tmp/err"; fail=1
  fi
  if grep -q '^result\|^check-levels ok' "$tmp/out"; then echo "$name: reported success"; cat "$tmp/out"; fail=1; fi
}
printf 'wait 5\ngoto 0 8\n' >"$tmp/good.replay"
expect "check-levels, no folder" 2 "--extra-assets $tmp/none: no such folder" check-levels --extra-assets "$tmp/none"
expect "play, no folder" 2 "--extra-assets $tmp/none: no such folder" \
  play --level player_exit --replay "$tmp/good.replay" --extra-assets "$tmp/none"

for broken in Scene/Game Prefab/Character/Player; do
  extra="$tmp/$(basename "$broken")"
  mkdir -p "$extra/$(dirname "$broken")"
  cp -r "$levels"/. "$extra"/
  printf '[{"name":' >"$extra/$broken.json"
  expect "broken $broken" 1 "$extra/$broken.json" \
    play --level player_exit --replay "$tmp/good.replay" --extra-assets "$extra"
  grep -q '^play failed: the scene "Game" did not load' "$tmp/err" || { echo "broken $broken: no failure line"; fail=1; }
done
exit $fail
