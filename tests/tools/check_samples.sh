#!/usr/bin/env bash
# Every sample rule file that is installed loads and does what its name says: a
# dry-run quick rename over a few made-up files gives the expected new name.
# Usage: check_samples.sh QUELT_EXECUTABLE SAMPLES_FOLDER ID3_FIXTURES WORK_FOLDER
set -euo pipefail
quelt=$1 samples=$2 id3=$3 work=$4
rm -rf "$work"
mkdir -p "$work/home" "$work/files"
touch "$work/files/holiday_at_the_sea.JPG" "$work/files/IMG_2041.JPG" "$work/files/my  notes .TXT"
cp "$id3/v11_eyed3.mp3" "$work/files/"

# sample file, old name, expected new name
expectations=$'tidy-names.rls\tholiday_at_the_sea.JPG\tHoliday At The Sea.jpg
tidy-names.rls\tmy  notes .TXT\tMy Notes.txt
lowercase-extensions.rls\tIMG_2041.JPG\tIMG_2041.jpg
numbered-photos.rls\tIMG_2041.JPG\tPhoto 00[1-4].jpg
mp3-from-tags.rls\tv11_eyed3.mp3\t11 - Eyed3 Artist - Eyed3 Title.mp3'

failed=0
for path in "$samples"/*.rls; do
  sample=$(basename "$path")
  rows=$(grep -F "$sample"$'\t' <<< "$expectations" || true)
  [ -n "$rows" ] || { echo "$sample: no expected result in this test"; failed=1; continue; }
  status=0
  QUELT_HOME="$work/home" "$quelt" --console /quickrename folder="$work/files" rules="$path" --dry-run \
    > "$work/$sample.out" 2>&1 || status=$?
  [ "$status" -ne 2 ] || { echo "$sample: refused"; cat "$work/$sample.out"; failed=1; continue; }
  while IFS=$'\t' read -r _ old new; do
    if ! grep -qE "^OK	$work/files/	$old	$new\$" "$work/$sample.out"; then
      echo "$sample: $old does not become $new:"; cat "$work/$sample.out"; failed=1
    fi
  done <<< "$rows"
done
[ "$failed" = 0 ] || exit 1
echo "every sample rule file renames as it says"
