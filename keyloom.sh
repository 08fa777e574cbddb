#!/usr/bin/env bash
# Keyloom's two commands:
#   ./keyloom.sh run [FILE]   install what is missing, build, start the editor (with FILE open)
#   ./keyloom.sh test   install what is missing, build every test build, run all tests
#   ./keyloom.sh bench  install what is missing, build the core and its benchmarks, run them
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"
ROOT=$PWD

RUN_PACKAGES=(cmake make g++ pkg-config libwxgtk3.2-dev libpugixml-dev librtmidi-dev fonts-dejavu-core librsvg2-common librsvg2-bin libasound2-dev libjack-jackd2-dev libcairo2-dev libgtk-3-dev gettext wx3.2-i18n)
TEST_PACKAGES=(googletest libgtest-dev xvfb xauth xdotool clang libclang-rt-dev jackd2 libjack-jackd2-dev desktop-file-utils appstream xdg-utils shared-mime-info libglib2.0-bin dpkg-dev poppler-utils locales procps imagemagick x11-utils dbus at-spi2-core python3-pyatspi gir1.2-gtk-3.0 file lintian inotify-tools)
BENCH_PACKAGES=(libbenchmark-dev)
JOBS=$(nproc 2>/dev/null || echo 2)

# The package names exist on Debian 12 and 13 alike (libclang-rt-dev is the
# metapackage of the release's own clang). The package manager's output goes
# to a log shown only when it fails, so a run prints one line per step.
install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local as_root="run once as root: apt-get install --no-install-recommends ${missing[*]}"
    command -v apt-get >/dev/null || { echo "keyloom.sh: needs Debian's packages; $as_root" >&2; exit 1; }
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        # sudo asks for the password itself, on the terminal.
        command -v sudo >/dev/null && sudo -v 2>/dev/null \
            || { echo "keyloom.sh: missing packages and no sudo; $as_root" >&2; exit 1; }
        sudo=(sudo)
    fi
    local log
    log=$(mktemp /tmp/keyloom-apt-XXXXXX)
    echo "Updating the package lists"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >"$log" 2>&1 \
        || { cat "$log" >&2; rm -f "$log"; echo "keyloom.sh: apt-get update failed (above)" >&2; exit 1; }
    echo "Installing the missing Debian packages: ${missing[*]}"
    # jackd2 asks about real-time priority unless told not to ask.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" \
        >"$log" 2>&1 || { cat "$log" >&2; rm -f "$log"; echo "keyloom.sh: installing failed (above); $as_root" >&2; exit 1; }
    rm -f "$log"
}

configure_and_build() { # folder, then cmake options
    local dir=$1
    shift
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$JOBS"
}

# CTest starts each build's JACK server as a fixture and stops it at the
# end; a run cut short leaves it to be stopped here. Every test removes what
# it wrote in its build's scratch folder: whatever is left there is named
# (a test that was cut short, or one that forgot) and removed.
stop_sessions() {
    local status=$?
    for dir in "$ROOT"/build-test/*/test-session; do
        [ -d "$dir" ] && bash "$ROOT/tests/support/test_session.sh" stop "$dir"
    done
    for dir in "$ROOT"/build-test/*/test-scratch; do
        [ -d "$dir" ] || continue
        if [ -n "$(ls -A "$dir")" ]; then
            echo "Left behind in $dir:" >&2
            ls -A "$dir" >&2
            [ "$status" -eq 0 ] && status=1
        fi
        rm -rf "$dir"
    done
    exit "$status"
}

case "${1:-}" in
run)
    install_missing "${RUN_PACKAGES[@]}"
    configure_and_build "$ROOT/build" -DBUILD_TESTING=OFF
    shift
    exec "$ROOT/build/bin/keyloom" "$@"
    ;;
test)
    # The benchmarks are built with the plain test build, so a change that
    # breaks them fails here and not only when someone measures.
    install_missing "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
    trap stop_sessions EXIT
    trap 'exit 130' INT TERM

    B="$ROOT/build-test"
    configure_and_build "$B/asan" -DKEYLOOM_SANITIZE=address,undefined -DKEYLOOM_TEST_PREFIX=asan.
    configure_and_build "$B/tsan" -DKEYLOOM_SANITIZE=thread -DKEYLOOM_CORE_ONLY=ON -DKEYLOOM_TEST_PREFIX=tsan.
    configure_and_build "$B/fuzz" -DCMAKE_CXX_COMPILER=clang++ -DKEYLOOM_FUZZ=ON -DKEYLOOM_CORE_ONLY=ON \
        -DKEYLOOM_SANITIZE=address,undefined -DKEYLOOM_TEST_PREFIX=fuzz.
    configure_and_build "$B/plain" "-DKEYLOOM_EXTRA_TEST_DIRS=$B/asan;$B/tsan;$B/fuzz"

    # Each case of each build is one CTest test, and as many run at once as
    # the machine has cores: every GUI and end-to-end test has a private
    # Xvfb of its own, and each build a private JACK server, which CTest
    # starts as a fixture (tests/support/test_session.sh).
    ctest --test-dir "$B/plain" --output-on-failure -j "$JOBS"
    ;;
bench)
    install_missing "${RUN_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
    cmake -S "$ROOT" -B "$ROOT/build-bench" -DCMAKE_BUILD_TYPE=Release -DKEYLOOM_CORE_ONLY=ON \
        -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$ROOT/build-bench" -j "$JOBS" --target keyloom_bench
    shift
    exec "$ROOT/build-bench/bin/keyloom_bench" "$@"
    ;;
*)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
