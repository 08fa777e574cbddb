#!/usr/bin/env bash
# CMake's standard BUILD_TESTING=OFF (and the project's KEYLOOM_BUILD_TESTS=OFF)
# configure a build with no test in it that never looks for GoogleTest, so the
# run command and a package build need no test package.
# Usage: build_without_tests.sh SOURCE_DIR
set -u
source=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-notests-XXXXXX")
trap 'rm -rf "$work"' EXIT
for switch in BUILD_TESTING KEYLOOM_BUILD_TESTS; do
    # As if GoogleTest were not installed: asking for it fails the configure.
    cmake -S "$source" -B "$work/$switch" -D$switch=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
        >"$work/$switch.log" 2>&1 || { cat "$work/$switch.log" >&2; fail "$switch=OFF does not configure without GoogleTest"; }
    count=$(ctest --test-dir "$work/$switch" -N | awk '/^Total Tests:/ {print $3}')
    [ "$count" = 0 ] || fail "$switch=OFF still registers $count tests"
done
echo "PASS: BUILD_TESTING=OFF and KEYLOOM_BUILD_TESTS=OFF configure without GoogleTest and register no test"
