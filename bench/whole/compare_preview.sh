#!/usr/bin/env bash
# bench_preview of two builds, interleaved round by round, with the median CPU
# time of each variant and the ratio of the medians. Single runs of one build
# vary by more than half on a shared machine; interleaving and medians keep
# that noise out of the comparison.
# Usage: bench/whole/compare_preview.sh OTHER_BENCH_PREVIEW [ROUNDS]
#   OTHER_BENCH_PREVIEW: the bench_preview binary of the build to compare with
#   (for example one of an older commit); THIS=bench_preview of this build
#   (default build/release/bench/bench_preview). ROUNDS defaults to 5.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
other=${1:?usage: compare_preview.sh OTHER_BENCH_PREVIEW [ROUNDS]}
rounds=${2:-5}
this=${THIS:-$root/build/release/bench/bench_preview}
for b in "$other" "$this"; do
  [ -x "$b" ] || { echo "no bench_preview at $b" >&2; exit 2; }
done

out=$(mktemp)
trap 'rm -f "$out"' EXIT
for ((r = 1; r <= rounds; r++)); do
  for side in other this; do
    bin=$other
    [ "$side" = this ] && bin=$this
    # Google Benchmark's console line: name, real time, unit, CPU time, unit, ...
    "$bin" --benchmark_filter=BM_Preview 2>/dev/null |
      awk -v side="$side" '$1 ~ /^BM_Preview\/variant:/ {
        split($1, p, /[:\/]/); print side, p[3], $4 }' >> "$out"
  done
  echo "round $r of $rounds done" >&2
done

python3 - "$out" <<'EOF'
import statistics
import sys

times = {}
for line in open(sys.argv[1]):
    side, variant, cpu = line.split()
    times.setdefault(int(variant), {}).setdefault(side, []).append(float(cpu))
print("variant | other CPU ms per round | this CPU ms per round | ratio of medians")
for variant in sorted(times):
    other, this = times[variant].get("other", []), times[variant].get("this", [])
    if not other or not this:
        continue
    ratio = statistics.median(this) / statistics.median(other)
    print(f"{variant} | {'/'.join(f'{t:.0f}' for t in other)} | {'/'.join(f'{t:.0f}' for t in this)} | {ratio:.2f}")
EOF
