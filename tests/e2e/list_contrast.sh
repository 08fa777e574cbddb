#!/usr/bin/env bash
# The list readable under a light, a dark and a high-contrast theme, judged
# from screenshots of the real binary: a map of buttons, faders and an
# encoder, one entry just learned through "Simulate Key" (selected, the list
# has the keyboard), then the MIDI monitor opened in front (the list's window
# inactive). In both shots every text band of the list's action column reads
# at 4.5:1 or better, measured from the pixels, the row kinds keep apart
# colours, and the selected row is drawn anew when the window goes inactive.
# Usage: list_contrast.sh path/to/keyloom FIXTURES_DIR   (needs DISPLAY, xdotool,
# ImageMagick's import). KEYLOOM_SHOTS_DIR, when set, keeps the screenshots.
set -u
binary=$(readlink -f "$1")
fixtures=$(readlink -f "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-e2e-contrast-XXXXXX")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/editor_driver.sh"
require_display
command -v import >/dev/null || fail "ImageMagick's import is missing"
trap 'stop_editor; rm -rf "$work"' EXIT

# The action column: every row has text there, and no other control does.
STRIP="260 380"

# bands SHOT: the text bands of the strip, and whether they all read.
bands() {
    python3 "$here/contrast_check.py" "$1" $STRIP 7 >"$1.bands" ||
        fail "$(basename "$1"): text below 4.5:1 or too few rows: $(cat "$1.bands")"
}

for theme in Adwaita Adwaita:dark HighContrast; do
    name=${theme//:/-}
    export GTK_THEME=$theme
    # A state folder each: the editor stopped before holds unsaved changes.
    state=$work/state-$name
    start_editor "$fixtures/file/five-entries.bvmidi"
    window=$(wait_window "$MAIN_WINDOW") || fail "no main window under $theme"
    poll 100 grep -q "INFO  Loaded" "$out" || fail "the map was not loaded under $theme"
    simulate_key 2 64
    poll 50 title_is "*five-entries.bvmidi – Keyloom" || fail "nothing learned under $theme"
    xdotool windowfocus --sync "$window"
    drawn "$window"
    import -window "$window" -depth 8 "$work/$name-active.ppm" || fail "no screenshot"

    menu View "MIDI monitor"
    monitor=$(wait_window '^MIDI monitor$') || fail "no monitor under $theme"
    # Beside, not over, the list; and in front, as a window manager puts it.
    xdotool windowmove --sync "$monitor" 0 620
    xdotool windowfocus --sync "$monitor"
    drawn "$window"
    import -window "$window" -depth 8 "$work/$name-inactive.ppm" || fail "no screenshot"

    bands "$work/$name-active.ppm"
    bands "$work/$name-inactive.ppm"
    echo "$theme, active:" && cat "$work/$name-active.ppm.bands"
    echo "$theme, inactive:" && cat "$work/$name-inactive.ppm.bands"
    # Buttons, faders, the encoder and the selection: four backgrounds at least.
    kinds=$(awk '{ print $2 }' "$work/$name-active.ppm.bands" | sort -u | wc -l)
    [ "$kinds" -ge 5 ] || fail "$theme: the rows share their colours ($kinds backgrounds with the header)"
    cmp -s "$work/$name-active.ppm.bands" "$work/$name-inactive.ppm.bands" &&
        fail "$theme: the selected row looks the same in an inactive window"
    if [ -n "${KEYLOOM_SHOTS_DIR:-}" ]; then
        convert "$work/$name-active.ppm" "$KEYLOOM_SHOTS_DIR/list-$name.png"
    fi
    stop_editor
    pid=""
done
echo "PASS: the list reads at 4.5:1 or better under Adwaita, Adwaita:dark and HighContrast, active and inactive"
