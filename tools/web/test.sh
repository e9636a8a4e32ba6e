#!/usr/bin/env bash
# Tests the web build (tools/web/build.sh first; the native build for the replay comparison):
#   1. the browser test: headless Chromium on the page (tools/web/browser-test.cjs), screenshots
#      and the page's console in build-web/test/;
#   2. every level replay played by the WebAssembly velmora-sim under Node and by the native one:
#      the same result on the same frame (tools/web/sim-replays.sh).
# playwright-core comes from the npm registry, pinned by tools/web/package-lock.json, installed
# once into the cache (VELMORA_WEB_CACHE, default ~/.cache/velmora-web); it drives Debian's
# chromium and downloads no browser of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${VELMORA_WEB_BUILD:-$root/build-web}
cache=${VELMORA_WEB_CACHE:-$HOME/.cache/velmora-web}
npmdir=$cache/npm
# playwright-core wants Node.js 20 or newer with its npm (Debian's own nodejs 18 and npm are older).
node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
if ! command -v npm >/dev/null || (( node_major < 20 )); then
  echo "web test: needs Node.js 20 or newer with npm (found node ${node_major}, npm $(command -v npm || echo none))." >&2
  echo "Install a Node.js 20 package that ships npm, then run tools/web/test.sh again." >&2
  exit 1
fi
if ! cmp -s "$root/tools/web/package-lock.json" "$npmdir/package-lock.json" || [[ ! -d $npmdir/node_modules/playwright-core ]]; then
  rm -rf "$npmdir" && mkdir -p "$npmdir"
  cp "$root/tools/web/package.json" "$root/tools/web/package-lock.json" "$npmdir/"
  (cd "$npmdir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
status=0
node "$root/tools/web/browser-test.cjs" "$out/bin" "$out/test" "$npmdir/node_modules" || status=1
"$root/tools/web/sim-replays.sh" "$root/build/bin/velmora-sim" "$out/bin/velmora-sim.js" || status=1
exit $status
