#!/bin/bash
# Two boots on one data folder: the second reads the save the first wrote (still one login day).
set -eu
sim=$1 save=$2 dir=$3
rm -rf "$dir"
mkdir -p "$dir"
"$sim" boot --data-dir "$dir"
test -s "$dir/CharacterData" || { echo "no save after the first boot"; exit 1; }
"$sim" boot --data-dir "$dir"
dump=$("$save" dump "$dir/CharacterData")
echo "$dump" | grep -E '_loginDayNumber' 
echo "$dump" | grep -Eq '_loginDayNumber[^0-9-]*1([^0-9]|$)' || { echo "login days not 1"; exit 1; }
rm -rf "$dir"
