#!/usr/bin/env bash
# The page's fonts: the faces the engine reads (engine/text/Font.cpp), the Chinese/Japanese and
# Korean ones cut down with hb-subset to the characters the game's resources contain (plus
# ASCII, Latin-1 and the CJK punctuation), so the data package stays small. Prints the
# --preload-file arguments (FILE@PATH) for the link, one a line. Usage: fonts.sh ASSETS OUTDIR
set -euo pipefail
assets=$1
out=$2
mkdir -p "$out"
text=$out/characters.txt
# Every character of the resources' text, and the ranges any text may draw on.
python3 - "$assets" "$text" <<'PY'
import pathlib, sys
chars = set(chr(c) for c in range(0x20, 0x7f)) | set(chr(c) for c in range(0xa0, 0x100))
chars |= set(chr(c) for c in range(0x3000, 0x3040)) | set(chr(c) for c in range(0xff01, 0xff5f))
for p in sorted(pathlib.Path(sys.argv[1]).rglob("*.json")):
    chars |= set(p.read_text(encoding="utf-8"))
pathlib.Path(sys.argv[2]).write_text("".join(sorted(c for c in chars if c.isprintable())), encoding="utf-8")
PY
emit() { echo "$1@$2"; }
for face in dejavu/DejaVuSans.ttf noto/NotoSansArabic-Regular.ttf; do
  emit "/usr/share/fonts/truetype/$face" "/usr/share/fonts/truetype/$face"
done
for face in droid/DroidSansFallbackFull.ttf nanum/NanumGothic.ttf; do
  cut=$out/$(basename "$face")
  if [[ ! -f $cut || $cut -ot $text || $cut -ot /usr/share/fonts/truetype/$face ]]; then
    hb-subset "/usr/share/fonts/truetype/$face" --text-file="$text" --output-file="$cut.new"
    mv "$cut.new" "$cut"
  fi
  emit "$cut" "/usr/share/fonts/truetype/$face"
done
