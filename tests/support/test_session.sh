#!/usr/bin/env bash
# The display and MIDI service the GUI and end-to-end tests run in. Each
# build folder has one private JACK server with the dummy driver, which
# CTest starts and stops as a fixture; each test that needs a display gets a
# private Xvfb of its own for as long as it runs, so tests that type into
# the display never type into another's windows and run side by side. Every
# test reaches them through `run`, which reads what `start` wrote (a
# fixture cannot hand environment variables on).
#
#   test_session.sh start DIR PROBE
#   test_session.sh stop DIR
#   test_session.sh run DIR [--display] [--no-midi-service] [NAME=VALUE ...] -- COMMAND [ARG ...]
#
# PROBE is keyloom_jack_probe, which waits until a server takes a client.
# `run` with no session started runs COMMAND with no MIDI service, and when
# the build lists a test binary's cases, with no display either.
set -euo pipefail

action=${1:?usage: test_session.sh start|stop|run DIR ...}
dir=${2:?usage: test_session.sh start|stop|run DIR ...}
shift 2

# The server waits out each client's timeout (10 s, below) before it ends:
# stopped sooner it would leave its place in JACK's registry of eight
# servers behind, which no other server may then take.
STOP_TIMEOUT_TENTHS=600

stop_session() {
    [ -d "$dir" ] || return 0
    local pidfile="$dir/jackd.pid" status=0
    if [ -s "$pidfile" ]; then
        local pid
        pid=$(cat "$pidfile")
        if kill -TERM "$pid" 2>/dev/null; then
            local tenths=0
            while kill -0 "$pid" 2>/dev/null && [ $tenths -lt $STOP_TIMEOUT_TENTHS ]; do
                sleep 0.1
                tenths=$((tenths + 1))
            done
            if kill -0 "$pid" 2>/dev/null; then
                echo "JACK server $pid did not end within $((STOP_TIMEOUT_TENTHS / 10)) s of SIGTERM" >&2
                cat "$dir/jackd.log" >&2
                kill -KILL "$pid" 2>/dev/null || true
                status=1
            fi
        fi
        rm -f "$pidfile"
    fi
    rm -f "$dir/session.env"
    return $status
}

start_session() {
    local probe=${1:?usage: test_session.sh start DIR PROBE}
    stop_session
    mkdir -p "$dir"
    # A private server name, so the tests never touch a user's JACK server
    # or another run's; one per build folder, because JACK gives a server's
    # registry place back only to a server of the same name.
    local server
    server="keyloom-test-$(printf '%s' "$dir" | cksum | cut -d' ' -f1)"
    export JACK_NO_AUDIO_RESERVATION=1
    # Without real-time scheduling, on a busy machine (sanitizer builds
    # running side by side) clients miss the default deadline and the server
    # drops their MIDI for that cycle: a generous client timeout keeps it
    # waiting. Every descriptor is a file: CTest waits for the pipes it hands
    # a test to close, and the server outlives this step.
    setsid jackd --no-realtime -t 10000 -n "$server" -d dummy -r 48000 -p 1024 \
        </dev/null >"$dir/jackd.log" 2>&1 &
    echo $! >"$dir/jackd.pid"
    if ! "$probe" "$server" 20 2>/dev/null; then
        echo "JACK server did not start" >&2
        cat "$dir/jackd.log" >&2
        grep -q "Too many servers" "$dir/jackd.log" &&
            echo "JACK's registry (/dev/shm/jack-shm-registry) has room for eight servers on the machine;" \
                "a server that was killed rather than stopped keeps its place until a server of its name starts" >&2
        exit 1
    fi
    {
        echo "JACK_DEFAULT_SERVER=$server"
        echo "KEYLOOM_JACK_PROBE=$probe"
    } >"$dir/session.env"
    echo "Private JACK server $server (dummy driver)"
}

# display_alive: the test's Xvfb runs (an ended one stays a zombie until waited for).
display_alive() {
    local state
    state=$(ps -o stat= -p "$xvfb" 2>/dev/null)
    [ -n "$state" ] && [ "${state#Z}" = "$state" ]
}

# describe_status STATUS: a command's exit status as a shell reports it,
# with the signal that ended it, if one did.
describe_status() {
    if [ "$1" -gt 128 ] && [ "$1" -lt 160 ]; then
        echo "$1 (signal SIG$(kill -l "$(($1 - 128))" 2>/dev/null || echo "$(($1 - 128))"))"
    else
        echo "$1"
    fi
}

