#!/usr/bin/env bash
# Plays a few short sessions with the leafnook program and writes what they leave in their data
# folders as the fuzz targets' seeds: tests/fuzz/corpus/{saves,prefs,startup}/. Run again after a
# change to the file formats; build the native preset first. Inputs added by hand stay.
#   tests/fuzz/make_corpus.sh [path/to/leafnook]
set -euo pipefail
leafnook=$(realpath "${1:-$(dirname "$0")/../../build/native/apps/cli/leafnook}")
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each session: a name, then its script. The clock is fixed so the seeds do not change by
# themselves from one run of this script to the next.
play() {
  local name=$1 script=$2
  mkdir -p "$work/$name"
  printf '%s\n' "$script" >"$work/$name.script"
  "$leafnook" run --data "$work/$name" --clock 2026-12-22T10:00:00+03:00 \
    --script "$work/$name.script" >/dev/null
}

play fresh "frames 2
lifecycle pause"

play tutorial "frames 2
press Plants/showButton
frames 1
press Plants/items/0/buyButton
tap-world Level/Racks/0/Zones/0
wait 1
lifecycle pause"

play fern "debug tutorial-step -1
frames 2
press Plants/showButton
frames 1
press Plants/items/0/buyButton
tap-world Level/Racks/0/Zones/0
wait 1
debug gold 200
tap-world Level/Racks/0/Zones/0/Plant
press PlantView/upgradeButton
press PlantView/Back
wait 2
lifecycle pause"

play room "debug tutorial-step -1
frames 2
debug gold 100000
debug likes 5000
debug place Plant_2 Level/Racks/0/Zones/2
debug upgrade Level/Racks/0/Zones/2/Plant
debug build Level/Racks/1
debug place Plant_5 Level/Racks/1/Zones/0
debug build Level/Stands/0
debug place Plant_1 Level/Stands/0/Zone
debug build Level/Stands/2
debug place Plant_8 Level/Stands/2/Zone
press Building/showButton
frames 1
press Building/tabs/2
frames 1
press Building/items/0/buyButton
press Building/popupYes
wait 1
press Tasks/showButton
frames 1
press Tasks/items/0/buyButton
press Tasks/Hide
lifecycle pause
lifecycle resume
wait 2
lifecycle pause"

# A second start on the room: the save has a backup of the first, and time has passed.
mkdir -p "$work/again"
cp "$work/room/"* "$work/again/"
"$leafnook" run --data "$work/again" --clock 2026-12-23T09:30:00+03:00 --script - >/dev/null <<'SCRIPT'
wait 3
debug place Plant_0 Level/Racks/0/Zones/0
lifecycle pause
SCRIPT

# The startup target's framing: a byte naming the file (its index in startup_fuzz.cpp's list),
# two bytes of length, little-endian, then the content.
frame() {
  local index=$1 file=$2 size
  size=$(stat -c %s "$file")
  if [ "$size" -gt 65535 ]; then
    echo "make_corpus: $file is too big for one record" >&2
    exit 1
  fi
  printf "\\$(printf %03o "$index")\\$(printf %03o $((size & 255)))\\$(printf %03o $((size >> 8)))"
  cat "$file"
}
names=(prefs.json prefs.json.backup saves saves.backup commit.journal analytics.jsonl)

# Only the sessions' own files are rewritten: inputs added by hand (a crash found) stay.
mkdir -p corpus/saves corpus/prefs corpus/startup
for dir in "$work"/*/; do
  session=$(basename "$dir")
  [ -f "$dir/saves" ] && cp "$dir/saves" "corpus/saves/$session"
  [ -f "$dir/saves.backup" ] && cp "$dir/saves.backup" "corpus/saves/$session-backup"
  [ -f "$dir/prefs.json" ] && cp "$dir/prefs.json" "corpus/prefs/$session"
  for i in "${!names[@]}"; do
    [ -f "$dir/${names[$i]}" ] && frame "$i" "$dir/${names[$i]}"
  done >"corpus/startup/$session"
done
ls -l corpus/*
