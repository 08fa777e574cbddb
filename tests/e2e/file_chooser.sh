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
fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        echo "--- visible windows" >&2
        for w in $(xdotool search --onlyvisible --classname . 2>/dev/null); do
            echo "$w $(xdotool getwindowname "$w" 2>/dev/null)" >&2
        done
    fi
    [ -n "${work:-}" ] && { echo "--- files" >&2; (cd "$work" && find . -path ./log -prune -o -print | sort) >&2; }
    [ -n "${out:-}" ] && { echo "--- stdout" >&2; cat "$out" >&2; echo "--- stderr" >&2; cat "$err" >&2; }
    exit 1
}
[ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set"
command -v xdotool >/dev/null || fail "xdotool is missing"
mapA=$fixtures/file/five-entries.bvmidi
mapB=$fixtures/file/empty.bvmidi
[ -s "$mapA" ] && [ -s "$mapB" ] || fail "fixtures missing in $fixtures"

work=$(mktemp -d /tmp/keyloom-e2e-chooser-XXXXXX)
# Whatever way the script ends, the editor it started ends with it.
stop_editor() {
    [ -n "${pid:-}" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
}
trap 'stop_editor; rm -rf "$work"' EXIT
out=$work/log/stdout
err=$work/log/stderr
mkdir -p "$work/log" "$work/shown" "$work/other/sub/rel"
cp "$mapA" "$work/other/example.bvmidi"
cp "$mapB" "$work/other/sub/rel/second.bvmidi"
OLD="the rig saved last week"
printf '%s\n' "$OLD" >"$work/other/sub/rel/rig.bvmidi"

export JACK_DEFAULT_SERVER="keyloom-absent-$$"
export JACK_NO_START_SERVER=1
# Recovery copies go to the script's own state folder, never the user's.
export XDG_STATE_HOME="$work/state"
cd "$work/shown"
"$binary" >"$out" 2>"$err" &
pid=$!

# Runs the command every tenth of a second until it succeeds, at most $1 times.
poll() {
    local tries=$1
    shift
    for _ in $(seq "$tries"); do
        "$@" && return 0
        kill -0 "$pid" 2>/dev/null || fail "the editor ended"
        sleep 0.1
    done
    return 1
}

# The id of a visible window with exactly this title, other than $2.
window_named() {
    xdotool search --all --onlyvisible --name "^$1\$" 2>/dev/null | grep -v -x "${2:-none}" | head -n1
}
has_window() { [ -n "$(window_named "$@")" ]; }
is_visible() { xdotool search --onlyvisible --classname . 2>/dev/null | grep -q -x "$1"; }
not_visible() { ! is_visible "$1"; }
wait_window() { # title [id to ignore] -> id
    poll 150 has_window "$@" || fail "no window \"$1\" within 15 s"
    window_named "$@"
}
wait_gone() { poll 150 not_visible "$1" || fail "window $1 still open after 15 s"; }
same() { cmp -s "$1" "$2"; }
files_in() { (cd "$1" && find . -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' '); }

main=$(wait_window Keyloom) || exit 1

# Opens the item at this position of the "Main" menu (New is 1) and returns
# the window titled $2 that it opens. F10 opens the menu with no item
# selected; each Down moves one item on.
menu() {
    local position=$1 title=$2 before
    before=$(window_named "$title")
    xdotool windowfocus --sync "$main"
    sleep 0.3
    xdotool key F10
    sleep 0.4
    for _ in $(seq "$position"); do xdotool key Down; done
    sleep 0.2
    xdotool key Return
    wait_window "$title" "$before"
}

# Types a path into the chooser and confirms it with Return. The Load
# chooser takes typed letters as a search; Ctrl+L opens its location field,
# as a user does to type a path. The Save chooser starts in its name field.
type_path() {
    xdotool windowfocus --sync "$1"
    sleep 0.5
    [ "${3:-}" = location ] && { xdotool key ctrl+l; sleep 0.3; }
    xdotool type --delay 30 "$2"
    sleep 0.3
    xdotool key Return
    wait_gone "$1"
}

# 1 and 2. The map the absolute path names is what Save as writes.
chooser=$(menu 2 "Choose a file") || exit 1
type_path "$chooser" "$work/other/example.bvmidi" location
chooser=$(menu 3 "Save file as \.\.\.") || exit 1
type_path "$chooser" "sub/abs"
poll 100 same "$work/other/sub/abs.bvmidi" "$mapA" || fail "sub/abs.bvmidi does not hold the map loaded by its absolute path"
[ "$(files_in "$work/other")" = "example.bvmidi sub " ] || fail "Save as wrote beside the chosen folder: $(files_in "$work/other")"
[ -z "$(files_in "$work/shown")" ] || fail "something was written in the start folder: $(files_in "$work/shown")"

# 3. A path relative to the folder the Load dialog shows: the folder of sub/abs.
chooser=$(menu 2 "Choose a file") || exit 1
type_path "$chooser" "rel/second.bvmidi" location

# 4. "rig" becomes rig.bvmidi, which exists: the program asks first.
chooser=$(menu 3 "Save file as \.\.\.") || exit 1
type_path "$chooser" "rig"
question=$(wait_window "Save file as \.\.\.") || exit 1
xdotool windowfocus --sync "$question"
sleep 0.3
xdotool key alt+n
wait_gone "$question"
# The next dialog opens once the command is over; only then are the bytes final.
chooser=$(menu 3 "Save file as \.\.\.") || exit 1
[ "$(cat "$work/other/sub/rel/rig.bvmidi")" = "$OLD" ] || fail "rig.bvmidi changed although the user said No"
type_path "$chooser" "rig"
question=$(wait_window "Save file as \.\.\.") || exit 1
xdotool windowfocus --sync "$question"
sleep 0.3
xdotool key alt+y
wait_gone "$question"
poll 100 same "$work/other/sub/rel/rig.bvmidi" "$mapB" ||
    fail "rig.bvmidi does not hold the map loaded by the relative path after Yes"
[ "$(files_in "$work/other/sub/rel")" = "rig.bvmidi second.bvmidi " ] ||
    fail "unexpected files in rel: $(files_in "$work/other/sub/rel")"
[ "$(files_in "$work/other/sub")" = "abs.bvmidi rel " ] || fail "unexpected files in sub: $(files_in "$work/other/sub")"

if grep -E -i "critical|assert|terminate|sanitizer|runtime error|segmentation" "$err" >/dev/null; then
    fail "an error on stderr"
fi

# "Main" -> "Exit": Up wraps to the last item.
xdotool windowfocus --sync "$main"
sleep 0.3
xdotool key F10
sleep 0.4
xdotool key Up
sleep 0.2
xdotool key Return
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "still running 10 s after Exit"
wait "$pid"
status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status"
echo "PASS: Load and Save as through the GTK chooser wrote and read the files the user typed"
