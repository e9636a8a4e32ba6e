#!/bin/bash
# A named pipe or a folder where the save file belongs: the boot neither waits on it nor fails;
# the player starts anew and the odd thing is kept aside as CharacterData.unreadable.
set -u
sim=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
for kind in pipe folder; do
  dir="$tmp/$kind"
  mkdir -p "$dir"
  if [ "$kind" = pipe ]; then mkfifo "$dir/CharacterData"; else mkdir "$dir/CharacterData"; fi
  timeout 60 "$sim" boot --data-dir "$dir" >"$tmp/out" 2>"$tmp/err"
  rc=$?
  if [ "$rc" -ne 0 ] || ! grep -q '^boot ok' "$tmp/out"; then
    echo "$kind: exit $rc"; cat "$tmp/out" "$tmp/err"; fail=1; continue
  fi
  grep -q 'not a regular file\|Is a directory' "$tmp/err" || { echo "$kind: no error line"; cat "$tmp/err"; fail=1; }
  [ -f "$dir/CharacterData" ] && [ -s "$dir/CharacterData" ] || { echo "$kind: no new save"; fail=1; }
  if [ "$kind" = pipe ]; then test -p "$dir/CharacterData.unreadable"; else test -d "$dir/CharacterData.unreadable"; fi \
    || { echo "$kind: not kept aside"; ls -l "$dir"; fail=1; }
done
exit $fail
