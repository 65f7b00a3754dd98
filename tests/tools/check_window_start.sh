#!/usr/bin/env bash
# The main window end to end on a virtual X display: "quelt /folder DIR
# /rulesfile R.rls" shows DIR's files in scan mode with the file's rule, and
# "E&xit" (Alt+X, typed by xdotool) and "&Yes" to "Are you sure?" end the program
# with status 0 after it stored its state in options.ini.
# Usage: check_window_start.sh QUELT_EXECUTABLE WORK_FOLDER
set -euo pipefail
quelt=$1 work=$2
for tool in xvfb-run xdotool; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work/home" "$work/dir with space/sub"
touch "$work/dir with space/a_1.txt" "$work/dir with space/b_2.txt" "$work/dir with space/sub/c.txt"
printf '#QUELT_RULES_FILE_V2.1\r\nTitle & Extension\r\nFind and replace text: <Find What=_> <Replace With= > <Apply To=Title>\r\nTrue\r\n\r\n' \
  > "$work/R.rls"

cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
# Runs inside xvfb-run: starts quelt, waits for its list, presses Alt+X.
set -u
quelt=$1 work=$2
# On the virtual display, whatever platform the test runner chose for other tests.
unset QT_QPA_PLATFORM
QUELT_HOME="$work/home" QUELT_TEST_HOOK=print "$quelt" /folder "$work/dir with space" /rulesfile "$work/R.rls" \
  2> "$work/stderr.txt" &
pid=$!
for _ in $(seq 1 300); do
  grep -q '^rules' "$work/stderr.txt" 2> /dev/null && break
  sleep 0.1
done
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name 'Quelt' | head -n 1)
if [ -z "$window" ]; then
  echo "no window showed"; kill "$pid"; exit 1
fi
timeout 20 xdotool windowfocus --sync "$window" key --window "$window" alt+x
# A first start asks "Are you sure?" (AskOnExit); the box is the newest window with the title.
sleep 1
box=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name 'Quelt' | tail -n 1)
[ -n "$box" ] && [ "$box" != "$window" ] && timeout 20 xdotool windowfocus --sync "$box" key alt+y
for _ in $(seq 1 100); do
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2> /dev/null; then
  echo "Alt+X did not end the program"; kill "$pid"; exit 1
fi
wait "$pid"
SESSION
status=0
xvfb-run -a bash "$work/session.sh" "$quelt" "$work" || status=$?
echo "--- what the program printed"; cat "$work/stderr.txt"
[ "$status" -eq 0 ] || { echo "quelt ended with status $status"; exit 1; }
grep -qx $'mode\tmodeScan' "$work/stderr.txt" || { echo "not in scan mode"; exit 1; }
grep -qx $'rules\t1' "$work/stderr.txt" || { echo "the rules file was not loaded"; exit 1; }
for f in a_1.txt b_2.txt; do
  grep -qxF "item	$work/dir with space/$f" "$work/stderr.txt" || { echo "$f is not shown"; exit 1; }
done
if grep -qF "sub/c.txt" "$work/stderr.txt"; then echo "a sub-folder was scanned without being asked"; exit 1; fi
grep -q '^ScanningMode=0' "$work/home/options.ini" || { echo "options.ini does not hold the mode"; exit 1; }
echo "the window showed the folder's files and ended cleanly"
