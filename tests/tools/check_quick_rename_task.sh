#!/usr/bin/env bash
# The desktop action "Quick rename with a task" end to end on a virtual X display,
# with keys only: "quelt /quickrename --rules=$choose_task$ --folder DIR" shows the
# tasks window with the saved tasks; Down picks the second, Return ("&Rename") and
# "&Yes" start it, the renaming report closes (Alt+C), the program ends and the
# files on disk have their new names.
# Usage: check_quick_rename_task.sh QUELT_EXECUTABLE WORK_FOLDER
set -euo pipefail
quelt=$1 work=$2
for tool in xvfb-run xdotool; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work/home" "$work/dir"
touch "$work/dir/a_1.txt" "$work/dir/b_2.txt" "$work/dir/c_3.jpg"
printf '#QUELT_RULES_FILE_V2.1\r\nTitle & Extension\r\nFind and replace text: <Find What=_> <Replace With= > <Apply To=Title>\r\nTrue\r\n\r\n' \
  > "$work/R.rls"
printf '#Quelt Tasks File v1.0\r\nNot this one\r\n/nowhere.rls\r\n*.*\r\nOff\r\nOff\r\nSpaces in text files\r\n%s\r\n*.txt\r\nOff\r\nOff\r\n' \
  "$work/R.rls" > "$work/home/tasks.dat"

export QUELT_SESSION_KEYS="$(cd "$(dirname "$0")" && pwd)/session_keys.sh"
cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
source "$QUELT_SESSION_KEYS" "$@"

QUELT_HOME="$work/home" "$quelt" /quickrename '--rules=$choose_task$' --folder "$work/dir" 2> "$work/stderr.txt" &
pid=$!
keys '^ QuickRename with Quelt$' Down Return
keys '^Start renaming$' alt+y
keys '^ Renaming Report$' alt+c
program_ends "the program did not end after the run" || fail "the program ended with status $?"
[ "$(files)" = "a 1.txt|b 2.txt|c_3.jpg|" ] || fail "not renamed: $(files)"
echo "renamed: $(files)"
SESSION
status=0
xvfb-run -a bash "$work/session.sh" "$quelt" "$work" || status=$?
echo "--- what the program printed"; cat "$work/stderr.txt"
[ "$status" -eq 0 ] || { echo "the session failed with status $status"; exit 1; }
grep -q 'Quick rename: Tasks list loaded...' "$work/home/events.log" || { echo "no task load in the log"; exit 1; }
grep -q 'Quick rename: Renaming complete. 2 file\[s\] renamed!' "$work/home/events.log" || { echo "no run in the log"; exit 1; }
[ -e "$work/home/drinfo.dat" ] || { echo "the run left no recovery file"; exit 1; }
echo "a task chosen and run with keys from the desktop action"
