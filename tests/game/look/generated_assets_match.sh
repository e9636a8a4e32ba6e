#!/usr/bin/env bash
# Runs each generator in its --check mode against the committed assets: each names the files that
# differ from what its code makes. Usage: generated_assets_match.sh ASSETS GENERATOR...
set -uo pipefail
assets=$1
shift
status=0
for gen in "$@"; do
  "$gen" --check "$assets" || status=1
done
exit $status
