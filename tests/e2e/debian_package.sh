#!/usr/bin/env bash
# `cpack -G DEB` builds the package from the build folder: named after the
# project, versioned for the release it was built on, its dependencies found
# from the binary, the cache triggers in its control part, every installed
# file in its file list, the binary stripped with its symbols in the -dbgsym
# package, and lintian finding no error and no warning.
# Usage: debian_package.sh BUILD_DIR PACKAGE_VERSION
set -u
build=$1
version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in dpkg-shlibdeps file lintian; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done
# The release's tag: a package built on Debian 12 is 2.0.2-1~deb12.
release=$(. /etc/os-release && echo "${VERSION_ID:-}")
if [ -n "$release" ] && [ "$(. /etc/os-release && echo "$ID")" = debian ]; then
    [[ $version == *"~deb$release" ]] || fail "version $version does not name Debian $release"
fi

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
# A translated window needs the toolkit's catalogues for its dialogs' buttons.
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in librsvg2-common fonts-dejavu-core wx3.2-i18n; do
    [[ ", $recommends," == *", $package,"* ]] || fail "Recommends lacks $package: $recommends"
done

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$out/files"
expected=(
    /usr/bin/keyloom
    /usr/share/applications/org.keyloom.Keyloom.desktop
    /usr/share/metainfo/org.keyloom.Keyloom.metainfo.xml
    /usr/share/mime/packages/keyloom.xml
    /usr/share/man/man1/keyloom.1.gz
    /usr/share/doc/keyloom/copyright
    /usr/share/doc/keyloom/changelog.Debian.gz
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

# The binary is stripped; its debug symbols are in keyloom-dbgsym, found by
# the binary's build ID.
mkdir "$out/root"
dpkg-deb -x "$deb" "$out/root"
file "$out/root/usr/bin/keyloom" | grep -q ", stripped" || fail "binary not stripped: $(file "$out/root/usr/bin/keyloom")"
build_id=$(LC_ALL=C readelf -n "$out/root/usr/bin/keyloom" | awk '/Build ID/ {print $3}')
dbgsym=$out/keyloom-dbgsym_${version}_${arch}.ddeb
[ -f "$dbgsym" ] || { ls "$out" >&2; fail "no $(basename "$dbgsym")"; }
dpkg-deb -c "$dbgsym" | grep -q "usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug" \
    || fail "keyloom-dbgsym lacks the symbols of build ID $build_id"
zcat "$out/root/usr/share/doc/keyloom/changelog.Debian.gz" | head -n1 | grep -q "^keyloom ($version) " \
    || fail "changelog does not start with $version"
grep -qx "License: GPL-3+" "$out/root/usr/share/doc/keyloom/copyright" || fail "copyright names no GPL-3+ licence"

# lintian as a Debian packager runs it, with its notes too: a lost hardening
# flag is only a note. Its word about running as root is not about the package.
# lintian leaves its own temporary files behind: give it a folder this script removes.
mkdir -p "$out/lintian-tmp"
TMPDIR=$out/lintian-tmp lintian --display-info --fail-on error,warning "$deb" >"$out/lintian" 2>&1
lintian_status=$?
tags=$(grep -v "^running with root privileges is not recommended!$" "$out/lintian")
if [ $lintian_status -ne 0 ] || grep -q -E "^[EW]: |: hardening-" <<<"$tags"; then
    echo "$tags" >&2
    fail "lintian (status $lintian_status)"
fi
echo "PASS: $(basename "$deb") holds ${#expected[@]} expected files, lintian-clean${tags:+ (notes: $(grep -c . <<<"$tags"))}; Depends: $depends"
