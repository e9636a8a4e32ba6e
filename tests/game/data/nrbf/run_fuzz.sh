#!/usr/bin/env bash
# Runs the reader's fuzz target for SECONDS, seeded with the save fixtures.
#   run_fuzz.sh FUZZER FIXTURES_DIR WORK_DIR SECONDS
set -euo pipefail
fuzzer=$1 fixtures=$2 work=$3 seconds=$4
mkdir -p "$work/corpus"
cp "$fixtures"/*.bin "$work/corpus/"
cd "$work"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 corpus
