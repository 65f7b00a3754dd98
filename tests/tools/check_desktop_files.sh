#!/usr/bin/env bash
# The desktop integration files as the desktop's own tools read them: the desktop
# entry and the Dolphin service menu's actions, the AppStream metainfo (offline),
# the screenshots it names, and the icons rendered at 16, 32, 64 and 256 px.
# A missing tool skips its check; when every tool is missing the test is skipped.
# Usage: check_desktop_files.sh DATA_SOURCE_FOLDER METAINFO_FILE OUTPUT_FOLDER
set -euo pipefail
data=$1 metainfo=$2 out=$3
id=io.github.quelt.Quelt
checked=0 failed=0
fail() { echo "FAILED: $*"; failed=1; }
mkdir -p "$out"

if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$data/$id.desktop" || fail "desktop-file-validate $id.desktop"
  grep -qx 'Exec=quelt %F' "$data/$id.desktop" || fail "the desktop entry does not hand over its files"
  checked=1
else
  echo "skipped: desktop-file-validate is missing"
fi

# A renamer must not become the program that opens folders: they reach it
# through its actions and the file-manager entries.
if grep -q '^MimeType=' "$data/$id.desktop"; then
  fail "the desktop entry declares MIME types: $(grep '^MimeType=' "$data/$id.desktop")"
fi

if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli validate $metainfo"
  checked=1
else
  echo "skipped: appstreamcli is missing"
fi
# Every screenshot named in the metainfo is installed with it.
for name in $(grep -o '[^/]*\.png</image>' "$metainfo" | sed 's|</image>||'); do
  [ -s "$data/screenshots/$name" ] || fail "the screenshot $name is not in data/screenshots/"
done

if command -v rsvg-convert > /dev/null && command -v identify > /dev/null; then
  for icon in "$id" "$id-symbolic"; do
    for size in 16 32 64 256; do
      png="$out/$icon-$size.png"
      rsvg-convert -w "$size" -h "$size" "$data/icons/$icon.svg" -o "$png" || { fail "$icon.svg at $size px"; continue; }
      read -r w h opaque < <(identify -format '%w %h %[fx:mean.a]\n' "$png")
      [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$icon at $size px is ${w}x${h}"
      # Something is drawn, and not a filled square: between a tenth and nine tenths covered.
      awk -v a="$opaque" 'BEGIN { exit !(a > 0.1 && a < 0.9) }' || fail "$icon at $size px covers $opaque of its square"
    done
  done
  echo "icons rendered in $out"
  checked=1
else
  echo "skipped: rsvg-convert or identify is missing"
fi

[ "$failed" = 0 ] || exit 1
[ "$checked" = 1 ] || exit 77
echo "desktop entry, metainfo and icons pass"
