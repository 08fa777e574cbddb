#!/usr/bin/env bash
# Keyloom's two commands:
#   ./keyloom.sh run [FILE]   install what is missing, build, start the editor (with FILE open)
#   ./keyloom.sh test   install what is missing, build every test build, run all tests
#   ./keyloom.sh bench  install what is missing, build the core and its benchmarks, run them
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"
ROOT=$PWD

RUN_PACKAGES=(cmake make g++ pkg-config libwxgtk3.2-dev libpugixml-dev librtmidi-dev fonts-dejavu-core librsvg2-common librsvg2-bin libasound2-dev libjack-jackd2-dev libcairo2-dev libgtk-3-dev gettext wx3.2-i18n)
TEST_PACKAGES=(googletest libgtest-dev xvfb xauth xdotool clang libclang-rt-14-dev jackd2 libjack-jackd2-dev desktop-file-utils appstream xdg-utils shared-mime-info libglib2.0-bin dpkg-dev poppler-utils locales procps imagemagick x11-utils dbus at-spi2-core python3-pyatspi)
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

# CTest starts each build's display and JACK server as a fixture and stops
# them at the end; a run cut short leaves them to be stopped here.
stop_sessions() {
    for dir in "$ROOT"/build-test/*/test-session; do
        [ -d "$dir" ] && bash "$ROOT/tests/support/test_session.sh" stop "$dir"
    done
    return 0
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
    trap stop_sessions EXIT
    trap 'exit 130' INT TERM

    B="$ROOT/build-test"
    configure_and_build "$B/asan" -DKEYLOOM_SANITIZE=address,undefined -DKEYLOOM_TEST_PREFIX=asan.
    configure_and_build "$B/tsan" -DKEYLOOM_SANITIZE=thread -DKEYLOOM_CORE_ONLY=ON -DKEYLOOM_TEST_PREFIX=tsan.
    configure_and_build "$B/fuzz" -DCMAKE_CXX_COMPILER=clang++ -DKEYLOOM_FUZZ=ON -DKEYLOOM_CORE_ONLY=ON \
        -DKEYLOOM_SANITIZE=address,undefined -DKEYLOOM_TEST_PREFIX=fuzz.
    configure_and_build "$B/plain" "-DKEYLOOM_EXTRA_TEST_DIRS=$B/asan;$B/tsan;$B/fuzz"

    # Each case of each build is one CTest test; the GUI and end-to-end
    # layers run in a private Xvfb and JACK server per build, which CTest
    # starts as a fixture (tests/support/test_session.sh).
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
