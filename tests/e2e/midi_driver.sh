# Stand-in controllers for the MIDI end-to-end scripts: any number of
# keyloom_virtual_controller processes, each one virtual JACK output port
# "NAME:out" that lives as long as its process. A script sources it (it
# brings editor_driver.sh along) and opens with midi_script, which sets
# `controller` to the tool and `work` to the script's temp folder. Every
# wait is bounded.

. "$(dirname "${BASH_SOURCE[0]}")/editor_driver.sh"

declare -A ctl_pid ctl_in ctl_out

# midi_script NAME BINARY CONTROLLER: the opening every MIDI script shares:
# the editor and the controller tool from the script's arguments, a temp
# folder of its own (keyloom-e2e-NAME-…) that goes with the controllers and
# the editor however the script ends, and the test command's display and
# JACK server.
midi_script() {
    set -u
    binary=$(readlink -f "$2")
    controller=$(readlink -f "$3")
    work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-e2e-$1-XXXXXX")
    trap ctl_cleanup EXIT
    require_display jack
}

# ctl_cleanup: for an EXIT trap: the controllers, the editor and the
# script's folder go, however the script ends.
ctl_cleanup() {
    ctl_stop_all
    stop_editor
    rm -rf "$work"
}

# ctl_start NAME [OPTION...]: the port exists once the tool says "ready".
# Options go to the tool before the name ("--received FILE", "--echo": the
# controller gets an input port "NAME:in" too).
ctl_start() {
    local name=$1 fd_in fd_out reply=""
    shift
    rm -f "$work/$name.in" "$work/$name.out"
    mkfifo "$work/$name.in" "$work/$name.out"
    "$controller" "$@" "$name" <"$work/$name.in" >"$work/$name.out" 2>>"$work/$name.err" &
    ctl_pid[$name]=$!
    exec {fd_in}>"$work/$name.in" {fd_out}<"$work/$name.out"
    ctl_in[$name]=$fd_in
    ctl_out[$name]=$fd_out
    read -r -t 10 -u "$fd_out" reply
    [ "$reply" = ready ] || fail "controller $name did not start: $(cat "$work/$name.err")"
}

# ctl_send NAME LINE: one command (hex bytes, or "sleep MS"), answered "ok" once done.
ctl_send() {
    local reply=""
    # In a subshell: a controller that died would end the script by SIGPIPE
    # before it could say why or clean up.
    (echo "$2" >&"${ctl_in[$1]}") 2>/dev/null
    read -r -t 30 -u "${ctl_out[$1]}" reply
    [ "$reply" = ok ] || fail "controller $1 did not do \"$2\": $(cat "$work/$1.err")"
}

# ctl_stop NAME: the port goes away.
ctl_stop() {
    local name=$1
    (echo quit >&"${ctl_in[$name]}") 2>/dev/null
    poll 100 ended "${ctl_pid[$name]}" || fail "controller $name still runs 10 s after quit"
    wait "${ctl_pid[$name]}"
    exec {ctl_in[$name]}>&- {ctl_out[$name]}<&-
    unset "ctl_pid[$name]"
}

# ctl_stop_all: for an EXIT trap. Each controller is asked to quit, so that
# it leaves the JACK server as a client should (a killed client is one the
# server keeps waiting for); one that does not within 10 s is killed.
ctl_stop_all() {
    local name
    for name in "${!ctl_pid[@]}"; do
        (echo quit >&"${ctl_in[$name]}") 2>/dev/null
    done
    for name in "${!ctl_pid[@]}"; do
        poll 100 ended "${ctl_pid[$name]}" || kill "${ctl_pid[$name]}" 2>/dev/null
    done
}

