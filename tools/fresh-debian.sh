#!/usr/bin/env bash
# The release check of the README's two commands on a truly fresh Debian: a
# minimal root of that release (debootstrap) with only git, g++ and cmake
# added, and this repository's committed HEAD cloned into it. There it runs
# `./keyloom.sh run` as a user without root or sudo (which must stop with one
# line), then as root under a private Xvfb until the window shows, then
# `./keyloom.sh test`, and prints each result. It downloads a Debian release,
# so it takes long: run it by hand before a release, not in the test command.
# Needs root, debootstrap and Xvfb and xdotool on this machine. The root is
# removed at the end unless KEEP=1. The mirror is this machine's own (its apt
# sources), or MIRROR. When a test fails, the test command's whole output is
# kept beside the root, in /var/tmp/keyloom-debianN-*-test.log.
# Usage: tools/fresh-debian.sh 12|13 [run]   (with "run", the test command is left out)
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
REPO=$PWD

case "${1:-}" in
12) suite=bookworm ;;
13) suite=trixie ;;
*)
    echo "usage: $0 12|13 [run]" >&2
    exit 2
    ;;
esac
release=$1
only_run=${2:-}
[ "$(id -u)" -eq 0 ] || { echo "needs root (debootstrap, chroot)" >&2; exit 1; }
for tool in debootstrap Xvfb xdotool git; do
    command -v "$tool" >/dev/null || { echo "needs $tool on this machine" >&2; exit 1; }
done
if [ -z "${MIRROR:-}" ]; then
    MIRROR=$(awk '$1 == "URIs:" || $1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^https?:.*\/debian\/?$/) { print $i; exit } }' \
        $(ls /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null) || true)
fi
[ -n "$MIRROR" ] || { echo "no Debian mirror in this machine's apt sources: set MIRROR" >&2; exit 1; }

root=$(mktemp -d /var/tmp/keyloom-debian$release-XXXXXX)
chmod 755 "$root" # a root file system every user may enter
log=$root.log
xvfb_pid=
cleanup() {
    # An X server can miss a SIGTERM that lands just before it sleeps, and
    # then sleeps until its screen saver's timer: ask again each second.
    if [ -n "$xvfb_pid" ]; then
        local tries=0 state
        # (an ended one stays a zombie until waited for)
        while state=$(ps -o stat= -p "$xvfb_pid") && [ "${state#Z}" = "$state" ] && [ $tries -lt 10 ]; do
            kill -TERM "$xvfb_pid" 2>/dev/null || true
            sleep 1
            tries=$((tries + 1))
        done
        kill -KILL "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    for mount in dev/shm dev/pts sys proc; do
        umount "$root/$mount" 2>/dev/null || true
    done
    if [ "${KEEP:-0}" = 1 ]; then
        echo "== kept: $root"
    else
        rm -rf "$root"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 TERM=dumb "$@"; }
elapsed() { echo $(($(date +%s) - $1)); }

echo "== Debian $release ($suite): debootstrap --variant=minbase"
debootstrap --variant=minbase "$suite" "$root" "$MIRROR" >"$log" 2>&1 || { tail -n 30 "$log"; exit 1; }
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount -t devpts devpts "$root/dev/pts"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

echo "== git, g++ and cmake, as the README asks for"
in_root env DEBIAN_FRONTEND=noninteractive bash -c \
    'apt-get update -q && apt-get install -y -q --no-install-recommends git g++ cmake ca-certificates' >"$log" 2>&1 ||
    { tail -n 30 "$log"; exit 1; }
git clone -q "$REPO" "$root/root/keyloom"
echo "   at $(git -C "$root/root/keyloom" log --oneline -1)"

# A user without root or sudo is told in one line what to install.
in_root useradd -m newcomer
git clone -q "$REPO" "$root/home/newcomer/keyloom"
in_root chown -R newcomer: /home/newcomer/keyloom
set +e
in_root setpriv --reuid=newcomer --regid=newcomer --init-groups env HOME=/home/newcomer \
    bash -c 'cd ~/keyloom && ./keyloom.sh run' >"$log" 2>&1
status=$?
set -e
echo "== run without root or sudo: status $status, $(wc -l <"$log") line(s): $(head -c 300 "$log")"

# The run command under a private display of this machine's: the chroot
# shares its abstract X socket.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset -ac >/dev/null 2>&1 &
xvfb_pid=$!
echo "== ./keyloom.sh run (display $display)"
start=$(date +%s)
in_root env DISPLAY="$display" NO_AT_BRIDGE=1 bash -c 'cd /root/keyloom && exec ./keyloom.sh run' >"$root.run" 2>&1 &
run_pid=$!
window=
while kill -0 "$run_pid" 2>/dev/null; do
    window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Keyloom$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    [ "$(elapsed "$start")" -gt 3600 ] && break
    sleep 1
done
if [ -n "$window" ]; then
    run_result="window shown after $(elapsed "$start") s; $(grep -c . "$root.run") lines printed before it"
    kill "$run_pid" 2>/dev/null || true
else
    run_result="FAILED after $(elapsed "$start") s: $(tail -n 5 "$root.run" | tr '\n' ' ')"
fi
wait "$run_pid" 2>/dev/null || true
echo "== run: $run_result"
grep -v '^\[ *[0-9]*%\]' "$root.run" | head -n 20 | sed 's/^/   | /'
rm -f "$root.run"

test_result="not run"
if [ "$only_run" != run ]; then
    echo "== ./keyloom.sh test"
    start=$(date +%s)
    set +e
    in_root bash -c 'cd /root/keyloom && ./keyloom.sh test' >"$root.test" 2>&1
    status=$?
    set -e
    test_result="status $status after $(elapsed "$start") s: $(grep -E 'tests passed|tests failed' "$root.test" | tail -n1)"
    grep -E -A40 'tests passed|tests failed' "$root.test" | head -n 40 | sed 's/^/   | /' || tail -n 20 "$root.test"
    # What a failed test printed is what tells why: kept beside the root.
    if [ "$status" -ne 0 ]; then
        mv "$root.test" "$root-test.log"
        echo "== the test command's whole output: $root-test.log"
    else
        rm -f "$root.test"
    fi
fi
rm -f "$log"
echo "== Debian $release: run: $run_result"
echo "== Debian $release: test: $test_result"
