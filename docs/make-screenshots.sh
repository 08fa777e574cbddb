#!/usr/bin/env bash
# Regenerates the README's screenshots from the real program:
#   docs/make-screenshots.sh [path/to/keyloom]
# Without an argument it builds the editor in build-docs/. It starts a private
# Xvfb, learns a dozen entries through "Simulate Key" as a user would (keys
# typed with xdotool), selects one, opens the actions dialog and the
# simulate-key dialog, and writes docs/main-window.png (and, under a dark
# theme, docs/main-window-dark.png),
# docs/actions-dialog.png and docs/simulate-key-dialog.png (ImageMagick's
# import). Then it saves the map, exports its overview sheet through "Export
# overview…" and renders the sheet's first page to docs/overview-sheet.png
# (pdftoppm). Needs Xvfb, xdotool, imagemagick and poppler-utils.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
ROOT=$PWD
for tool in Xvfb xdotool import convert pdftoppm; do
    command -v "$tool" >/dev/null || { echo "needs $tool (xvfb, xdotool, imagemagick, poppler-utils)" >&2; exit 1; }
done

if [ $# -ge 1 ]; then
    binary=$(readlink -f "$1")
else
    cmake -S . -B build-docs -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
    cmake --build build-docs -j "$(nproc)" --target keyloom
    binary=$ROOT/build-docs/bin/keyloom
fi

# A folder of its own under the build folder, removed at the end: nothing in /tmp.
mkdir -p "$ROOT/build-docs"
work=$(mktemp -d "$ROOT/build-docs/shots-XXXXXX")
xvfb_pid=""
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    # An X server can miss a SIGTERM that lands just before it sleeps:
    # ask again each second (an ended one stays a zombie until waited for).
    if [ -n "$xvfb_pid" ]; then
        local tries=0 state
        while state=$(ps -o stat= -p "$xvfb_pid") && [ "${state#Z}" = "$state" ] && [ $tries -lt 10 ]; do
            kill -TERM "$xvfb_pid" 2>/dev/null || true
            sleep 1
            tries=$((tries + 1))
        done
        kill -KILL "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
export JACK_DEFAULT_SERVER="keyloom-absent-$$" JACK_NO_START_SERVER=1
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" # never the user's own

(cd "$work" && exec "$binary") >"$work/stdout" 2>"$work/stderr" &
pid=$!

wait_window() { # REGEX: the id of the editor's visible window of that name
    local window
    for _ in $(seq 300); do
        window=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n1)
        [ -n "$window" ] && { echo "$window"; return 0; }
        sleep 0.1
    done
    return 1
}
main=$(wait_window '^\*?(.+ [^ ]+ )?Keyloom$') || fail "no main window"

menu() { # LETTER: the "Main" menu item with that mnemonic (Alt+M opens the menu)
    xdotool windowfocus --sync "$main"
    sleep 0.3
    xdotool key alt+m
    sleep 0.5
    xdotool key "$1"
}

# fill_simulate_key CHANNEL NOTE TYPE: types into the open "Select key" dialog;
# TYPE counts from 0: press, value, mode, fader.
fill_simulate_key() {
    local dialog
    dialog=$(wait_window '^Select key$') || fail "no simulate-key dialog"
    xdotool windowfocus --sync "$dialog"
    sleep 0.3
    xdotool key ctrl+a
    xdotool type "$1"
    xdotool key Tab ctrl+a
    xdotool type "$2"
    xdotool key Tab
    sleep 0.2
    for _ in $(seq "$3"); do xdotool key Down; done
    sleep 0.2
}

# A dozen entries of a small controller: six pads, two buttons that send
# note values, one that sends control changes, and three faders.
entries=("0 36 0" "0 37 0" "0 38 0" "0 39 0" "0 40 0" "0 41 0"
         "0 48 1" "0 49 1" "1 20 2" "1 7 3" "2 7 3" "3 7 3")
