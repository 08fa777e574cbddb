#!/usr/bin/env bash
# "Light mapped controls" on the real binary, with two virtual controllers
# on the run's JACK server, each with an input port that writes down what it
# receives; the wing also echoes everything back, as many controllers do.
#   1. Turned on through the menu, each learned button is lit on both
#      controllers (the map holds no device) at full value, the selected
#      one blinking.
#   2. Delete darkens the deleted button for good; the wing's echo of its
#      lights learns nothing (the saved file does not get it back).
#   3. Undo lights it again; New darkens everything; Exit darkens what was
#      lit since.
#   4. The next start remembers the option: a learned button is lit without
#      the menu; turned off through the menu, it goes dark and stays off.
# Usage: midi_lights.sh path/to/keyloom path/to/keyloom_virtual_controller
set -u
binary=$(readlink -f "$1")
controller=$(readlink -f "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-e2e-lights-XXXXXX")
. "$(dirname "$0")/editor_driver.sh"
. "$(dirname "$0")/midi_driver.sh"
trap ctl_cleanup EXIT

require_display jack
pads="keyloom-e2e-lpads-$$" wing="keyloom-e2e-lwing-$$"
rx_pads=$work/pads.rx rx_wing=$work/wing.rx

# shows RX HEX: the last message that controller received for HEX's control
# ("90 3C") had the value of HEX ("90 3C 7F").
shows() { [ "$(awk -v c="${2% *}" '$1" "$2 == c { v = $0 } END { print v }' "$1" 2>/dev/null)" = "$2" ]; }
# both_show HEX: on both controllers.
both_show() { shows "$rx_pads" "$1" && shows "$rx_wing" "$1"; }
# got_since RX N HEX: HEX is among the lines after the first N.
got_since() { tail -n +"$(($2 + 1))" "$1" 2>/dev/null | grep -qxF "$3"; }
both_got_since() { got_since "$rx_pads" "$1" "$3" && got_since "$rx_wing" "$2" "$3"; }
# fail with what each controller received last.
lights_fail() { fail "$1; pads got: $(tail -n 12 "$rx_pads" | tr '\n' ,) wing got: $(tail -n 12 "$rx_wing" | tr '\n' ,)"; }
lines() { wc -l <"$1" 2>/dev/null || echo 0; }
# count RX CONTROL: how many messages that controller received for CONTROL ("90 3D").
count() { grep -c "^$2 " "$1" 2>/dev/null; }

ctl_start "$pads" --received "$rx_pads"
ctl_start "$wing" --received "$rx_wing" --echo
start_editor
window=$(wait_window "$MAIN_WINDOW") || fail "no main window"
xdotool windowfocus --sync "$window"
wait_log "MIDI port \"$pads:out\" opened: all MIDI inputs are open"
wait_log "MIDI port \"$wing:out\" opened: all MIDI inputs are open"
tap_until_learned "$pads" 59
[ -s "$rx_pads" ] || [ -s "$rx_wing" ] && fail "lights sent before the option was turned on: $(cat "$rx_pads" "$rx_wing")"

# 1. Turned on: the learned button lit on both, then each new one.
menu View "Light mapped controls"
wait_log "Light mapped controls: on"
poll 100 both_got_since 0 0 "90 3B 7F" || lights_fail "the learned pad 59 was not lit on both controllers"
tap_until_learned "$pads" 60
poll 100 both_got_since 0 0 "90 3C 7F" || lights_fail "pad 60 was not lit after it was learned"
tap_until_learned "$wing" 61
poll 100 both_got_since 0 0 "90 3D 7F" || lights_fail "pad 61 was not lit after it was learned"
# The selected (last learned) one blinks; the others stay lit.
mark_pads=$(lines "$rx_pads") mark_wing=$(lines "$rx_wing")
poll 100 both_got_since "$mark_pads" "$mark_wing" "90 3D 00" || lights_fail "the selected pad 61 does not blink"
poll 100 both_got_since "$mark_pads" "$mark_wing" "90 3D 7F" || lights_fail "the selected pad 61 does not blink"
both_show "90 3B 7F" && both_show "90 3C 7F" || lights_fail "pads 59 and 60 are not lit steadily"
for ctl in "$pads" "$wing"; do
    rx=$rx_pads
    [ "$ctl" = "$wing" ] && rx=$rx_wing
    grep -vE '^90 3[BCD] (7F|00)$' "$rx" && fail "$ctl received other messages"
