#!/usr/bin/env bash
# `cpack -G DEB` builds the package from the build folder: named and versioned
# after the project, its dependencies found from the binary, the cache
# triggers in its control part, and every installed file in its file list.
# Usage: debian_package.sh BUILD_DIR VERSION
set -u
build=$1
version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v dpkg-shlibdeps >/dev/null || fail "dpkg-shlibdeps (dpkg-dev) is missing"

out=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-deb-XXXXXX")
trap 'rm -rf "$out"' EXIT
(cd "$out" && cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake") >"$out/cpack.log" 2>&1 \
    || { cat "$out/cpack.log" >&2; fail "cpack -G DEB"; }
arch=$(dpkg --print-architecture)
deb=$out/keyloom_${version}_${arch}.deb
[ -f "$deb" ] || { ls "$out" >&2; fail "no $(basename "$deb")"; }

[ "$(dpkg-deb -f "$deb" Package)" = keyloom ] || fail "package name $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libwxgtk3.2 libwxbase3.2 libpugixml librtmidi libc6; do
    [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$out/files"
expected=(
    /usr/bin/keyloom
    /usr/share/applications/org.keyloom.Keyloom.desktop
    /usr/share/metainfo/org.keyloom.Keyloom.metainfo.xml
    /usr/share/mime/packages/keyloom.xml
    /usr/share/man/man1/keyloom.1
    /usr/share/icons/hicolor/scalable/apps/keyloom.svg
    /usr/share/doc/keyloom/examples/example.bvmidi
)
for size in 16 32 48 64 128 256; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/keyloom.png")
done
for file in "${expected[@]}"; do
    grep -qx "$file" "$out/files" || { cat "$out/files" >&2; fail "not in the package: $file"; }
done

mkdir "$out/control"
dpkg-deb -e "$deb" "$out/control"
for path in /usr/share/applications /usr/share/mime/packages /usr/share/icons/hicolor; do
    grep -qx "activate-noawait $path" "$out/control/triggers" || fail "no trigger for $path"
done
echo "PASS: $(basename "$deb") holds ${#expected[@]} expected files; Depends: $depends"
