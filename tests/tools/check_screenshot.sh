#!/usr/bin/env bash
# Checks scripts/screenshot on the kit's showcase program: the question box shows
# at 100% and, at least three times the area, at 200% (it wraps its text at a
# width limit); a real key press reaches its "&No" button.
# Usage: check_screenshot.sh SCREENSHOT_SCRIPT KIT_SHOWCASE OUTPUT_FOLDER
set -euo pipefail
screenshot=$1 showcase=$2 out=$3
for tool in Xvfb xdotool import identify; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
mkdir -p "$out"
rm -f "$out"/*

"$screenshot" --name '^Rules List$' --window "$out/prompt-100.png" -- "$showcase" prompt
"$screenshot" --name '^Rules List$' --window --scale 2 "$out/prompt-200.png" -- "$showcase" prompt
read -r w1 h1 < <(identify -format '%w %h\n' "$out/prompt-100.png")
read -r w2 h2 < <(identify -format '%w %h\n' "$out/prompt-200.png")
echo "question box: ${w1}x${h1} at 100%, ${w2}x${h2} at 200%"
if [ "$w1" -lt 150 ] || [ "$h1" -lt 60 ]; then
  echo "the box at 100% is too small to hold its text"; exit 1
fi
if [ $((w2 * h2)) -lt $((w1 * h1 * 3)) ] || [ "$h2" -lt $((h1 * 2)) ]; then
  echo "the box at 200% is not scaled"; exit 1
fi

"$screenshot" --name '^Rules List$' --keys alt+n --log "$out/answer.txt" "$out/answered.png" -- "$showcase" prompt
if ! grep -qx No "$out/answer.txt"; then
  echo "Alt+N did not press \"&No\"; the program wrote:"; cat "$out/answer.txt"; exit 1
fi
echo "Alt+N answered No"
