#!/usr/bin/env bash
# A new player held at the age gate by the desktop SDK's settings: each country waits in
# AgeVerification with its form; a country without one (or a lower-case code) loads at once.
#   age_gate.sh VELMORA_SIM
set -u
sim=$1
status=0
check() {  # country, expected last line
  local dir
  dir=$(mktemp -d)
  printf '{"country_code": "%s", "login_age_limit": "16", "show_age_popup": true}\n' "$1" > "$dir/sdk-settings.json"
  local out
  out=$("$sim" boot --sdk desktop --data-dir "$dir" 2>/dev/null)
  local last=${out##*$'\n'}
  if [[ "$last" != "$2"* ]]; then
    echo "FAIL $1: expected \"$2\", got \"$last\""
    status=1
  else
    echo "ok $1: $last"
  fi
  rm -rf "$dir"
}
check DE "boot waits in AgeVerification with SelectAge3"
check US "boot waits in AgeVerification with SelectAge"
check GB "boot waits in AgeVerification with SelectAge"
check BR "boot waits in AgeVerification with SelectAge2"
check FR "boot waits in AgeVerification with SelectAge3"
check CAU "boot waits in AgeVerification with SelectAge4"
check XX "boot ok frames"
check de "boot ok frames"
exit $status
