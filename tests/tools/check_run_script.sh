#!/usr/bin/env bash
# scripts/run as a new user meets it: it builds the program's target only (not the
# tests and benchmarks), says so on its first line, shows the build tool's progress,
# keeps the log and shows it when the build fails. cmake and scripts/install-deps
# are stand-ins here, so nothing is really built.
# Usage: check_run_script.sh SOURCE_FOLDER WORK_FOLDER
set -euo pipefail
src=$1 work=$2
rm -rf "$work"
mkdir -p "$work/root/scripts" "$work/bin"
cp "$src/scripts/run" "$src/scripts/build" "$work/root/scripts/"
printf '#!/bin/sh\necho "installing nothing"\n' > "$work/root/scripts/install-deps"
cat > "$work/bin/cmake" <<'STUB'
#!/usr/bin/env bash
echo "$*" >> "$CMAKE_CALLS"
case "$1" in
  --build)
    echo "[1/3] Building CXX object src/a.o"
    echo "[2/3] Building CXX object src/b.o"
    if [ -n "${CMAKE_FAILS:-}" ]; then echo "FAILED: src/b.o"; echo "b.cpp:1: error: broken"; exit 1; fi
    echo "[3/3] Linking CXX executable src/quelt"
    mkdir -p "$ROOT/build/release/src"
    printf '#!/bin/sh\necho "quelt started with: $*"\n' > "$ROOT/build/release/src/quelt"
    chmod +x "$ROOT/build/release/src/quelt" ;;
esac
STUB
chmod +x "$work/root/scripts/"* "$work/bin/cmake"
export PATH="$work/bin:$PATH" ROOT="$work/root" CMAKE_CALLS="$work/calls"
failed=0
fail() { echo "FAILED: $*"; failed=1; }

"$work/root/scripts/run" --version > "$work/out" 2> "$work/err" || fail "scripts/run ended with $?"
cat "$work/err"
head -n 1 "$work/err" | grep -q '^scripts/run: .*building quelt' || fail "the first line does not say that quelt is built"
grep -q '^\[2/3\] Building CXX object src/b.o' "$work/err" || fail "the build's progress is not shown"
grep -q -- '--build .* --target quelt$' "$work/calls" || fail "the build is not of the target quelt alone: $(grep -- --build "$work/calls")"
grep -qx 'quelt started with: --version' "$work/out" || fail "quelt was not started with the arguments"
grep -q 'installing nothing' "$work/root/build/run-build.log" || fail "the log lacks the installation's output"

: > "$work/calls"
rm -rf "$work/root/build"
if CMAKE_FAILS=1 "$work/root/scripts/run" > "$work/out" 2> "$work/err"; then fail "a failed build ended with 0"; fi
cat "$work/err"
grep -q 'b.cpp:1: error: broken' "$work/err" || fail "the failed build's log is not shown"
grep -q 'the build failed (log: .*run-build.log)' "$work/err" || fail "the log's place is not named"
[ ! -s "$work/out" ] || fail "quelt was started after a failed build"

[ "$failed" = 0 ] && echo "scripts/run builds quelt alone, with progress and a kept log"
exit "$failed"
