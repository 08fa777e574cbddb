# Shared by the end-to-end scripts that drive the real binary with xdotool
# under the test command's display (no window manager). Source it after
# setting `binary` and `work` (a temp folder the script owns).
# Every wait is bounded; `fail` ends the script with what the editor printed.

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${out:-}" ] && [ -f "$out" ]; then
        echo "--- stdout" >&2; cat "$out" >&2
        echo "--- stderr" >&2; cat "$err" >&2
    fi
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
    exit 1
}

require_display() {
    [ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set"
    command -v xdotool >/dev/null || fail "xdotool is missing"
    # The editor must find no MIDI service, and JACK's client library must
    # not start a server of its own.
    export JACK_DEFAULT_SERVER="keyloom-absent-$$"
    export JACK_NO_START_SERVER=1
}

# start_editor ARGS...: starts the binary in $work; sets pid, out, err.
start_editor() {
    out=$work/stdout
    err=$work/stderr
    # Recovery copies go to the script's own state folder, never the user's;
    # a script that restarts the editor on the same copies sets $state.
    export XDG_STATE_HOME=${state:-$work/state}
    (cd "$work" && exec "$binary" "$@") >"$out" 2>"$err" &
    pid=$!
}

# wait_window REGEX [TENTHS]: echoes the id of the editor's visible window
# whose name matches, waiting at most TENTHS tenths of a second (30 s).
wait_window() {
    local regex=$1 tries=${2:-300} window
    for _ in $(seq "$tries"); do
        window=$(xdotool search --all --onlyvisible --pid "$pid" --name "$regex" 2>/dev/null | head -n1)
        [ -n "$window" ] && { echo "$window"; return 0; }
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# wait_gone REGEX: waits up to 10 s until no visible window of the editor matches.
wait_gone() {
    for _ in $(seq 100); do
        xdotool search --all --onlyvisible --pid "$pid" --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# main_menu UPS: opens the "Main" menu with F10 and picks the item reached by
# that many Up presses (1 Exit, 2 About, 3 Simulate Key, 4 Refresh Midi,
# 5 Save, 6 Save as, 7 Load, 8 New).
main_menu() {
    local window
    window=$(wait_window '^Keyloom$' 50) || fail "no main window for the menu"
    xdotool windowfocus --sync "$window"
    sleep 0.3
    xdotool key F10
    sleep 0.5
    for _ in $(seq "$1"); do
        xdotool key Up
        sleep 0.1
    done
    xdotool key Return
}

# save_as NAME: "Save as" through the real GTK chooser, typing NAME (relative
# to the folder the chooser shows: the editor's working folder); waits until
# $work/NAME exists.
save_as() {
    local chooser
    main_menu 6
    chooser=$(wait_window '^Save file as \.\.\.$') || fail "no \"Save as\" chooser"
    xdotool windowfocus --sync "$chooser"
    sleep 0.5
    xdotool type --delay 30 "$1"
    sleep 0.3
    xdotool key Return
    for _ in $(seq 100); do
        [ -s "$work/$1" ] && return 0
        sleep 0.1
    done
    fail "\"Save as\" wrote no $1"
}

# quit_editor: "Exit" from the menu; the editor must end with status 0.
quit_editor() {
    main_menu 1
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "still running 10 s after Exit"
    wait "$pid"
    local status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "exit status $status after Exit"
}
