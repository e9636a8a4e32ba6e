#!/usr/bin/env bash
# Runs a fuzz target for SECONDS on a fresh copy of its seed corpus.
#   run_fuzz.sh FUZZER SEEDS_DIR WORK_DIR SECONDS [MAX_LEN]
set -euo pipefail
fuzzer=$(realpath "$1") seeds=$2 work=$3 seconds=$4 max_len=${5:-16384}
rm -rf "$work/corpus"
mkdir -p "$work/corpus"
find "$seeds" -maxdepth 1 -type f -exec cp {} "$work/corpus/" \;
cd "$work"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
  -max_len="$max_len" -print_final_stats=1 corpus
