# Stand-in controllers for the MIDI end-to-end scripts: any number of
# keyloom_virtual_controller processes, each one virtual JACK output port
# "NAME:out" that lives as long as its process. Source it after
# editor_driver.sh, with `controller` set to the tool and `work` to the
# script's temp folder. Every wait is bounded.

declare -A ctl_pid ctl_in ctl_out

# ctl_cleanup: for an EXIT trap: the controllers, the editor and the
# script's folder go, however the script ends.
ctl_cleanup() {
    ctl_stop_all
    stop_editor
    rm -rf "$work"
}

# ctl_start NAME: the port exists once the tool says "ready".
ctl_start() {
    local name=$1 fd_in fd_out reply=""
    rm -f "$work/$name.in" "$work/$name.out"
    mkfifo "$work/$name.in" "$work/$name.out"
    "$controller" "$name" <"$work/$name.in" >"$work/$name.out" 2>>"$work/$name.err" &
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
