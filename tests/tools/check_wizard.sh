#!/usr/bin/env bash
# The renaming wizard end to end on a virtual X display, with keys only: "quelt
# /folder DIR" starts the main window; "&Wizard" (Alt+W) opens the wizard on DIR;
# "&Next >" scans it (every item checked), the task "Replace underscores with
# spaces" is picked with the arrow keys, "&Rename >" and "&Yes" rename, the report
# closes (Alt+C), "&Finish" closes the wizard; the files on disk have their new
# names; "&Undo" (Alt+U) and OK restore them; "E&xit" and "&Yes" end the program.
# Usage: check_wizard.sh QUELT_EXECUTABLE WORK_FOLDER
set -euo pipefail
quelt=$1 work=$2
for tool in xvfb-run xdotool; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work/home" "$work/dir"
touch "$work/dir/a_1.txt" "$work/dir/b_2.txt" "$work/dir/c_3.txt"
printf '[General]\r\nShowTips=0\r\nSplashScreen=0\r\nShowWizard=0\r\nAutoSelectFiles=-1\r\n' > "$work/home/options.ini"

export QUELT_SESSION_KEYS="$(cd "$(dirname "$0")" && pwd)/session_keys.sh"
cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
source "$QUELT_SESSION_KEYS" "$@"

QUELT_HOME="$work/home" QUELT_TEST_HOOK=print "$quelt" /folder "$work/dir" 2> "$work/stderr.txt" &
pid=$!
for _ in $(seq 1 300); do
  grep -q '^rules' "$work/stderr.txt" 2> /dev/null && break
  sleep 0.1
done
keys '^Vantelo' alt+w
# Page 0 starts on the scanned folder: Next scans it, Next again opens the task lists.
keys '^  Renaming Wizard' alt+n
keys '^  Renaming Wizard' alt+n
# Categories: General; sub-categories: Title & Extension; tasks: the fourth is "Replace underscores with spaces".
keys '^  Renaming Wizard' Tab Tab Down Down Down
keys '^  Renaming Wizard' alt+n
keys '^  Renaming Wizard' alt+r
keys 'Renaming Wizard' alt+y
keys '^ Renaming Report' alt+c
[ "$(files)" = "a 1.txt|b 2.txt|c 3.txt|" ] || fail "not renamed: $(files)"
echo "renamed: $(files)"
keys '^  Renaming Wizard' alt+f

keys '^Vantelo' alt+u
keys '^Undo Changes' Return
keys '^Undo Changes' Return
[ "$(files)" = "a_1.txt|b_2.txt|c_3.txt|" ] || fail "not restored: $(files)"
echo "restored: $(files)"
keys '^Vantelo' alt+x
keys '^Vantelo' alt+y
program_ends "E&xit did not end the program"
SESSION
status=0
xvfb-run -a bash "$work/session.sh" "$quelt" "$work" || status=$?
echo "--- what the program printed"; tail -5 "$work/stderr.txt"
[ "$status" -eq 0 ] || { echo "the session failed with status $status"; exit 1; }
grep -q 'File successfully renamed from' "$work/home/events.log" || { echo "no rename in the log"; exit 1; }
grep -q 'restored successfully' "$work/home/events.log" || { echo "no restore in the log"; exit 1; }
echo "a preset picked, renamed and undone with keys"