for entry in "${entries[@]}"; do
    # shellcheck disable=SC2086 # three numbers
    menu m
    fill_simulate_key $entry
    xdotool key Tab Return
    for _ in $(seq 50); do xdotool search --all --onlyvisible --pid "$pid" --name '^Select key$' >/dev/null 2>&1 || break; sleep 0.1; done
done

# shot WINDOW...: the screen area that holds all these windows.
shot() {
    local output=$1 x0=99999 y0=99999 x1=0 y1=0
    shift
    for window in "$@"; do
        eval "$(xdotool getwindowgeometry --shell "$window")"
        [ "$X" -lt "$x0" ] && x0=$X
        [ "$Y" -lt "$y0" ] && y0=$Y
        [ $((X + WIDTH)) -gt "$x1" ] && x1=$((X + WIDTH))
        [ $((Y + HEIGHT)) -gt "$y1" ] && y1=$((Y + HEIGHT))
    done
    sleep 0.5
    import -window root -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage "$output"
    echo "wrote $output"
}

# Back to the top of the list, then select its fifth entry with a click, as
# a user would.
xdotool mousemove --window "$main" 150 120 click 1
xdotool key ctrl+Home
sleep 0.3
xdotool mousemove --window "$main" 150 212 click 1
sleep 0.5
shot "$ROOT/docs/main-window.png" "$main"

# "SetAction", two Tabs from the list, opens the actions dialog, a window
# without a title.
xdotool key Tab Tab Return
actions=""
for _ in $(seq 100); do
    actions=$(xdotool search --all --onlyvisible --pid "$pid" --classname . 2>/dev/null | grep -vx "$main" | head -n1 || true)
    [ -n "$actions" ] && break
    sleep 0.1
done
[ -n "$actions" ] || fail "no actions dialog"
shot "$ROOT/docs/actions-dialog.png" "$main" "$actions"
xdotool windowfocus --sync "$actions"
xdotool key Escape
sleep 0.5

menu m
fill_simulate_key 0 44 0
shot "$ROOT/docs/simulate-key-dialog.png" "$main" "$(wait_window '^Select key$')"
xdotool key Escape
sleep 0.3

# choose UPS TITLE PATH: a file command of the "Main" menu, PATH typed over
# whatever name its chooser proposes.
choose() {
    local chooser
    menu "$1"
    chooser=$(wait_window "$2") || fail "no chooser \"$2\""
    xdotool windowfocus --sync "$chooser"
    sleep 0.5
    xdotool key ctrl+a
    xdotool type --delay 30 "$3"
    sleep 0.3
    xdotool key Return
    for _ in $(seq 100); do [ -s "$3" ] && break; sleep 0.1; done
    [ -s "$3" ] || fail "nothing written to $3"
}
# The sheet names the map's file: save it first ("Save as"), then
# "Export overview…".
choose a '^Save file as \.\.\.$' "$work/studio-pads.bvmidi"
choose e '^Export overview$' "$work/studio-pads.pdf"
sleep 1
# The upper part of the first page, at a size a README shows whole.
pdftoppm -f 1 -l 1 -r 90 -x 0 -y 0 -W 744 -H 560 -png -singlefile "$work/studio-pads.pdf" "$work/sheet"
convert "$work/sheet.png" -bordercolor '#999999' -border 1 "$ROOT/docs/overview-sheet.png"
echo "wrote $ROOT/docs/overview-sheet.png"

menu x
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" || true
pid=""

# The same map under a dark theme, as a dark venue's desktop shows it.
(cd "$work" && GTK_THEME=Adwaita:dark exec "$binary" "$work/studio-pads.bvmidi") >"$work/stdout" 2>"$work/stderr" &
pid=$!
main=$(wait_window '^\*?(.+ [^ ]+ )?Keyloom$') || fail "no main window under the dark theme"
sleep 1
xdotool windowfocus --sync "$main"
xdotool mousemove --window "$main" 150 212 click 1
sleep 0.5
shot "$ROOT/docs/main-window-dark.png" "$main"
menu x
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" || true
pid=""
