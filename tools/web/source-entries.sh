#!/usr/bin/env bash
# Makes sure apt-get source works: when no deb-src entry is configured, adds one for each
# Debian mirror already configured for binary packages (same suites and components), as root.
set -euo pipefail
shopt -s nullglob
files=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
for f in "${files[@]}"; do
  [[ -f $f ]] || continue
  if grep -Eq '^[[:space:]]*deb-src[[:space:]]|^Types:.*deb-src' "$f"; then exit 0; fi
done
if [[ $(id -u) -ne 0 ]]; then
  echo "No deb-src entry is configured for apt-get source; as root, add one for your Debian mirror" >&2
  exit 1
fi
out=/etc/apt/sources.list.d/velmora-deb-src.sources
: >"$out.new"
for f in "${files[@]}"; do
  [[ -f $f ]] || continue
  case $f in
    *.sources)
      # deb822 stanzas: the ones of type deb become deb-src, the rest of the stanza kept.
      awk 'BEGIN { RS = ""; ORS = "\n\n" } /(^|\n)Types:[ \t]*deb([ \t]|\n|$)/ && /debian/ {
             sub(/(^|\n)Types:[ \t]*deb/, "&-src"); print }' "$f" >>"$out.new" ;;
    *)
      sed -n -E 's/^[[:space:]]*deb[[:space:]]+(.*debian.*)$/Types: deb-src\nURIs: \1/p' "$f" |
        awk '/^URIs:/ { n = split($0, w, /[ \t]+/); printf "URIs: %s\nSuites: %s\nComponents:", w[2], w[3];
               for (i = 4; i <= n; i++) printf " %s", w[i]; printf "\n\n"; next } { print }' >>"$out.new" ;;
  esac
done
if [[ ! -s $out.new ]]; then
  rm -f "$out.new"
  echo "No Debian mirror found in the apt sources to take source packages from" >&2
  exit 1
fi
mv "$out.new" "$out"
echo "Added $out; updating the package lists"
apt-get update -q
