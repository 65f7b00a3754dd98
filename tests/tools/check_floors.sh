#!/usr/bin/env bash
# Fails when a source file includes a header from a higher floor, or when core code
# includes a widgets header. Floors, from the ground up (a folder includes only from
# its own floor or below):
#   1 platform   2 base   3 metadata   4 engine (with the folder scan)   5 renaming rules
#   6 tags attributes automation properties   7 app (the shell that drives them all)
# Window folders (<subsystem>/ui/) sit on their subsystem's floor (they open the windows
# of their floor and below) and may also use the shared window kit in src/ui/, which
# itself stands on platform and base.
set -u
src=${1:-$(cd "$(dirname "$0")/../../src" && pwd)}

floor_of() {
  case "$1" in
    platform) echo 1 ;;
    base) echo 2 ;;
    ui) echo 2 ;;
    metadata) echo 3 ;;
    engine) echo 4 ;;
    renaming|rules) echo 5 ;;
    tags|attributes|automation|properties) echo 6 ;;
    app) echo 7 ;;
    *) echo 99 ;;
  esac
}

failures=0
while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  top=${rel%%/*}
  [ "$top" = "$rel" ] && continue          # main.cpp stands above every floor
  in_window=0
  case "$rel" in */ui/*|ui/*) in_window=1 ;; esac
  own=$(floor_of "$top")
  while IFS= read -r line; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$line")
    dir=${target%%/*}
    [ "$dir" = "$target" ] && continue     # a header beside the file
    if [ "$dir" = ui ] && [ "$in_window" = 1 ]; then continue; fi
    case "$target" in */ui/*) if [ "$in_window" = 0 ]; then
      echo "$rel: core code includes the window header $target"; failures=$((failures + 1)); continue; fi ;; esac
    if [ "$(floor_of "$dir")" -gt "$own" ]; then
      echo "$rel: includes $target from a higher floor"
      failures=$((failures + 1))
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
  if [ "$in_window" = 0 ] && grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(QtWidgets/|Q(Widget|MainWindow|Dialog|MessageBox|Application|TreeView|AbstractButton|Action)\b)' "$file"; then
    case "$rel" in
      */*ItemModel*|*/frm*|*Widget*) ;;    # window adapters kept beside their core model
      *) echo "$rel: core code includes a widgets header"; failures=$((failures + 1)) ;;
    esac
  fi
done < <(find "$src" \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if [ "$failures" -gt 0 ]; then
  echo "$failures include(s) break the floors"
  exit 1
fi
echo "floors: every include points to its own floor or below"
