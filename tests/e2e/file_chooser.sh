#!/usr/bin/env bash
# "Load" and "Save as" through the real GTK file chooser, typed into as a user
# does, on the real binary; judged by the bytes on disk and the files that
# exist afterwards. No MIDI service is needed: JACK is pointed at a server
# that does not exist.
#   1. Load an absolute path in another folder than the one the chooser shows.
#   2. Save as "sub/abs": written as sub/abs.bvmidi in the loaded file's folder
#      (where the dialog now starts), nothing in the shown folder itself.
#   3. Load "rel/second.bvmidi", a path relative to the shown folder, which is
#      the folder of the file chosen in 2.
#   4. Save as "rig" while rig.bvmidi exists: the program asks; "No" leaves the
#      file's bytes alone, "Yes" replaces them with the map loaded in 3.
# Usage: file_chooser.sh path/to/keyloom path/to/tests/fixtures   (needs DISPLAY and xdotool)
set -u
binary=$(readlink -f "$1")
fixtures=$(readlink -f "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-e2e-chooser-XXXXXX")
. "$(dirname "$0")/editor_driver.sh"
trap 'stop_editor; rm -rf "$work"' EXIT
require_display
mapA=$fixtures/file/five-entries.bvmidi
mapB=$fixtures/file/empty.bvmidi
[ -s "$mapA" ] && [ -s "$mapB" ] || fail "fixtures missing in $fixtures"

mkdir -p "$work/shown" "$work/other/sub/rel"
cp "$mapA" "$work/other/example.bvmidi"
cp "$mapB" "$work/other/sub/rel/second.bvmidi"
OLD="the rig saved last week"
printf '%s\n' "$OLD" >"$work/other/sub/rel/rig.bvmidi"

same() { cmp -s "$1" "$2"; }
files_in() { (cd "$1" && find . -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' '); }

# The chooser first shows the folder the editor started in, which must stay empty.
start_dir=$work/shown
start_editor
wait_window "$MAIN_WINDOW" >/dev/null || fail "no main window"

# 1 and 2. The map the absolute path names is what Save as writes. The title
# names the map the window holds.
title_is "Keyloom" || fail "title at start: $(xdotool getwindowname "$(wait_window "$MAIN_WINDOW")")"
choose_file Load "$work/other/example.bvmidi"
poll 50 title_is "example.bvmidi – Keyloom" || fail "no title naming the loaded map"
choose_file "Save as" "sub/abs"
poll 50 title_is "abs.bvmidi – Keyloom" || fail "no title naming the saved map"
poll 100 same "$work/other/sub/abs.bvmidi" "$mapA" || fail "sub/abs.bvmidi does not hold the map loaded by its absolute path"
[ "$(files_in "$work/other")" = "example.bvmidi sub " ] || fail "Save as wrote beside the chosen folder: $(files_in "$work/other")"
[ -z "$(files_in "$work/shown")" ] || fail "something was written in the start folder: $(files_in "$work/shown")"

# 3. A path relative to the folder the Load dialog shows: the folder of sub/abs.
choose_file Load "rel/second.bvmidi"

# 4. "rig" becomes rig.bvmidi, which exists: the program asks first, in a box
# with the chooser's title.
choose_file "Save as" "rig"
answer '^Save file as \.\.\.$' alt+n "question about replacing rig.bvmidi"
# The next dialog opens once the command is over; only then are the bytes final.
open_chooser "Save as"
[ "$(cat "$work/other/sub/rel/rig.bvmidi")" = "$OLD" ] || fail "rig.bvmidi changed although the user said No"
type_into_chooser "rig"
answer '^Save file as \.\.\.$' alt+y "question about replacing rig.bvmidi"
poll 100 same "$work/other/sub/rel/rig.bvmidi" "$mapB" ||
    fail "rig.bvmidi does not hold the map loaded by the relative path after Yes"
[ "$(files_in "$work/other/sub/rel")" = "rig.bvmidi second.bvmidi " ] ||
    fail "unexpected files in rel: $(files_in "$work/other/sub/rel")"
[ "$(files_in "$work/other/sub")" = "abs.bvmidi rel " ] || fail "unexpected files in sub: $(files_in "$work/other/sub")"

if grep -E -i "critical|assert|terminate|sanitizer|runtime error|segmentation" "$err" >/dev/null; then
    fail "an error on stderr"
fi

quit_editor
echo "PASS: Load and Save as through the GTK chooser wrote and read the files the user typed"
