#!/usr/bin/env bash
# velmora-sim session stops with its exit code and the line that failed: 2 for a bad line,
# 3 for a tap that cannot happen, 4 for a failed check, 0 with "session ok".
set -u
sim=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
check() {  # expected-exit expected-text script-lines...
  local want=$1 text=$2
  shift 2
  printf '%s\n' "$@" > "$dir/s.session"
  out=$("$sim" session --replay "$dir/s.session" 2>&1)
  code=$?
  if [ "$code" != "$want" ] || ! grep -qF -- "$text" <<< "$out"; then
    echo "FAIL: want exit $want and \"$text\", got exit $code:"
    echo "$out" | tail -3
    fail=1
  fi
}
check 0 "session ok frames" "wait-form Main" "expect form Main"
check 2 "s.session:2: unknown command \"fly\"" "wait 1" "fly 3"
check 3 "s.session:2: tap Main/Nothing: missing" "wait-form Main" "tap Main/Nothing"
check 4 "s.session:2: expect level 7: is 1" "wait-form Main" "expect level 7"
check 4 "s.session:1: wait-state Revive 200: still GameMain after 200 frames" "wait-state Revive 200"
[ "$fail" = 0 ] && echo "session errors ok"
exit $fail
