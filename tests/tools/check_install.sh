#!/usr/bin/env bash
# "cmake --install" into a scratch prefix: every file a desktop needs is in its
# GNUInstallDirs place, and the installed program runs from there: --help, and a
# console quick rename with an installed sample rule file.
# Usage: check_install.sh BUILD_FOLDER WORK_FOLDER
set -euo pipefail
build=$1 work=$2
rm -rf "$work"
prefix="$work/prefix with space"
cmake --install "$build" --prefix "$prefix" > "$work.log" 2>&1 || { cat "$work.log"; echo "cmake --install failed"; exit 1; }
id=io.github.quelt.Quelt
missing=0
for f in bin/quelt "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
         "share/icons/hicolor/scalable/apps/$id.svg" "share/icons/hicolor/symbolic/apps/$id-symbolic.svg" \
         share/man/man1/quelt.1 share/quelt/samples/tidy-names.rls share/quelt/file-manager/uca.xml \
         share/quelt/file-manager/README "share/quelt/file-manager/nautilus/Rename with Quelt" \
         share/nemo/actions/quelt-rename.nemo_action "share/kio/servicemenus/$id.desktop"; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; missing=1; }
done
[ -x "$prefix/share/quelt/file-manager/nautilus/Rename with Quelt" ] || { echo "the Nautilus script is not executable"; missing=1; }
[ "$missing" = 0 ] || { echo "--- installed:"; (cd "$prefix" && find . -type f | sort); exit 1; }

"$prefix/bin/quelt" --help | grep -q '^/quickrename' || { echo "the installed quelt --help does not list /quickrename"; exit 1; }

mkdir -p "$work/home" "$work/files"
touch "$work/files/holiday_at_the_sea.JPG" "$work/files/notes.TXT"
QUELT_HOME="$work/home" "$prefix/bin/quelt" --console /quickrename folder="$work/files" \
  rules="$prefix/share/quelt/samples/tidy-names.rls"
for f in "Holiday At The Sea.jpg" "Notes.txt"; do
  [ -e "$work/files/$f" ] || { echo "quick rename with the installed sample did not make $f:"; ls "$work/files"; exit 1; }
done
echo "installed under $prefix; its quelt renamed with its own sample rules"
