#!/usr/bin/env bash
# Installs the Debian packages of a list (default tools/debian-packages.txt) that are missing.
# As root it runs apt-get; otherwise it prints the exact command and fails.
set -euo pipefail
list=${1:-"$(dirname "$0")/debian-packages.txt"}
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$list" | grep -v '^$')
missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
echo "Missing Debian packages: ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "Install them with:"
  echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}"
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