# describe_display: what an Xvfb that outlives SIGTERM is doing, and who else
# still holds its display, said before it is killed: the runs where it
# happens are loaded ones whose state is gone by the time anyone looks.
describe_display() {
    local task pid
    echo "Xvfb $xvfb on $DISPLAY did not end within ten seconds of SIGTERM;" \
        "the test command had ended with status $(describe_status "$test_status")"
    for task in /proc/"$xvfb"/task/*; do
        echo "thread ${task##*/}: wchan $(cat "$task/wchan" 2>/dev/null)" \
            "$(grep -E '^(State|SigPnd|ShdPnd|SigBlk|SigIgn|SigCgt):' "$task/status" 2>/dev/null | tr '\n\t' '  ')"
        cat "$task/stack" 2>/dev/null
    done
    if command -v gdb >/dev/null; then
        timeout 60 gdb -p "$xvfb" -batch -ex 'thread apply all bt' </dev/null 2>&1 |
            grep -E '^(Thread|#)'
    fi
    echo "Xvfb's log:"
    cat "$xdir/xvfb.log"
    echo "processes on $DISPLAY:"
    for pid in /proc/[0-9]*; do
        pid=${pid#/proc/}
        [ "$pid" = "$xvfb" ] && continue
        { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "DISPLAY=$DISPLAY" &&
            ps -o pid=,ppid=,pgid=,stat=,wchan:20=,args= -p "$pid"
    done
    return 0
}

# end_display: stops the test's own Xvfb and removes its folder. The server
# acts on SIGTERM by raising a flag that it reads just before it sleeps in
# epoll_wait: a signal landing between that read and the sleep is lost
# until something wakes the server, which with no client left is the screen
# saver's timer ten minutes on. A test's client leaving wakes the server
# just as the signal comes, so the signal is sent again each second, and
# the next one interrupts the sleep. An X server holds nothing another run
# shares, so one still up after ten seconds is killed rather than left to
# hold the test open.
end_display() {
    [ "$test_status" = 0 ] || echo "the test command ended with status $(describe_status "$test_status")" >&2
    kill -TERM "$xvfb" 2>/dev/null || true
    local tenths=0 asleep=""
    while display_alive && [ $tenths -lt 100 ]; do
        sleep 0.1
        tenths=$((tenths + 1))
        if [ $((tenths % 10)) = 0 ] && display_alive; then
            [ -n "$asleep" ] || asleep="$(cat "/proc/$xvfb/wchan" 2>/dev/null)"
            kill -TERM "$xvfb" 2>/dev/null || true
        fi
    done
    if display_alive; then
        describe_display >&2 || true
        echo "Xvfb did not end at SIGTERM: killed" >&2
        kill -KILL "$xvfb" 2>/dev/null || true
    elif [ -n "$asleep" ]; then
        echo "Xvfb was still up a second after SIGTERM (in $asleep) and ended at a repeated one" >&2
    fi
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$xdir"
}

# with_display COMMAND...: COMMAND under an Xvfb of its own, which ends with it.
with_display() {
    local number=""
    test_status=0
    xdir=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-display-XXXXXX")
    mkfifo "$xdir/display"
    # Without -noreset the server resets whenever its last client leaves, as
    # between two editors of one script, and an editor starting in that
    # moment cannot open the display.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        3>"$xdir/display" </dev/null >"$xdir/xvfb.log" 2>&1 &
    xvfb=$!
    # The display's number comes down the pipe once the server listens; a
    # server that fails closes it with nothing said.
    read -r -t 30 number <"$xdir/display" || true
    if [ -z "$number" ]; then
        echo "Xvfb did not start" >&2
        cat "$xdir/xvfb.log" >&2
        kill -TERM "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
        rm -rf "$xdir"
        exit 1
    fi
    # However the command ends, the display ends after it and leaves nothing.
    trap 'end_display' EXIT
    trap 'exit 143' TERM
    trap 'exit 130' INT
    export DISPLAY=":$number"
    "$@" || test_status=$?
    exit $test_status
}

run_in_session() {
    local no_midi=0 display=0
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        case "$1" in
        --no-midi-service) no_midi=1 ;;
        --display) display=1 ;;
        *=*) export "${1?}" ;;
        *) echo "test_session.sh run: unexpected $1" >&2; exit 2 ;;
        esac
        shift
    done
    [ "${1:-}" = "--" ] && shift
    if [ -s "$dir/session.env" ]; then
        while IFS= read -r line; do
            export "${line?}"
        done <"$dir/session.env"
    fi
    export JACK_NO_AUDIO_RESERVATION=1 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
    if [ "$no_midi" = 1 ]; then
        # A window that gets the focus opens the first port it finds and
        # would learn from the MIDI tests' controllers: tests that are not
        # about MIDI see no MIDI service at all.
        export JACK_DEFAULT_SERVER=keyloom-no-midi-service JACK_NO_START_SERVER=1
    fi
    if [ -n "${TMPDIR:-}" ]; then
        mkdir -p "$TMPDIR"
    fi
    local arg
    for arg in "$@"; do
        [ "$arg" = --gtest_list_tests ] && display=0
    done
    if [ "$display" = 1 ]; then
        with_display "$@"
    fi
    exec "$@"
}

case "$action" in
start) start_session "$@" ;;
stop) stop_session ;;
run) run_in_session "$@" ;;
*) echo "usage: test_session.sh start|stop|run DIR ..." >&2; exit 2 ;;
esac
