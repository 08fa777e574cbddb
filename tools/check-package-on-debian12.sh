#!/usr/bin/env bash
# Installs Keyloom's Debian package into a fresh Debian 12 root made by
# debootstrap, as a user would (`apt-get install ./keyloom_*.deb`), and checks
# that the installed program prints its version and that the launcher, icon
# and file type are where the desktop looks for them. Downloads a minimal
# Debian from the mirror, so it takes minutes: run it by hand, not in every
# test run. Needs root and debootstrap.
# Usage: tools/check-package-on-debian12.sh [path/to/keyloom_VERSION_ARCH.deb]
#   Without an argument, builds the package in build-package/ first.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
MIRROR=${MIRROR:-http://deb.debian.org/debian}

[ "$(id -u)" -eq 0 ] || { echo "needs root (debootstrap, chroot)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "needs debootstrap: apt-get install debootstrap" >&2; exit 1; }

if [ $# -ge 1 ]; then
    deb=$(readlink -f "$1")
else
    cmake -S . -B build-package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
    cmake --build build-package -j "$(nproc)"
    (cd build-package && cpack -G DEB >/dev/null)
    deb=$(ls build-package/keyloom_*.deb | head -n1)
    deb=$(readlink -f "$deb")
fi
version=$(dpkg-deb -f "$deb" Version)
echo "== package: $(basename "$deb") (version $version)"

root=$(mktemp -d /var/tmp/keyloom-debian12-XXXXXX)
cleanup() {
    umount "$root/proc" 2>/dev/null || true
    rm -rf "$root"
}
trap cleanup EXIT

echo "== debootstrap bookworm (minbase) into $root"
debootstrap --variant=minbase bookworm "$root" "$MIRROR" >"$root.log" 2>&1 || { tail -n 30 "$root.log"; exit 1; }
rm -f "$root.log"
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
cp "$deb" "$root/tmp/"

echo "== apt-get install ./$(basename "$deb")"
chroot "$root" /usr/bin/env DEBIAN_FRONTEND=noninteractive bash -c \
    "apt-get update -qq && apt-get install -y -qq ./tmp/$(basename "$deb") 2>&1 | tail -n 5"

echo "== keyloom --version"
printed=$(chroot "$root" keyloom --version)
echo "$printed"
[ "$printed" = "keyloom $version" ] || { echo "FAIL: expected 'keyloom $version'" >&2; exit 1; }

echo "== installed desktop files"
chroot "$root" dpkg -L keyloom | grep -E '\.desktop$|hicolor/(48x48|scalable)|mime/packages|metainfo|man1'
if [ -f "$root/usr/share/applications/mimeinfo.cache" ]; then
    echo "== desktop database: $(grep 'application/x-bvmidi' "$root/usr/share/applications/mimeinfo.cache")"
fi
if [ -f "$root/usr/share/mime/globs2" ]; then
    echo "== MIME database: $(grep 'bvmidi' "$root/usr/share/mime/globs2")"
fi
echo "PASS: Debian 12 installs $(basename "$deb") and the program prints its version"
