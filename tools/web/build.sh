#!/usr/bin/env bash
# Builds the web version into build-web/ (or $VELMORA_WEB_BUILD):
#   velmora.html, velmora.js, velmora.wasm, velmora.data   the game in a page (tools/web/serve.sh)
#   velmora-sim.js, velmora-sim.wasm                        the simulator under Node
# Installs what it needs as ./play does (Debian packages, deb-src for apt-get source), builds the
# libraries once into the cache (VELMORA_WEB_CACHE, default ~/.cache/velmora-web), then the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${VELMORA_WEB_BUILD:-$root/build-web}
cache=${VELMORA_WEB_CACHE:-$HOME/.cache/velmora-web}
export VELMORA_WEB_CACHE=$cache
jobs=${VELMORA_JOBS:-$(nproc)}
# emcc's own JavaScript tools (acorn, terser) come from Debian's node packages.
export NODE_PATH=/usr/share/nodejs

"$root/tools/ensure-packages.sh"
"$root/tools/ensure-packages.sh" "$root/tools/web/debian-packages.txt"
"$root/tools/web/source-entries.sh"
"$root/tools/web/deps.sh"

mapfile -t fonts < <("$root/tools/web/fonts.sh" "$root/assets" "$cache/fonts")
fontlist=$(IFS=';'; echo "${fonts[*]}")
if [[ ! -f $out/build.ninja ]]; then
  emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELMORA_WEB_PREFIX="$cache/prefix" -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF \
    "-DVELMORA_WEB_FONTS=$fontlist"
else
  cmake "$out" "-DVELMORA_WEB_FONTS=$fontlist" >/dev/null
fi
cmake --build "$out" --parallel "$jobs" --target velmora velmora-sim
cp "$root/tools/web/velmora.html" "$out/bin/velmora.html"

cd "$out/bin"
for f in velmora.wasm velmora.js velmora.data velmora-sim.wasm; do
  printf '%-18s %8d KB  %8d KB gzipped\n' "$f" $(( $(stat -c %s "$f") / 1024 )) $(( $(gzip -9c "$f" | wc -c) / 1024 ))
done
echo "web build: $out/bin (serve it with tools/web/serve.sh)"
