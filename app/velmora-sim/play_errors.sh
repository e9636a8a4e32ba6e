#!/usr/bin/env bash
# velmora-sim play: a missing level, a bad replay line and a replay that is no regular file (or
# far too large) end with exit 2 and a clear message, at once; a replay with a byte-order mark plays.
set -u
sim=$1
levels=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
expect() {  # expect NAME MESSAGE ARGS...
  local name=$1 message=$2
  shift 2
  timeout 60 "$sim" play "$@" >"$tmp/out" 2>"$tmp/err"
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
mkfifo "$tmp/pipe.replay"
mkdir "$tmp/folder.replay"
truncate -s 5M "$tmp/huge.replay"
expect "named pipe" "pipe.replay: not a regular file (a named pipe)" \
  --level player_exit --replay "$tmp/pipe.replay" --extra-assets "$levels"
expect "directory" "folder.replay: not a regular file (a directory)" \
  --level player_exit --replay "$tmp/folder.replay" --extra-assets "$levels"
expect "device" "/dev/zero: not a regular file (a character device)" \
  --level player_exit --replay /dev/zero --extra-assets "$levels"
expect "too large" "huge.replay: too large" \
  --level player_exit --replay "$tmp/huge.replay" --extra-assets "$levels"

printf '\xef\xbb\xbfwait 5\ngoto 0 8\n' >"$tmp/bom.replay"
timeout 60 "$sim" play --level player_exit --replay "$tmp/bom.replay" --extra-assets "$levels" >"$tmp/out" 2>"$tmp/err"
rc=$?
if [ "$rc" -ne 0 ] || ! grep -q '^result win' "$tmp/out"; then
  echo "byte-order mark: exit $rc, stderr:"; cat "$tmp/err"; fail=1
fi
exit $fail