# The editor's recovery copy, written within half a second of a change, is
# the first place a learned entry shows on disk.
copy_has_button() { grep -Eqs "<BUTTON [^>]*note=\"$1\" octave=\"0\"" "$work"/state/keyloom/*.bvmidi; }
copy_entries() { cat "$work"/state/keyloom/*.bvmidi 2>/dev/null | grep -cE '<(BUTTON|FADER|ENCODER) '; }

# tap NAME NOTE: one key press and release on channel 0.
tap() {
    local hex
    hex=$(printf '%02x' "$2")
    ctl_send "$1" "90 $hex 64"
    ctl_send "$1" "sleep 20"
    ctl_send "$1" "80 $hex 00"
}

# tap_until_learned NAME NOTE: JACK connects a new port a period or more
# after the editor opens it, so taps go out until one is learned, at most 40.
tap_until_learned() {
    for _ in $(seq 40); do
        tap "$1" "$2"
        poll 10 copy_has_button "$2" && return 0
    done
    fail "note $2 from $1 was not learned after 40 taps"
}

# wait_log TEXT [TENTHS]: waits (15 s) for a line of the editor's output.
wait_log() {
    local tries=${2:-150}
    for _ in $(seq "$tries"); do
        grep -qF -- "$1" "$out" && return 0
        running "$pid" || fail "the editor ended while waiting for: $1"
        sleep 0.1
    done
    fail "the editor never logged: $1"
}

# open_monitor: opens "MIDI monitor" from the "View" menu by keys, as a user
# would, and prints its window (fails when none comes). "View" is two menus
# right of "Main"; its first item is "MIDI monitor". Each Right opens the
# next menu, a window of its own: the screen holds still once it is drawn.
open_monitor() {
    open_menu F10
    xdotool key Right
    drawn root
    xdotool key Right
    drawn root
    xdotool key Down
    xdotool key Return
    wait_window '^MIDI monitor$' 100
}

# focus_new TITLE [NOT_ID]: waits for the editor's dialog of that title (other
# than NOT_ID) and gives it the keyboard, as a window manager would.
focus_new() {
    local dialog=""
    for _ in $(seq 100); do
        dialog=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | grep -vx "${2:-none}" | head -n1)
        [ -n "$dialog" ] && break
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "no \"$1\" dialog"
    focus "$dialog"
    echo "$dialog"
}

# check_buttons FILE DICT: the file's buttons, note -> action, are exactly
# DICT (a Python literal such as "{20: 'BUTTON_DBO'}").
check_buttons() {
    python3 - "$1" "$2" <<'PY' || fail "$1 is not what was learned: $(cat "$1")"
import ast
import sys
import xml.etree.ElementTree as ET
buttons = {int(b.get("note")): b.get("action") for b in ET.parse(sys.argv[1]).getroot().iter("BUTTON")}
want = ast.literal_eval(sys.argv[2])
if buttons != want:
    print("got ", sorted(buttons.items()), file=sys.stderr)
    print("want", sorted(want.items()), file=sys.stderr)
    sys.exit(1)
PY
}

# The controller traces (one real control's messages with their timing).
traces=$(cd "$(dirname "${BASH_SOURCE[0]}")/../fixtures/traces" && pwd)

# ctl_play NAME TRACE [SCALE]: NAME plays tests/fixtures/traces/TRACE.trace
# with its own timing (times SCALE); returns once its last message has gone.
ctl_play() {
    [ -f "$traces/$2.trace" ] || fail "no trace $2"
    ctl_send "$1" "play $traces/$2.trace ${3:-}"
}

# ctl_play_on NAME TRACE NUMBER: the trace of one control (note or
# controller) played as if that control had the number NUMBER, as the
# neighbouring control of the same kind sends it.
ctl_play_on() {
    [ -f "$traces/$2.trace" ] || fail "no trace $2"
    awk -v number="$(printf '%02X' "$3")" '
        /^[ \t]*(#|$)/ { next }
        $2 ~ /^[89ABab]/ { $3 = number }
        { print }' "$traces/$2.trace" >"$work/$2-on-$3.trace"
    ctl_send "$1" "play $work/$2-on-$3.trace"
}

# start_with_desk NAME: the controller NAME, then the editor, which opens its
# port by itself; returns once a tap on note 20 is learned (JACK connects a
# new port a period or more after the editor opens it). Sets `window`.
start_with_desk() {
    ctl_start "$1"
    start_editor_window
    wait_log "MIDI port \"$1:out\" opened"
    tap_until_learned "$1" 20
}

# start_series SEARCH COUNT: "Learn a series…" by its shortcut, the first
# action found by typing SEARCH, COUNT actions.
start_series() {
    local dialog count
    xdotool windowfocus --sync "$window"
    xdotool key ctrl+shift+l
    dialog=$(focus_new '^Learn a series$')
    xdotool type --delay 30 "$1"
    xdotool key Return
    wait_closed "$dialog" || fail "the actions dialog stayed open after Enter"
    count=$(focus_new '^Learn a series$' "$dialog")
    xdotool type --delay 30 "$2"
    xdotool key Return
    wait_closed "$count" || fail "the \"How many\" dialog stayed open after Enter"
}

# copy_has KIND CHANNEL NOTE: the recovery copy holds an entry of that kind
# (BUTTON, FADER, ENCODER) on that control.
copy_has() { grep -Eqs "<$1 [^>]*note=\"$3\" octave=\"$2\"" "$work"/state/keyloom/*.bvmidi; }

# map_entries FILE: the file's entries, one a line, sorted:
#   BUTTON c/n MODE ACTION   (MODE: press-release, note-value, change-note, change-mode)
#   FADER c/n ACTION         (FADER_MASTER or FADER_PLAYBACK_n, as the editor reads it back)
#   ENCODER c/n up|down ACTION
map_entries() {
    python3 - "$1" <<'PY'
import sys
import xml.etree.ElementTree as ET
lines = []
for e in ET.parse(sys.argv[1]).getroot().iter():
    where = f"{e.get('octave')}/{e.get('note')}"
    if e.tag == "BUTTON":
        mode = next((m for a, m in (("mode_value", "note-value"), ("change_note", "change-note"),
                                     ("change_mode", "change-mode")) if e.get(a) == "True"), "press-release")
        lines.append(f"BUTTON {where} {mode} {e.get('action')}")
    elif e.tag == "FADER":
        action = "FADER_MASTER" if e.get("master") == "True" else f"FADER_PLAYBACK_{e.get('playback_number')}"
        lines.append(f"FADER {where} {action}")
    elif e.tag == "ENCODER":
        direction = "up" if e.get("up_only") == "True" else "down"
        lines.append(f"ENCODER {where} {direction} {e.get('action')}")
print("\n".join(sorted(lines)))
PY
}

# check_map FILE EXPECTED: the file's entries (map_entries) are exactly the
# lines of EXPECTED, in any order; "*" as a line's last word takes any action.
check_map() {
    local got
    got=$(map_entries "$1") || fail "$1 is no map: $(cat "$1")"
    python3 - "$got" "$2" <<'PY' || fail "$1 is not what was learned"
import sys
got = sorted(" ".join(l.split()) for l in sys.argv[1].splitlines() if l.strip())
want = sorted(" ".join(l.split()) for l in sys.argv[2].splitlines() if l.strip())
def same(g, w):
    return g == w or (w.endswith(" *") and g.startswith(w[:-1]) and len(g) > len(w) - 1)
left = list(got)
missing = []
for w in sorted(want, key=lambda w: w.endswith(" *")):
    match = next((g for g in left if same(g, w)), None)
    if match is None:
        missing.append(w)
    else:
        left.remove(match)
if missing or left:
    for g in left:
        print("not wanted:", g, file=sys.stderr)
    for w in missing:
        print("missing:   ", w, file=sys.stderr)
    sys.exit(1)
PY
}
