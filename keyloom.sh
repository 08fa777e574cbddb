#!/usr/bin/env bash
# Keyloom's two commands:
#   ./keyloom.sh run [FILE]   install what is missing, build, start the editor (with FILE open)
#   ./keyloom.sh test   install what is missing, build every test build, run all tests
#   ./keyloom.sh bench  install what is missing, build the core and its benchmarks, run them
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"
ROOT=$PWD

RUN_PACKAGES=(cmake make g++ pkg-config libwxgtk3.2-dev libpugixml-dev librtmidi-dev fonts-dejavu-core librsvg2-common librsvg2-bin libasound2-dev libjack-jackd2-dev libcairo2-dev)
TEST_PACKAGES=(googletest libgtest-dev xvfb xauth xdotool clang libclang-rt-14-dev jackd2 libjack-jackd2-dev desktop-file-utils appstream xdg-utils shared-mime-info libglib2.0-bin dpkg-dev poppler-utils locales procps imagemagick x11-utils)
BENCH_PACKAGES=(libbenchmark-dev)
JOBS=$(nproc 2>/dev/null || echo 2)

install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    # jackd2 asks about real-time priority unless told not to ask.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() { # folder, then cmake options
    local dir=$1
    shift
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$JOBS"
}

cleanup_pids=()
cleanup() {
    for pid in "${cleanup_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    [ -n "${WORK:-}" ] && rm -rf "$WORK"
}

start_xvfb() {
    local displayfile="$WORK/display"
    # Without -noreset the server resets whenever its last client leaves, as
    # between two end-to-end scripts, and an editor starting in that moment
    # cannot open the display.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$displayfile" 2>"$WORK/xvfb.log" &
    cleanup_pids+=($!)
    for _ in $(seq 100); do
        [ -s "$displayfile" ] && break
        sleep 0.1
    done
    [ -s "$displayfile" ] || { echo "Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$displayfile")"
    echo "Private Xvfb on $DISPLAY"
}

start_jack() {
    # JACK keeps a registry of at most eight servers in /dev/shm, and a server
    # that was killed (a crash, a machine that stopped a run) never leaves it:
    # after eight of those no server starts. With no JACK server running at
    # all, whatever the registry holds is such a leftover.
    if ! pgrep -x jackd >/dev/null 2>&1 && ! pgrep -x jackdbus >/dev/null 2>&1; then
        rm -f /dev/shm/jack-shm-registry 2>/dev/null || true
    fi
    # A private server name, so the tests never touch a user's JACK server.
    export JACK_DEFAULT_SERVER="keyloom-test-$$"
    export JACK_NO_AUDIO_RESERVATION=1
    # Without real-time scheduling, on a busy machine (sanitizer builds running
    # side by side) clients miss the default deadline and the server drops
    # their MIDI for that cycle: a generous client timeout keeps it waiting.
    jackd --no-realtime -t 10000 -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 1024 >"$WORK/jackd.log" 2>&1 &
    cleanup_pids+=($!)
    if timeout 20 jack_wait -w -s "$JACK_DEFAULT_SERVER" >/dev/null 2>&1; then
        echo "Private JACK server $JACK_DEFAULT_SERVER (dummy driver)"
    else
        echo "JACK server did not start; MIDI end-to-end tests will fail" >&2
        cat "$WORK/jackd.log" >&2
    fi
}

case "${1:-}" in
run)
    install_missing "${RUN_PACKAGES[@]}"
    configure_and_build "$ROOT/build" -DKEYLOOM_BUILD_TESTS=OFF
    shift
    exec "$ROOT/build/bin/keyloom" "$@"
    ;;
test)
    # The benchmarks are built with the plain test build, so a change that
    # breaks them fails here and not only when someone measures.
    install_missing "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
    WORK=$(mktemp -d /tmp/keyloom-run-XXXXXX)
    trap cleanup EXIT
    trap 'exit 130' INT TERM

    B="$ROOT/build-test"
    configure_and_build "$B/asan" -DKEYLOOM_SANITIZE=address,undefined -DKEYLOOM_TEST_PREFIX=asan.
    configure_and_build "$B/tsan" -DKEYLOOM_SANITIZE=thread -DKEYLOOM_CORE_ONLY=ON -DKEYLOOM_TEST_PREFIX=tsan.
    configure_and_build "$B/fuzz" -DCMAKE_CXX_COMPILER=clang++ -DKEYLOOM_FUZZ=ON -DKEYLOOM_CORE_ONLY=ON \
        -DKEYLOOM_SANITIZE=address,undefined -DKEYLOOM_TEST_PREFIX=fuzz.
    configure_and_build "$B/plain" "-DKEYLOOM_EXTRA_TEST_DIRS=$B/asan;$B/tsan;$B/fuzz"

    start_xvfb
    start_jack
    export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
    ctest --test-dir "$B/plain" --output-on-failure -j 2
    ;;
bench)
    install_missing "${RUN_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
    cmake -S "$ROOT" -B "$ROOT/build-bench" -DCMAKE_BUILD_TYPE=Release -DKEYLOOM_CORE_ONLY=ON \
        -DKEYLOOM_BUILD_TESTS=OFF >/dev/null
    cmake --build "$ROOT/build-bench" -j "$JOBS" --target keyloom_bench
    shift
    exec "$ROOT/build-bench/bin/keyloom_bench" "$@"
    ;;
*)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
