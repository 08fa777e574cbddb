#!/usr/bin/env bash
# Controls the automatic rules cannot learn, added from the MIDI monitor on
# the real binary with a virtual controller on the run's JACK server; the
# saved bytes prove each:
#   1. a velocity pad (9n kk 64 / 9n kk 00) added as a button: press/release;
#   2. a 14-bit fader (CC 7 + CC 39, "no gesture" on every row): its CC 7
#      added as a fader;
#   3. an encoder turned one way (identical messages) added as an encoder.
#   4. A pad learned softly (a fader) and hard (a note value button): the
#      control's two entries are both kept and marked in the list, whose row
#      labels show a tooltip (naming the other entry) only then.
# Usage: midi_monitor_add.sh path/to/keyloom path/to/keyloom_virtual_controller
. "$(dirname "$0")/midi_driver.sh"
midi_script monitoradd "$@"
desk="keyloom-e2e-monitor-$$"

ctl_start "$desk"
start_editor_window
wait_log "MIDI port \"$desk:out\" opened"
tap_until_learned "$desk" 20

send() { for message in "$@"; do ctl_send "$desk" "$message"; ctl_send "$desk" "sleep 20"; done; }

# has_entry FILE TAG CHANNEL NOTE [ATTR=VALUE...]: FILE holds that element;
# a BUTTON's mode attributes are absent unless named (press/release).
has_entry() {
    python3 - "$@" <<'PY'
import sys
import xml.etree.ElementTree as ET
path, tag, channel, note, *attrs = sys.argv[1:]
want = dict(a.split("=", 1) for a in attrs)
try:
    root = ET.parse(path).getroot()
except Exception:
    sys.exit(1)
for e in root.iter(tag):
    if e.get("octave") != channel or e.get("note") != note:
        continue
    if tag == "BUTTON":
        for mode in ("mode_value", "change_note", "change_mode"):
            want.setdefault(mode, None)
    if all(e.get(k) == v for k, v in want.items()):
        sys.exit(0)
sys.exit(1)
PY
}
in_copy() { has_entry "$(ls "$work"/state/keyloom/*.bvmidi 2>/dev/null | head -n1)" "$@"; }

# tooltip_over_row_labels: the mouse goes down the list's row labels (the
# list's left edge, below the port choice, whose tooltip names the port)
# until a tooltip shows; false when none does. A tooltip there is the
# conflict mark's: no other row label has one. A tooltip comes once the
# pointer has rested for the toolkit's hover delay (half a second): where one
# shows, it is waited for; that none shows can only be seen by resting that
# long (1 s) at each row.
tooltip_shown() { xdotool search --all --onlyvisible --pid "$pid" --name '^keyloom$' >/dev/null 2>&1; }
tooltip_over_row_labels() {
    local y
    xdotool windowfocus --sync "$window"
    for y in $(seq 105 10 255); do
        xdotool mousemove --window "$window" 40 "$y"
        xdotool mousemove --window "$window" 41 "$((y + 1))"
        poll 10 tooltip_shown && return 0
    done
    return 1
}

# rows_arrived BEFORE: the monitor's picture differs from BEFORE (the new rows
# are there) and then holds still (the last of them is drawn); at most 10 s.
monitor_pixels() { window_pixels "$monitor"; }
differs_from() { [ "$(monitor_pixels)" != "$1" ]; }
rows_arrived() {
    poll 100 differs_from "$1" || fail "no new row in the monitor"
    drawn "$monitor"
}

# 4 first, while no other window covers the list: a pad hit softly and then
# hard learns a fader and a note value button of one control.
send "90 30 50" "90 30 00"
poll 50 in_copy FADER 0 48 || fail "the soft hit learned no fader"
tooltip_over_row_labels && fail "a tooltip over the row labels before any conflict"
send "90 30 7f" "90 30 00"
poll 50 in_copy BUTTON 0 48 mode_value=True || fail "the hard hit learned no note value button"
tooltip_over_row_labels || fail "no conflict tooltip over the row labels after the hard hit"
xdotool mousemove --window "$window" 600 300

monitor=$(open_monitor) || fail "no \"MIDI monitor\" window"

# add_last_row_as MNEMONIC: the monitor's newest row selected with End in its
# list, then "Add as …" by the button's mnemonic.
add_last_row_as() {
    focus "$monitor"
    # The list has the keyboard once clicked: a click at its top left, on the
    # first row or the empty list, then End for the newest row.
    # The X server hands the click and the keys over in the order sent.
    xdotool mousemove --window "$monitor" 40 60 click 1
    xdotool key End
    xdotool key "alt+$1"
}


# 1. A velocity pad: note-on 100, then note-on 0, on note 38.
shown=$(monitor_pixels)
send "90 26 64" "90 26 00"
rows_arrived "$shown"
add_last_row_as b
poll 50 in_copy BUTTON 0 38 || fail "the pad was not added as a press/release button"

# 2. A 14-bit fader: CC 7 and CC 39 alternate, the newest a CC 7.
shown=$(monitor_pixels)
send "b0 07 40" "b0 27 00" "b0 07 41" "b0 27 10" "b0 07 42"
rows_arrived "$shown"
add_last_row_as f
poll 50 in_copy FADER 0 7 || fail "CC 7 was not added as a fader"

# 3. An encoder turned one way: the same message again and again.
shown=$(monitor_pixels)
send "b1 10 01" "b1 10 01" "b1 10 01"
rows_arrived "$shown"
add_last_row_as e
poll 50 in_copy ENCODER 1 16 || fail "CC 16 was not added as an encoder"

save_as monitor.bvmidi
saved=$work/monitor.bvmidi
has_entry "$saved" BUTTON 0 38 action=BUTTON_DBO || fail "no press/release button 0/38 saved: $(cat "$saved")"
has_entry "$saved" FADER 0 7 || fail "no fader 0/07 saved: $(cat "$saved")"
has_entry "$saved" ENCODER 1 16 action=BUTTON_DBO || fail "no encoder 1/16 saved: $(cat "$saved")"
has_entry "$saved" FADER 0 48 && has_entry "$saved" BUTTON 0 48 mode_value=True || fail "the pad's two entries were not both saved"
quit_editor
echo "midi_monitor_add: all cases passed"
