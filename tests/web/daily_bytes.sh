#!/usr/bin/env bash
# The daily generator built for the browser (emscripten, run by node) makes the same level bytes as
# the desktop: tools/daily_bytes over every line of tests/daily/daily_bytes.txt ("DATE LAYOUT PACE
# HASH LENGTH", the desktop's own figures, which tests/daily checks too). The build is kept in
# BUILD_DIR/daily-bytes-web and made again only when the generator changes. Exits 77 (skipped)
# without em++ or node.
#   tests/web/daily_bytes.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src="$1"; build="$2"
command -v em++ >/dev/null && command -v node >/dev/null || { echo "daily_bytes: no em++ or node; skipped"; exit 77; }
out="$build/daily-bytes-web"
mkdir -p "$out/include"
js="$out/daily_bytes.js"
sources=("$src"/common/daily/*.cpp "$src/tools/daily_bytes.cpp")
stale=0
[ -f "$js" ] || stale=1
for f in "${sources[@]}" "$src"/common/daily/*.h; do [ "$f" -nt "$js" ] && stale=1; done
if [ "$stale" = 1 ]; then
  [ -d "$out/include/nlohmann" ] || cp -r /usr/include/nlohmann "$out/include/"
  NODE_PATH=/usr/share/nodejs em++ -std=c++20 -O2 -sSINGLE_FILE=1 -sENVIRONMENT=node -I"$src" -isystem "$out/include" \
    "${sources[@]}" -o "$js"
fi
expected="$src/tests/daily/daily_bytes.txt"
mapfile -t args < <(cut -d' ' -f1-3 "$expected" | tr ' ' '\n')
if diff <(node "$js" "${args[@]}") "$expected"; then
  echo "daily_bytes: the browser build makes the same bytes as the desktop for $(wc -l < "$expected") days"
else
  echo "daily_bytes: the browser build's level bytes differ from the desktop's (above)" >&2
  exit 1
fi