done

# 2. Delete the selected pad 61: dark for good, though the wing echoes.
shortcut Delete
poll 100 both_show "90 3D 00" || lights_fail "pad 61 was not darkened by Delete"
# The wing's echo of that dark reaches the editor before anything it sends
# after; once its tap on 63 is learned, the echo has had its chance.
tap_until_learned "$wing" 63
poll 100 both_got_since 0 0 "90 3F 7F" || lights_fail "pad 63 was not lit after it was learned"
dark_pads=$(count "$rx_pads" "90 3D") dark_wing=$(count "$rx_wing" "90 3D")
mark_pads=$(lines "$rx_pads") mark_wing=$(lines "$rx_wing")
poll 100 both_got_since "$mark_pads" "$mark_wing" "90 3F 00" || lights_fail "the selected pad 63 does not blink"
poll 100 both_got_since "$mark_pads" "$mark_wing" "90 3F 7F" || lights_fail "the selected pad 63 does not blink"
[ "$(count "$rx_pads" "90 3D")" = "$dark_pads" ] && [ "$(count "$rx_wing" "90 3D")" = "$dark_wing" ] ||
    lights_fail "the deleted pad 61 is still sent to"
both_show "90 3D 00" || lights_fail "the deleted pad 61 is not dark"
save_as lit.bvmidi
check_map "$work/lit.bvmidi" "
BUTTON 0/59 press-release *
BUTTON 0/60 press-release *
BUTTON 0/63 press-release *"

# 3. Undo twice: 63 unlearned goes dark, 61 comes back lit.
mark_pads=$(lines "$rx_pads") mark_wing=$(lines "$rx_wing")
shortcut ctrl+z
poll 100 both_show "90 3F 00" || lights_fail "pad 63 was not darkened when its learning was undone"
shortcut ctrl+z
poll 100 both_got_since "$mark_pads" "$mark_wing" "90 3D 7F" || lights_fail "pad 61 was not lit again by Undo"
shortcut ctrl+s
poll 100 grep -q 'note="61"' "$work/lit.bvmidi" || fail "Ctrl+S did not save the undone Delete"
check_map "$work/lit.bvmidi" "
BUTTON 0/59 press-release *
BUTTON 0/60 press-release *
BUTTON 0/61 press-release *"

# New: everything dark.
main_menu New
for hex in "90 3B 00" "90 3C 00" "90 3D 00" "90 3F 00"; do
    poll 100 both_show "$hex" || lights_fail "New left $hex's control lit"
done

# Exit: what was lit since goes dark before the outputs close.
tap_until_learned "$pads" 62
poll 100 both_show "90 3E 7F" || lights_fail "pad 62 was not lit after New"
save_as second.bvmidi
quit_editor
poll 50 both_show "90 3E 00" || lights_fail "Exit left pad 62 lit"

# 4. Started again: the option is remembered.
grep -qx 'LightMappedControls=1' "$work/config/keyloom" || fail "the option was not remembered: $(cat "$work/config/keyloom")"
start_editor
window=$(wait_window "$MAIN_WINDOW") || fail "no main window after the restart"
xdotool windowfocus --sync "$window"
wait_log "MIDI port \"$wing:out\" opened: all MIDI inputs are open"
tap_until_learned "$pads" 64
poll 100 both_show "90 40 7F" || lights_fail "pad 64 was not lit after the restart"
menu View "Light mapped controls"
wait_log "Light mapped controls: off"
poll 100 both_show "90 40 00" || lights_fail "turned off, pad 64 stayed lit"
grep -qx 'LightMappedControls=0' "$work/config/keyloom" || fail "turning the option off was not remembered"
save_as third.bvmidi
mark_pads=$(lines "$rx_pads") mark_wing=$(lines "$rx_wing")
quit_editor
[ "$(lines "$rx_pads")" = "$mark_pads" ] && [ "$(lines "$rx_wing")" = "$mark_wing" ] ||
    lights_fail "Exit sent lights with the option off"
echo "midi_lights: all cases passed"
