#!/usr/bin/env bash
# tools/web/source-entries.sh --print on apt folders of each kind: the deb-src entries it would add.
# Usage: source_entries_test.sh SOURCE_ENTRIES_SH
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0 passed=0

# CASE NAME: the folder $work/NAME/ holds the apt files; expected output on stdin, then the exit code.
expect() {
  local name=$1 code=$2 want got rc
  want=$(cat)
  got=$(VELMORA_APT_DIR="$work/$name" bash "$script" --print 2>"$work/$name.err")
  rc=$?
  if [[ $rc -ne $code || "$got" != "$want" ]]; then
    failed=$((failed + 1))
    echo "FAIL $name: exit $rc (want $code)"
    diff <(echo "$want") <(echo "$got")
    cat "$work/$name.err"
  else
    passed=$((passed + 1))
  fi
}

mkdir -p "$work"/{deb822,oneline,present,none}/sources.list.d

cat >"$work/deb822/sources.list.d/debian.sources" <<'S'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: https://deb.example.org/node
Suites: nodistro
Components: main
S
expect deb822 0 <<'S'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
S

# One-line entries keep their [options] where they stand.
cat >"$work/oneline/sources.list" <<'S'
# the mirror
deb http://deb.debian.org/debian bookworm main contrib
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
deb https://deb.example.org/node nodistro main
S
expect oneline 0 <<'S'
deb-src http://deb.debian.org/debian bookworm main contrib
deb-src [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
S

# A deb-src entry anywhere: nothing to add.
printf 'deb http://deb.debian.org/debian bookworm main\n' >"$work/present/sources.list"
printf 'Types: deb deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\n' \
  >"$work/present/sources.list.d/debian.sources"
expect present 0 </dev/null

# No Debian mirror at all: an error.
printf 'deb https://deb.example.org/node nodistro main\n' >"$work/none/sources.list"
expect none 1 </dev/null

echo "source-entries: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
