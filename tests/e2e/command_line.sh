#!/usr/bin/env bash
# `keyloom [--help] [--version] [FILE]` on the real binary, as a table.
# Where the program exits: its status and what it prints. Where it runs: the
# "Error loading the file" box or its absence, and the map it holds, judged by
# the bytes that "Save as" (through the real GTK chooser) writes.
# Usage: command_line.sh path/to/keyloom VERSION FIXTURES_DIR
set -u
binary=$(readlink -f "$1")
version=$2
fixtures=$(readlink -f "$3")
work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-cmdline-XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/editor_driver.sh"
require_display
# The English texts are what the table reads; translation.sh has the German.
export LANG=C.UTF-8
unset LC_ALL LC_MESSAGES LANGUAGE

# --- the program exits: case | arguments | status | stream that holds TEXT | TEXT
exits=(
    "help|--help|0|stdout|Usage: keyloom"
    "short help|-h|0|stdout|--version"
    "version|--version|0|stdout|keyloom $version"
    "unknown option|--frobnicate|2|stderr|Usage: keyloom"
    "two files|a.bvmidi b.bvmidi|2|stderr|Usage: keyloom"
)
for row in "${exits[@]}"; do
    IFS='|' read -r name arguments status stream text <<<"$row"
    # shellcheck disable=SC2086 # the arguments are words
    (cd "$work" && DISPLAY= "$binary" $arguments) >"$work/stdout" 2>"$work/stderr"
    got=$?
    [ "$got" -eq "$status" ] || { cat "$work/stdout" "$work/stderr" >&2; fail "$name: status $got, expected $status"; }
    grep -qF -- "$text" "$work/$stream" || { cat "$work/stdout" "$work/stderr" >&2; fail "$name: no '$text' on $stream"; }
    other=$([ "$stream" = stdout ] && echo stderr || echo stdout)
    [ -s "$work/$other" ] && { cat "$work/$other" >&2; fail "$name: unexpected $other"; }
    echo "ok: $name (status $got, no display needed)"
done
[ "$(cd "$work" && DISPLAY= "$binary" --version)" = "keyloom $version" ] || fail "--version prints more than its line"

# --- the program runs: case | argument | box expected | map "Save as" writes
cp "$fixtures/file/five-entries.bvmidi" "$work/rig.bvmidi"
printf '<MIDIMAP><BUTTONS>' >"$work/broken.bvmidi"
runs=(
    "no argument||no|file/empty.bvmidi"
    "valid file|rig.bvmidi|no|file/five-entries.bvmidi"
    "valid file by full path|$work/rig.bvmidi|no|file/five-entries.bvmidi"
    "missing file|absent.bvmidi|yes|file/empty.bvmidi"
    "file that does not parse|broken.bvmidi|yes|file/empty.bvmidi"
)
box='^Error loading the file$'
for row in "${runs[@]}"; do
    IFS='|' read -r name argument expect_box expected <<<"$row"
    rm -f "$work/saved.bvmidi"
    if [ -n "$argument" ]; then start_editor "$argument"; else start_editor; fi
    wait_window "$MAIN_WINDOW" >/dev/null || fail "$name: no main window"
    if [ "$expect_box" = yes ]; then
        dialog=$(wait_window "$box") || fail "$name: no \"Error loading the file\" box"
        # The box stands over the shown window, which is still up behind it.
        wait_window "$MAIN_WINDOW" 1 >/dev/null || fail "$name: main window gone under the box"
        focus "$dialog"
        xdotool key Return
        wait_gone "$box" || fail "$name: the box does not close"
    fi
    # A box (modal) would block the menu, and one that came late is caught here.
    save_as saved.bvmidi
    if [ "$expect_box" = no ] && xdotool search --all --onlyvisible --pid "$pid" --name "$box" >/dev/null 2>&1; then
        fail "$name: unexpected \"Error loading the file\" box"
    fi
    cmp -s "$work/saved.bvmidi" "$fixtures/$expected" \
        || { diff "$work/saved.bvmidi" "$fixtures/$expected" >&2; fail "$name: saved map is not $expected"; }
    kill -0 "$pid" 2>/dev/null || fail "$name: the editor ended"
    quit_editor
    echo "ok: $name (box: $expect_box, map as $expected)"
done
echo "PASS: command line table"
