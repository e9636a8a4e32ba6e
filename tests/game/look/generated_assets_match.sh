#!/usr/bin/env bash
# Runs each generator into a scratch folder and compares every file it writes with the committed
# one under the assets folder. Usage: generated_assets_match.sh ASSETS GENERATOR...
set -euo pipefail
assets=$1
shift
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for gen in "$@"; do "$gen" "$out" >/dev/null; done
count=0
stale=0
while IFS= read -r -d '' f; do
  rel=${f#"$out"/}
  count=$((count + 1))
  if ! cmp -s "$f" "$assets/$rel"; then
    echo "stale or missing: assets/$rel (rerun the generators and commit)"
    stale=$((stale + 1))
  fi
done < <(find "$out" -type f -print0)
echo "$count generated files, $stale differ"
[[ $count -gt 0 && $stale -eq 0 ]]
