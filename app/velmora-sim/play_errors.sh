#!/usr/bin/env bash
# velmora-sim play: a missing level and a bad replay line end with exit 2 and a clear message.
set -u
sim=$1
levels=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
expect() {  # expect NAME MESSAGE ARGS...
  local name=$1 message=$2
  shift 2
  "$sim" play "$@" >"$tmp/out" 2>"$tmp/err"
  local rc=$?
  if [ "$rc" -ne 2 ] || ! grep -qF -- "$message" "$tmp/err"; then
    echo "$name: exit $rc, stderr:"; cat "$tmp/err"; fail=1
  fi
  if grep -q '^result' "$tmp/out"; then echo "$name: printed a result"; fail=1; fi
}
printf 'wait 5\ngoto 0 8\n' >"$tmp/good.replay"
printf 'wait 5\njump 3\n' >"$tmp/bad.replay"
printf 'skill laser\n' >"$tmp/badskill.replay"
expect "missing level" 'no level "Level/Formal/no_such_level"' \
  --level no_such_level --replay "$tmp/good.replay" --extra-assets "$levels"
expect "bad line" "bad.replay:2: unknown command \"jump\"" \
  --level player_exit --replay "$tmp/bad.replay" --extra-assets "$levels"
expect "bad skill" 'badskill.replay:1: expected "skill gun|reducer|potion"' \
  --level player_exit --replay "$tmp/badskill.replay" --extra-assets "$levels"
expect "missing replay" "cannot read the replay" \
  --level player_exit --replay "$tmp/none.replay" --extra-assets "$levels"
exit $fail
