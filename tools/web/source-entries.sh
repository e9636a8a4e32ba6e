#!/usr/bin/env bash
# Makes sure apt-get source works: when no deb-src entry is configured, adds one for each
# Debian mirror already configured for binary packages (same suites, components and options), as
# root. With --print it only prints the entries it would add (VELMORA_APT_DIR, default /etc/apt,
# names the folder it reads).
set -euo pipefail
shopt -s nullglob
apt_dir=${VELMORA_APT_DIR:-/etc/apt}
print=0
[[ ${1:-} == --print ]] && print=1
files=("$apt_dir/sources.list" "$apt_dir"/sources.list.d/*.list "$apt_dir"/sources.list.d/*.sources)
for f in "${files[@]}"; do
  [[ -f $f ]] || continue
  if grep -Eq '^[[:space:]]*deb-src[[:space:]]|^Types:.*deb-src' "$f"; then exit 0; fi
done
if [[ $print -eq 0 && $(id -u) -ne 0 ]]; then
  echo "No deb-src entry is configured for apt-get source; as root, add one for your Debian mirror" >&2
  exit 1
fi
# deb822 stanzas go to a .sources file, one-line entries (whose [options] stay as written) to a
# .list file.
out=$apt_dir/sources.list.d/velmora-deb-src
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
: >"$tmp/sources"
: >"$tmp/list"
for f in "${files[@]}"; do
  [[ -f $f ]] || continue
  case $f in
    *.sources)
      # The stanzas of type deb become deb-src, the rest of each stanza kept.
      awk 'BEGIN { RS = ""; ORS = "\n\n" } /(^|\n)Types:[ \t]*deb([ \t]|\n|$)/ && /debian/ {
             sub(/(^|\n)Types:[ \t]*deb/, "&-src"); print }' "$f" >>"$tmp/sources" ;;
    *)
      sed -n -E 's/^[[:space:]]*deb([[:space:]].*debian.*)$/deb-src\1/p' "$f" >>"$tmp/list" ;;
  esac
done
if [[ ! -s $tmp/sources && ! -s $tmp/list ]]; then
  echo "No Debian mirror found in the apt sources to take source packages from" >&2
  exit 1
fi
if [[ $print -eq 1 ]]; then
  cat "$tmp/sources" "$tmp/list"
  exit 0
fi
for kind in sources list; do
  [[ -s $tmp/$kind ]] || continue
  install -m644 "$tmp/$kind" "$out.$kind.new"
  mv "$out.$kind.new" "$out.$kind"
  echo "Added $out.$kind"
done
echo "Updating the package lists"
apt-get update -q
