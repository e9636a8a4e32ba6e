#!/usr/bin/env bash
# Each session here plays a new player's age gate (the desktop SDK's settings name the country
# in the file's name) to the main menu; a second start on the same save shows no gate.
#   run.sh VELMORA_SIM
set -u
sim=$1
here=$(cd "$(dirname "$0")" && pwd)
status=0
for script in "$here"/*.session; do
  country=$(basename "$script" .session)
  dir=$(mktemp -d)
  printf '{"country_code": "%s", "login_age_limit": "16", "show_age_popup": true}\n' "$country" > "$dir/sdk-settings.json"
  if ! out=$("$sim" session --replay "$script" --sdk desktop --data-dir "$dir" 2>&1) || [[ "$out" != *"session ok"* ]]; then
    echo "FAIL $country session:"; echo "$out" | grep -v '^\[' | tail -5; status=1
  elif ! again=$("$sim" boot --sdk desktop --data-dir "$dir" 2>/dev/null) || [[ "$again" == *AgeVerification* ]]; then
    echo "FAIL $country second start:"; echo "$again" | tail -3; status=1
  else
    echo "ok $country: ${out##*$'\n'}; second start: ${again##*$'\n'}"
  fi
  rm -rf "$dir"
done
exit $status
