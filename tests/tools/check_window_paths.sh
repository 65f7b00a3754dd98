#!/usr/bin/env bash
# "quelt DIR FILE", what the desktop entry passes for a selection, on a virtual X
# display: the window is in list mode and lists the file and every file of the
# folder, its sub-folders included, as a drop on the list does; a path that does
# not exist is passed over.
# Usage: check_window_paths.sh QUELT_EXECUTABLE WORK_FOLDER
set -euo pipefail
quelt=$1 work=$2
command -v xvfb-run > /dev/null || { echo "skipped: xvfb-run is missing"; exit 77; }
rm -rf "$work"
mkdir -p "$work/home" "$work/dir with space/sub" "$work/other"
touch "$work/dir with space/a.txt" "$work/dir with space/sub/b.txt" "$work/other/single file.txt" "$work/other/left.txt"
# No splash and no "Are you sure?", so that print-and-quit ends the program by itself.
printf '[General]\r\nSplashScreen=0\r\nAskOnExit=0\r\n' > "$work/home/options.ini"

status=0
(
  unset QT_QPA_PLATFORM
  cd "$work"
  QUELT_HOME="$work/home" QUELT_TEST_HOOK=print-and-quit timeout 60 \
    xvfb-run -a "$quelt" "dir with space" "$work/other/single file.txt" "$work/missing.txt"
) 2> "$work/stderr.txt" || status=$?
echo "--- what the program printed"; cat "$work/stderr.txt"
[ "$status" -eq 0 ] || { echo "quelt ended with status $status"; exit 1; }
grep -qx $'mode\tmodeList' "$work/stderr.txt" || { echo "not in list mode"; exit 1; }
for f in "dir with space/a.txt" "dir with space/sub/b.txt" "other/single file.txt"; do
  grep -qxF "item	$work/$f" "$work/stderr.txt" || { echo "$f is not listed"; exit 1; }
done
items=$(grep -c '^item' "$work/stderr.txt")
[ "$items" -eq 3 ] || { echo "$items items listed, 3 expected"; exit 1; }
echo "the window listed the folder's files and the file"
