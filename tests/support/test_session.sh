#!/usr/bin/env bash
# The display and MIDI service the GUI and end-to-end tests run in: a private
# Xvfb and a private JACK server with the dummy driver, one pair per build
# folder. CTest starts and stops them as a fixture, so `ctest` in a build
# folder runs every layer, and each test reaches them through `run`, which
# reads what `start` wrote (a fixture cannot hand environment variables on).
#
#   test_session.sh start DIR
#   test_session.sh stop DIR
#   test_session.sh run DIR [--no-midi-service] [NAME=VALUE ...] -- COMMAND [ARG ...]
#
# `run` with no session started (as when the build lists a test binary's
# cases) runs COMMAND as it is.
set -euo pipefail

action=${1:?usage: test_session.sh start|stop|run DIR ...}
dir=${2:?usage: test_session.sh start|stop|run DIR ...}
shift 2

stop_session() {
    [ -d "$dir" ] || return 0
    for name in jackd xvfb; do
        local pidfile="$dir/$name.pid"
        [ -s "$pidfile" ] || continue
        local pid
        pid=$(cat "$pidfile")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
        rm -f "$pidfile"
    done
    rm -f "$dir/session.env"
}

start_session() {
    stop_session
    mkdir -p "$dir"
    rm -f "$dir/display"
    # Without -noreset the server resets whenever its last client leaves, as
    # between two end-to-end scripts, and an editor starting in that moment
    # cannot open the display. Every descriptor is a file: CTest waits for the
    # pipes it hands a test to close, and these servers outlive the test.
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        3>"$dir/display" </dev/null >"$dir/xvfb.log" 2>&1 &
    echo $! >"$dir/xvfb.pid"
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && break
        sleep 0.1
    done
    [ -s "$dir/display" ] || { echo "Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; exit 1; }

    # A private server name, so the tests never touch a user's JACK server;
    # one per build folder, because JACK frees a killed server's registry
    # entry only for a server of the same name.
    local server
    server="keyloom-test-$(printf '%s' "$dir" | cksum | cut -d' ' -f1)"
    export JACK_NO_AUDIO_RESERVATION=1
    (
        # JACK keeps a registry of at most eight servers in /dev/shm, and a
        # server that was killed (a crash, a machine that stopped a run) never
        # leaves it: after eight of those no server starts. With no JACK
        # server running at all, whatever it holds is such a leftover. Two
        # builds' sessions start side by side, so the look and the start are
        # one step.
        flock 9
        if ! pgrep -x jackd >/dev/null 2>&1 && ! pgrep -x jackdbus >/dev/null 2>&1; then
            rm -f /dev/shm/jack-shm-registry 2>/dev/null || true
        fi
        # Without real-time scheduling, on a busy machine (sanitizer builds
        # running side by side) clients miss the default deadline and the
        # server drops their MIDI for that cycle: a generous client timeout
        # keeps it waiting.
        # Not holding the lock: the server outlives this step, and another
        # build's session waits for the lock.
        setsid jackd --no-realtime -t 10000 -n "$server" -d dummy -r 48000 -p 1024 \
            </dev/null >"$dir/jackd.log" 2>&1 9>&- &
        echo $! >"$dir/jackd.pid"
        timeout 20 jack_wait -w -s "$server" >/dev/null 2>&1
    ) 9>"/tmp/keyloom-jack-start.lock" ||
        { echo "JACK server did not start" >&2; cat "$dir/jackd.log" >&2; exit 1; }

    {
        echo "DISPLAY=:$(head -n1 "$dir/display")"
        echo "JACK_DEFAULT_SERVER=$server"
    } >"$dir/session.env"
    echo "Private Xvfb on :$(head -n1 "$dir/display"), JACK server $server (dummy driver)"
}

run_in_session() {
    local no_midi=0
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        case "$1" in
        --no-midi-service) no_midi=1 ;;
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
    exec "$@"
}

case "$action" in
start) start_session ;;
stop) stop_session ;;
run) run_in_session "$@" ;;
*) echo "usage: test_session.sh start|stop|run DIR ..." >&2; exit 2 ;;
esac
