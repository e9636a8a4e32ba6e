#!/usr/bin/env bash
# Live round trip against the .NET BinaryFormatter (mono):
#   binaryformatter_roundtrip.sh VELMORA_SAVE MONO REFERENCE_EXE CASE
# CASE is new, full or defaults (records the reference program builds) or tool-new.
# For each, both directions must give the same values:
#   BinaryFormatter writes -> our reader dumps what BinaryFormatter reads back;
#   our writer writes (after edits) -> BinaryFormatter reads what our reader reads;
#   BinaryFormatter rewrites our file -> our reader still reads the same.
set -euo pipefail
tool=$1 mono=$2 ref=$3 case=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

same() {  # same DESCRIPTION FILE_A FILE_B
  if ! diff -u "$2" "$3" >"$work/diff"; then
    echo "FAIL: $1"
    head -40 "$work/diff"
    exit 1
  fi
  echo "ok: $1"
}

if [[ $case == tool-new ]]; then
  "$tool" new save.bin --money 100
else
  "$mono" "$ref" "$case" save.bin
  "$tool" dump save.bin >ours.txt
  "$mono" "$ref" dump save.bin >theirs.txt
  same "$case: BinaryFormatter's file read by our reader" ours.txt theirs.txt
  # Our writer: edits that touch plain values, sub-records, lists and the dictionary.
  "$tool" set save.bin _moneyNumber=4321 _itemData._gunNum=3 _taskUidList.count=3 '_taskUidList[2]=99' \
    '_plotPackageArchiveInfoDic[6]._curLevelIndex=5' '_skillArchiveInfoList.count=2' '_skillArchiveInfoList[1]._coolDown=2.5' \
    '_signInData._signInState.count=3' '_signInData._signInState[2]=2'
fi
"$tool" dump save.bin >ours.txt
"$mono" "$ref" dump save.bin >theirs.txt
same "$case: our file read by BinaryFormatter" ours.txt theirs.txt
"$mono" "$ref" copy save.bin again.bin
"$tool" dump again.bin >again.txt
same "$case: our file rewritten by BinaryFormatter" ours.txt again.txt
if [[ $case == defaults ]]; then
  "$mono" "$ref" shared save.bin && echo "ok: defaults: a list shared by two members stays one object"
fi
