#!/usr/bin/env bash
# The tag editor end to end on a virtual X display, with keys only: three MP3
# files in list mode, Ctrl+A and "Edit I&D3" (Alt+D), "&No" for one tag of all
# ("Multiple Files" mode), the album typed into both panels, "&Update" (Alt+U)
# and OK, then "E&xit". mutagen then reads the new album from every file, each
# file's own title unchanged and its audio bytes the same.
# Usage: check_tag_editor.sh QUELT_EXECUTABLE WORK_FOLDER FIXTURE_MP3
set -euo pipefail
quelt=$1 work=$2 mp3=$3
for tool in xvfb-run xdotool; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work/home" "$work/dir"
printf '[General]\r\nSplashScreen=0\r\nAskOnExit=0\r\n' > "$work/home/options.ini"
# Three songs, each with its own title.
/usr/bin/python3 - "$mp3" "$work/dir" <<'PY'
import shutil, sys
from mutagen.id3 import ID3, TIT2
for n in (1, 2, 3):
    path = "%s/song%d.mp3" % (sys.argv[2], n)
    shutil.copyfile(sys.argv[1], path)
    tag = ID3(path)
    tag.setall("TIT2", [TIT2(encoding=0, text="Title %d" % n)])
    tag.update_to_v23()
    tag.save(path, v1=2, v2_version=3)
PY
# title, v1 album, v2 album, sha1 of the audio between the tags: one line per song.
dump() {
  /usr/bin/python3 - "$work/dir" <<'PY'
import hashlib, sys
from mutagen.id3 import ID3, ParseID3v1
for n in (1, 2, 3):
    path = "%s/song%d.mp3" % (sys.argv[1], n)
    data = open(path, "rb").read()
    tag = ID3(path)
    v1 = ParseID3v1(data[-128:])
    audio = data[tag.size:len(data) - 128]
    print(tag["TIT2"].text[0], v1["TALB"].text[0] if "TALB" in v1 else "", tag["TALB"].text[0],
          hashlib.sha1(audio).hexdigest(), sep="|")
PY
}
before=$(dump)

export QUELT_SESSION_KEYS="$(cd "$(dirname "$0")" && pwd)/session_keys.sh"
cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
source "$QUELT_SESSION_KEYS" "$@"

QUELT_HOME="$work/home" "$quelt" "$work/dir/song1.mp3" "$work/dir/song2.mp3" "$work/dir/song3.mp3" \
  2> "$work/stderr.txt" &
pid=$!
keys '^Vantelo' ctrl+a alt+d
keys '^Edit Mp3 Tag$' alt+n
# The mixing window closes by itself; the editor starts on its file name box.
# Six tab stops (box, field per row) lead to the ID3v1 album, sixteen more to the ID3v2 album.
keys '^Edit Mp3 Tag \[Multiple files\]$' $(printf 'Tab %.0s' $(seq 6)) ctrl+a
xdotool type --delay 60 "New Album"
keys '^Edit Mp3 Tag \[Multiple files\]$' $(printf 'Tab %.0s' $(seq 16)) ctrl+a
xdotool type --delay 60 "New Album"
keys '^Edit Mp3 Tag \[Multiple files\]$' alt+u
keys '^Edit Mp3 Tag$' Return
for _ in $(seq 1 100); do
  xdotool search --onlyvisible --pid "$pid" --name '^Edit Mp3 Tag' > /dev/null 2>&1 || break
  sleep 0.1
done
keys '^Vantelo' alt+x
program_ends "E&xit did not end the program"
SESSION
status=0
timeout 150 xvfb-run -a bash "$work/session.sh" "$quelt" "$work" || status=$?
echo "--- what the program printed"; cat "$work/stderr.txt"
[ "$status" -eq 0 ] || { echo "the session failed with status $status"; exit 1; }
after=$(dump)
echo "--- before"; echo "$before"; echo "--- after"; echo "$after"
for n in 1 2 3; do
  old=$(sed -n "${n}p" <<< "$before") new=$(sed -n "${n}p" <<< "$after")
  IFS='|' read -r title v1album v2album audio <<< "$new"
  IFS='|' read -r oldtitle _ _ oldaudio <<< "$old"
  [ "$title" = "$oldtitle" ] || { echo "song$n: title \"$title\", expected \"$oldtitle\""; exit 1; }
  [ "$v1album" = "New Album" ] || { echo "song$n: ID3v1 album \"$v1album\""; exit 1; }
  [ "$v2album" = "New Album" ] || { echo "song$n: ID3v2 album \"$v2album\""; exit 1; }
  [ "$audio" = "$oldaudio" ] || { echo "song$n: the audio changed"; exit 1; }
done
grep -c 'successfuly updated' "$work/home/events.log" | grep -qx 3 || { echo "not three update lines in the log"; exit 1; }
echo "the album of the three songs changed with keys only; titles and audio kept"
