#!/usr/bin/env bash
# Whole-process comparison of a quick rename of N files in one folder against a
# bare readdir + renameat2 loop and against mmv, interleaved, with medians of the
# wall time and of the CPU time (user + system, all threads): on a machine that
# other work shares, the CPU time is the steadier figure.
# Usage: bench/whole/compare_quickrename.sh [FILES] [REPETITIONS]
#   QUELT=path/to/quelt (default build/release/src/quelt), WORK=scratch folder
#   (default: a new one under /tmp, so that two runs at once do not meet).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
files=${1:-100000}
reps=${2:-7}
quelt=${QUELT:-$root/build/release/src/quelt}
work=${WORK:-$(mktemp -d /tmp/quelt-whole-bench.XXXXXX)}
[ -x "$quelt" ] || { echo "no quelt at $quelt: build first (scripts/build release)" >&2; exit 2; }
command -v mmv >/dev/null || { echo "mmv is missing (apt-get install mmv)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "GNU time is missing (apt-get install time)" >&2; exit 2; }

rm -rf "$work"; mkdir -p "$work/home"
cc -O2 -o "$work/bare_rename" "$here/bare_rename.c"
# One rule: the leading "f" of every title becomes "g".
printf '%s\r\n' '#QUELT_RULES_FILE_V2.1' 'Title & Extension' \
  'Find and replace text: <Find What=f> <Replace With=g> <Apply To=Title>' 'True' '' > "$work/rules.rls"

populate() {
  rm -rf "$work/files"; mkdir "$work/files"
  (cd "$work/files" && seq -f 'f%07g.dat' 1 "$files" | xargs touch)
  sync
}

# The command of each tool, run in the folder of the files; stdout is dropped.
command_of() {
  local quick=(env -u DISPLAY -u WAYLAND_DISPLAY QUELT_HOME="$work/home"
               "$quelt" /quickrename folder="$work/files" rules="$work/rules.rls")
  case "$1" in
    quelt) cmd=("${quick[@]}") ;;
    dryrun) cmd=("${quick[@]}" --dry-run) ;;
    bare) cmd=("$work/bare_rename" "$work/files") ;;
    mmv) cmd=(mmv 'f*' 'g#1') ;;
  esac
}

declare -A times cpus
tools=(bare quelt mmv dryrun)
for ((r = 1; r <= reps; ++r)); do
  for tool in $(printf '%s\n' "${tools[@]}" | shuf); do
    populate
    rm -f "$work/home/drinfo.dat" "$work/home"/events*.log
    command_of "$tool"
    (cd "$work/files" && /usr/bin/time -f '%e %U %S' -o "$work/time" "${cmd[@]}" >/dev/null)
    read -r wall user system < "$work/time"
    left=$(find "$work/files" -mindepth 1 -name 'f*' -print -quit)
    if [ "$tool" != dryrun ] && [ -n "$left" ]; then echo "$tool left files unrenamed" >&2; exit 1; fi
    times[$tool]+="$wall "
    cpus[$tool]+="$(echo "$user + $system" | bc) "
  done
done

median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
report() {
  local -n values=$1
  local base m
  base=$(echo "${values[bare]}" | median)
  printf '%-8s %10s %8s   (%s: %d files, %d repetitions, seconds)\n' tool median ratio "$2" "$files" "$reps"
  for tool in "${tools[@]}"; do
    m=$(echo "${values[$tool]}" | median)
    printf '%-8s %10.3f %8.2f   %s\n' "$tool" "$m" "$(echo "$m / $base" | bc -l)" "${values[$tool]}"
  done
}
report times "wall time"
report cpus "CPU time"
rm -rf "$work"
