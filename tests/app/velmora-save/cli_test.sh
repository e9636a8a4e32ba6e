#!/usr/bin/env bash
# The save tool's command line: exit codes, error lines, and that a bad edit writes nothing.
#   cli_test.sh VELMORA_SAVE FIXTURES_DIR
set -uo pipefail
tool=$1 fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$tool" dump "$fixtures/full.bin" >"$work/out" || fail "dump exits non-zero"
cmp -s "$work/out" "$fixtures/full.dump" || fail "dump differs from the fixture's"

printf 'not a save file' >"$work/bad"
"$tool" dump "$work/bad" >"$work/out" 2>"$work/err"
[[ $? == 2 ]] || fail "an unreadable file must exit 2"
[[ $(wc -l <"$work/err") == 1 ]] || fail "one error line expected"
grep -q "^velmora-save: $work/bad: " "$work/err" || fail "error line: $(cat "$work/err")"
[[ ! -s "$work/out" ]] || fail "nothing on stdout for an unreadable file"

"$tool" dump "$work/missing" 2>"$work/err"
[[ $? == 2 ]] || fail "a missing file must exit 2"

cp "$fixtures/full.bin" "$work/save"
"$tool" set "$work/save" _moneyNumber=1 _nope=2 2>"$work/err"
[[ $? == 2 ]] || fail "a bad path must exit 2"
cmp -s "$work/save" "$fixtures/full.bin" || fail "a bad edit changed the file"
"$tool" set "$work/save" _moneyNumber=notanumber 2>"$work/err"
[[ $? == 2 ]] || fail "a bad value must exit 2"
cmp -s "$work/save" "$fixtures/full.bin" || fail "a bad value changed the file"

"$tool" set "$work/save" _moneyNumber=12 '_plotPackageArchiveInfoDic[1]._isCashing=true' || fail "set failed"
"$tool" dump "$work/save" >"$work/out"
grep -qx '_moneyNumber=12' "$work/out" || fail "set did not change the coins"
grep -qx '_plotPackageArchiveInfoDic\[1\]._isCashing=true' "$work/out" || fail "set did not change the pack"
[[ $(diff "$work/out" "$fixtures/full.dump" | grep -c '^>') == 2 ]] || fail "set changed more than the two values"
[[ ! -e "$work/save.tmp" ]] || fail "the temporary file was left behind"

"$tool" new "$work/fresh" || fail "new failed"
"$tool" dump "$work/fresh" >"$work/out" || fail "the new player's file does not read"
grep -qx '_loginDayNumber=1' "$work/out" || fail "a new player has counted one login day"
grep -qx '_isAudio=true' "$work/out" || fail "a new player has sound on"

# new never replaces what is there unless told to.
cp "$fixtures/full.bin" "$work/kept"
"$tool" new "$work/kept" 2>"$work/err"
[[ $? == 2 ]] || fail "new on an existing file must exit 2"
grep -q "^velmora-save: $work/kept: exists; give --force" "$work/err" || fail "new on an existing file: $(cat "$work/err")"
cmp -s "$work/kept" "$fixtures/full.bin" || fail "new replaced an existing save without --force"
"$tool" new "$work/kept" --force --money 7 || fail "new --force failed"
"$tool" dump "$work/kept" | grep -qx '_moneyNumber=7' || fail "new --force did not write the new player's save"

# What is not a regular file is refused at once (a named pipe would block a plain open).
mkfifo "$work/pipe"
mkdir "$work/folder"
for odd in "$work/pipe" "$work/folder" /dev/zero; do
  timeout 10 "$tool" dump "$odd" >/dev/null 2>"$work/err"
  rc=$?
  [[ $rc == 2 ]] || fail "dump $odd must exit 2, got $rc"
  grep -q "not a regular file" "$work/err" || fail "dump $odd: $(cat "$work/err")"
done
echo "ok"
