#!/usr/bin/env bash
# " Collection Attributes" end to end on a virtual X display, driven by keys
# (xdotool): three pictures in list mode, Ctrl+A, Alt+Enter, the modified stamp
# "Set by" the date the picture was taken, "&OK", "&Yes", then stat(1) shows each
# file's EXIF date as its modification time.
# Usage: check_collection_attributes.sh QUELT_EXECUTABLE WORK_FOLDER FIXTURE_JPEG
set -euo pipefail
quelt=$1 work=$2 jpeg=$3
for tool in xvfb-run xdotool; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work/home" "$work/pictures"
for n in 1 2 3; do cp "$jpeg" "$work/pictures/p$n.jpg"; done
touch -d '2001-02-03 04:05:06' "$work/pictures/"*.jpg
printf '[General]\r\nSplashScreen=0\r\nAskOnExit=0\r\n' > "$work/home/options.ini"

cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -u
quelt=$1 work=$2
unset QT_QPA_PLATFORM
QUELT_HOME="$work/home" "$quelt" "$work/pictures/p1.jpg" "$work/pictures/p2.jpg" "$work/pictures/p3.jpg" \
  2> "$work/stderr.txt" &
pid=$!
# The newest visible window of the program whose title matches.
newest() { timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name "$1" | tail -n 1; }
# A window of that title other than `$2` (a question box that shares its window's title).
other() {
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --pid "$pid" --name "$1" 2> /dev/null | grep -vx "$2" | tail -n 1)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
}
send() { sleep 0.5; timeout 20 xdotool windowfocus --sync "$1" key --delay 150 "${@:2}"; }
main=$(newest 'Quelt')
[ -n "$main" ] || { echo "no main window"; kill "$pid"; exit 1; }
sleep 1
send "$main" ctrl+a alt+Return
attributes=$(newest 'Collection Attributes')
[ -n "$attributes" ] || { echo "no Collection Attributes window"; kill "$pid"; exit 1; }
# "Set by => Manua&lly" is on the modified and accessed buttons (created cannot be
# set): the first Alt+L goes to the modified one, Space opens its dialog.
send "$attributes" alt+l space
setby=$(newest 'Set Time')
[ -n "$setby" ] || { echo "no Set Time & Date By... dialog"; kill "$pid"; exit 1; }
send "$setby" alt+t Return
send "$attributes" alt+o
question=$(other 'Collection Attributes' "$attributes")
[ -n "$question" ] || { echo "no question before the update"; kill "$pid"; exit 1; }
send "$question" alt+y
results=$(newest 'Update Results')
[ -n "$results" ] || { echo "no Update Results window"; kill "$pid"; exit 1; }
send "$results" Return
sleep 1
kill "$pid"
wait "$pid" 2> /dev/null
exit 0
SESSION
status=0
timeout 120 xvfb-run -a bash "$work/session.sh" "$quelt" "$work" || status=$?
[ "$status" -eq 0 ] || { echo "--- what the program printed"; cat "$work/stderr.txt"; exit 1; }
expected=$(date -d '2025-12-24 18:30:00' +%s)
for n in 1 2 3; do
  got=$(stat -c %Y "$work/pictures/p$n.jpg")
  [ "$got" = "$expected" ] || { echo "p$n.jpg: modified $got, expected $expected (the EXIF date taken)"; exit 1; }
done
echo "the modified time of the three pictures is their EXIF date taken"
