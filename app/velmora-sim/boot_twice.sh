#!/bin/bash
# Two boots on one data folder: the second reads the save the first wrote, so it is still the
# first login day and the player is not reported as new a second time.
set -eu
sim=$1 save=$2 dir=$3
rm -rf "$dir"
mkdir -p "$dir"
"$sim" boot --sdk desktop --data-dir "$dir"
test -s "$dir/CharacterData" || { echo "no save after the first boot"; exit 1; }
"$sim" boot --sdk desktop --data-dir "$dir"
dump=$("$save" dump "$dir/CharacterData")
echo "$dump" | grep -E '^_loginDayNumber=' || true
echo "$dump" | grep -qx '_loginDayNumber=1' || { echo "login days not 1"; exit 1; }
new_users=$(grep -c '"type":"NewUser"' "$dir/sdk-events.jsonl" || true)
[ "$new_users" = 1 ] || { echo "new player reported $new_users times"; exit 1; }
rm -rf "$dir"
