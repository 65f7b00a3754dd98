#!/usr/bin/env bash
# The renaming road end to end on a virtual X display, with keys only: "quelt
# /folder DIR /rulesfile R.rls", Ctrl+P opens the preview, "&Rename!" (Alt+R) and
# "&Yes" rename, the report closes (Alt+C), the files on disk have their new
# names; "&Undo" (Alt+U) and OK restore them; "E&xit" and "&Yes" end the program.
# Usage: check_rename_undo.sh QUELT_EXECUTABLE WORK_FOLDER
set -euo pipefail
quelt=$1 work=$2
for tool in xvfb-run xdotool; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work/home" "$work/dir"
touch "$work/dir/a_1.txt" "$work/dir/b_2.txt" "$work/dir/c_3.txt"
printf '#QUELT_RULES_FILE_V2.1\r\nTitle & Extension\r\nFind and replace text: <Find What=_> <Replace With= > <Apply To=Title>\r\nTrue\r\n\r\n' \
  > "$work/R.rls"

export QUELT_SESSION_KEYS="$(cd "$(dirname "$0")" && pwd)/session_keys.sh"
cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
source "$QUELT_SESSION_KEYS" "$@"

QUELT_HOME="$work/home" QUELT_TEST_HOOK=print "$quelt" /folder "$work/dir" /rulesfile "$work/R.rls" \
  2> "$work/stderr.txt" &
pid=$!
for _ in $(seq 1 300); do
  grep -q '^rules' "$work/stderr.txt" 2> /dev/null && break
  sleep 0.1
done
grep -qx $'rules\t1' "$work/stderr.txt" || fail "the rules file was not loaded"

keys '^Vantelo' ctrl+p
keys '^Preview & Rename$' alt+r
keys '^Rename$' alt+y
keys '^ Renaming Report$' alt+c
[ "$(files)" = "a 1.txt|b 2.txt|c 3.txt|" ] || fail "not renamed: $(files)"
echo "renamed: $(files)"

keys '^Vantelo' alt+u
keys '^Undo Changes$' Return
keys '^Undo Changes$' Return
[ "$(files)" = "a_1.txt|b_2.txt|c_3.txt|" ] || fail "not restored: $(files)"
echo "restored: $(files)"

keys '^Vantelo' alt+x
# "Are you sure?" carries the program title too: the newest such window.
keys '^Vantelo' alt+y
program_ends "E&xit did not end the program"
SESSION
status=0
xvfb-run -a bash "$work/session.sh" "$quelt" "$work" || status=$?
echo "--- what the program printed"; cat "$work/stderr.txt"
[ "$status" -eq 0 ] || { echo "the session failed with status $status"; exit 1; }
grep -q 'File successfully renamed from' "$work/home/events.log" || { echo "no rename in the log"; exit 1; }
grep -q 'restored successfully' "$work/home/events.log" || { echo "no restore in the log"; exit 1; }
[ ! -e "$work/home/drinfo.dat" ] || { echo "drinfo.dat offers an undo that was made"; exit 1; }
echo "renamed with keys, undone with keys, and ended cleanly"
