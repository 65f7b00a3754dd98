#!/usr/bin/env bash
# The manual page quelt(1) made at build time holds every switch that "quelt --help"
# names, and man formats it without a warning.
# Usage: check_manpage.sh QUELT_EXECUTABLE MANPAGE
set -euo pipefail
quelt=$1 page=$2
[ -s "$page" ] || { echo "no manual page at $page (the quelt_manpage target makes it)"; exit 1; }
if command -v man > /dev/null; then
  text=$(MANWIDTH=200 man --warnings -E UTF-8 -l "$page" 2> "$page.warnings" | col -b)
  if [ -s "$page.warnings" ]; then echo "man warns:"; cat "$page.warnings"; exit 1; fi
else
  # Without man: the roff source with its escaped hyphens and backslashes read back.
  text=$(sed -e 's/\\-/-/g' -e 's/\\e/\\/g' "$page")
fi
switches=$("$quelt" --help | grep -oE '(^|[ ,:[(])(/[a-z?]+|--?[a-z][a-z-]*)' | sed 's/^[ ,:[(]//' | sort -u)
[ -n "$switches" ] || { echo "no switches found in quelt --help"; exit 1; }
missing=0
for s in $switches; do
  grep -qF -- "$s" <<< "$text" || { echo "the manual page lacks $s"; missing=1; }
done
[ "$missing" = 0 ] || exit 1
echo "every switch of quelt --help is in the manual page: $(echo $switches)"
