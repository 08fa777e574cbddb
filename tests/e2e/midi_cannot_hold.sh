#!/usr/bin/env bash
# What a map cannot hold, moved on the real binary as controllers send it
# (traces): an encoder box's pitch-bend fader (MC mode, channel 8), a
# keyboard's pitch wheel, channel pressure and a program change. None
# learns anything, and each movement adds at most one line to the log (the
# lines are counted between a tap before and a tap after it, the tap after
# proving the movement was all taken). Judged by the saved bytes and the log.
# Usage: midi_cannot_hold.sh path/to/keyloom path/to/keyloom_virtual_controller
. "$(dirname "$0")/midi_driver.sh"
midi_script cannothold "$@"
desk="keyloom-e2e-mc-$$"
start_with_desk "$desk"

log_lines() { wc -l <"$KEYLOOM_LOG_FILE"; }
marker=21
markers=""
for trace in encoder_box_mc_pitch_bend_fader keyboard_pitch_wheel keyboard_channel_pressure keyboard_program_change; do
    before=$(log_lines)
    ctl_play "$desk" "$trace"
    tap "$desk" "$marker"
    poll 50 copy_has_button "$marker" || fail "the tap on note $marker after $trace was not learned"
    lines=$(($(log_lines) - before))
    echo "$trace: $lines log lines"
    [ "$lines" -le 1 ] || fail "$trace wrote $lines lines to the log: $(tail -n "$lines" "$KEYLOOM_LOG_FILE" | head -n 5)"
    markers="$markers
BUTTON 0/$marker press-release BUTTON_DBO"
    marker=$((marker + 1))
done
save_as mc.bvmidi
check_map "$work/mc.bvmidi" "
BUTTON 0/20 press-release BUTTON_DBO$markers"
quit_editor
echo "midi_cannot_hold: nothing learned, at most one log line a movement"
