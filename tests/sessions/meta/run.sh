#!/usr/bin/env bash
# Plays each session here on a save of its own, with the desktop SDK (its stand-in ads play
# for a second), and checks the save afterwards. A session's header says how:
#   # save: --money N PATH=VALUE...   the save it starts from (velmora-save new, then set)
#   # after: PATH=VALUE...             lines the save's dump holds when the session is over
#   run.sh VELMORA_SIM VELMORA_SAVE [NAME...]   (NAME: only those sessions)
set -u
sim=$1
save=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
status=0
scripts=()
if [[ $# -gt 0 ]]; then for n in "$@"; do scripts+=("$here/$n.session"); done; else scripts=("$here"/*.session); fi
for script in "${scripts[@]}"; do
  name=$(basename "$script" .session)
  dir=$(mktemp -d)
  printf '{"ad_seconds": 1}\n' > "$dir/sdk-settings.json"
  read -r -a setup <<< "$(sed -n 's/^# save: *//p' "$script" | tr '\n' ' ')"
  money=0
  sets=()
  for ((i = 0; i < ${#setup[@]}; i++)); do
    if [[ ${setup[i]} == --money ]]; then money=${setup[i + 1]}; ((i++)); else sets+=("${setup[i]}"); fi
  done
  if ! "$save" new "$dir/CharacterData" --money "$money" >/dev/null ||
     { [[ ${#sets[@]} -gt 0 ]] && ! "$save" set "$dir/CharacterData" "${sets[@]}" >/dev/null; }; then
    echo "FAIL $name: the save could not be made"; status=1; rm -rf "$dir"; continue
  fi
  if ! out=$("$sim" session --replay "$script" --sdk desktop --data-dir "$dir" 2>&1) || [[ "$out" != *"session ok"* ]]; then
    echo "FAIL $name:"; echo "$out" | grep -v '^\[' | tail -5; status=1; rm -rf "$dir"; continue
  fi
  dump=$("$save" dump "$dir/CharacterData")
  missing=""
  for want in $(sed -n 's/^# after: *//p' "$script"); do
    grep -qxF -- "$want" <<< "$dump" || missing+=" $want (is: $(grep -F -- "${want%%=*}=" <<< "$dump" | head -1))"
  done
  if [[ -n $missing ]]; then
    echo "FAIL $name: the save lacks$missing"; status=1
  else
    echo "ok $name: ${out##*$'\n'}"
  fi
  rm -rf "$dir"
done
exit $status
