#!/usr/bin/env bash
# Serves the web build on http://127.0.0.1:PORT/velmora.html (default port 8080) until Ctrl-C.
#   tools/web/serve.sh [PORT]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${VELMORA_WEB_BUILD:-$root/build-web}/bin
port=${1:-8080}
[[ -f $dir/velmora.html ]] || { echo "serve: no web build in $dir (run tools/web/build.sh)" >&2; exit 1; }
echo "Velmora: http://127.0.0.1:$port/velmora.html"
cd "$dir"
exec python3 -m http.server "$port" --bind 127.0.0.1
