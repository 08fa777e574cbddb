#!/usr/bin/env bash
# Double-click: with Keyloom installed into a temporary prefix and the
# desktop's databases updated there, `xdg-open` on a .bvmidi file (what a
# file manager does) finds the launcher by the file's type and starts the
# installed binary with the file; the window holds that map, judged by the
# bytes "Save as" writes through the real GTK chooser.
# Usage: open_from_file_manager.sh BUILD_DIR   (needs DISPLAY, xdotool, xdg-utils)
set -u
build=$(readlink -f "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-open-XXXXXX")
prefix=$work/prefix
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/editor_driver.sh"
require_display
for tool in xdg-open xdg-mime update-desktop-database update-mime-database; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install"; }
update-desktop-database "$prefix/share/applications" || fail "update-desktop-database"
update-mime-database "$prefix/share/mime" || fail "update-mime-database"

# The prefix's files first, the user's own choices out of the way. xdg-open
# then asks GIO, as GNOME's file manager does (its generic route knows file
# types only from `file`, which has never heard of maps).
export XDG_DATA_DIRS="$prefix/share:/usr/share"
export XDG_DATA_HOME="$work/data-home" XDG_CONFIG_HOME="$work/config-home" XDG_STATE_HOME="$work/state-home"
# The editor xdg-open starts logs into this test's folder, not the shared /tmp/keyloom.log.
export KEYLOOM_LOG_FILE="$work/keyloom.log"
export XDG_CURRENT_DESKTOP=GNOME PATH="$prefix/bin:$PATH"
[ "$(xdg-mime query default application/x-bvmidi)" = org.keyloom.Keyloom.desktop ] \
    || fail "the launcher is not the default for application/x-bvmidi"

cp "$prefix/share/doc/keyloom/examples/example.bvmidi" "$work/show.bvmidi"
(cd "$work" && xdg-open "$work/show.bvmidi") >"$work/open.log" 2>&1 &
window=""
for _ in $(seq 300); do
    window=$(xdotool search --all --onlyvisible --name "$MAIN_WINDOW" 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { cat "$work/open.log" >&2; fail "xdg-open started no Keyloom window"; }
pid=$(xdotool getwindowpid "$window")
[ "$(readlink -f "/proc/$pid/exe")" = "$prefix/bin/keyloom" ] || fail "the window is not the installed binary's"
out=$work/open.log
err=$work/open.log

# The launcher starts the editor in the folder xdg-open ran in: $work.
save_as saved.bvmidi
cmp -s "$work/saved.bvmidi" "$work/show.bvmidi" || { diff "$work/saved.bvmidi" "$work/show.bvmidi" >&2; fail "the opened map is not the file"; }
main_menu Exit
poll 100 ended "$pid" || fail "still running 10 s after Exit"
pid=""
echo "PASS: xdg-open on a .bvmidi file starts the installed editor with it"
