#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: every desktop file lands in its
# freedesktop folder, the launcher and the AppStream metadata pass their
# validators, and with the prefix's MIME database an example map is known as
# application/x-bvmidi.
# Usage: install_desktop_files.sh BUILD_DIR VERSION
set -u
build=$1
version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in desktop-file-validate appstreamcli update-mime-database xdg-mime gio; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done

prefix=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log" >&2; rm -f "$prefix.log"; fail "cmake --install"; }
rm -f "$prefix.log"

share=$prefix/share
expected=(
    bin/keyloom
    share/applications/org.keyloom.Keyloom.desktop
    share/metainfo/org.keyloom.Keyloom.metainfo.xml
    share/mime/packages/keyloom.xml
    share/man/man1/keyloom.1.gz
    share/doc/keyloom/copyright
    share/doc/keyloom/changelog.Debian.gz
    share/icons/hicolor/scalable/apps/keyloom.svg
    share/doc/keyloom/examples/example.bvmidi
)
for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/keyloom.png")
done
for file in "${expected[@]}"; do
    [ -s "$prefix/$file" ] || fail "not installed: $file"
done
# Each icon is rendered at its own size, not one picture copied around.
for size in 16 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/keyloom.png
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$dims" = "${size}x${size}" ] || fail "icon $size is $dims"
done

desktop-file-validate "$share/applications/org.keyloom.Keyloom.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=keyloom %f' "$share/applications/org.keyloom.Keyloom.desktop" || fail "launcher does not pass the file"
metainfo=$share/metainfo/org.keyloom.Keyloom.metainfo.xml
if ! appstreamcli validate --no-net "$metainfo" >"$prefix.appstream" 2>&1; then
    # AppStream 1.0 (Debian 13) warns about metadata without a web page, which
    # the project has none of yet; every other finding still fails.
    if grep -q "<url " "$metainfo" || ! grep -q "url-homepage-missing" "$prefix.appstream" ||
        ! appstreamcli validate --no-net --override=url-homepage-missing=info "$metainfo" >"$prefix.appstream" 2>&1; then
        cat "$prefix.appstream" >&2
        rm -f "$prefix.appstream"
        fail "appstreamcli validate"
    fi
fi
rm -f "$prefix.appstream"
grep -q "release version=\"$version\"" "$metainfo" || fail "metainfo lacks release $version"
zgrep -q "keyloom $version" "$share/man/man1/keyloom.1.gz" || fail "man page lacks version $version"
grep -q "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" \
    || fail "metainfo names no GPL-3.0-or-later licence"
# No web address the project does not own: a field without a real one is left
# out (the package's Maintainer, in the compressed changelog, is DEBEMAIL's).
if grep -rlE "example\.(org|com|net)" "$prefix" >"$prefix.placeholders"; then
    cat "$prefix.placeholders" >&2; rm -f "$prefix.placeholders"; fail "placeholder address installed"
fi
rm -f "$prefix.placeholders"
"$prefix/bin/keyloom" --version | grep -qx "keyloom $version" || fail "installed binary does not print its version"

update-mime-database "$share/mime" || fail "update-mime-database"
type=$(XDG_CURRENT_DESKTOP=GNOME XDG_DATA_DIRS="$share:/usr/share" XDG_DATA_HOME="$prefix/nohome" \
    xdg-mime query filetype "$share/doc/keyloom/examples/example.bvmidi")
[ "$type" = "application/x-bvmidi" ] || fail "example map is '$type'"
# A map saved under another name is known by its root element.
grep -qx ' MIDIMAP application/x-bvmidi' "$share/mime/XMLnamespaces" || fail "no root element rule: $(cat "$share/mime/XMLnamespaces")"
echo "PASS: installed and valid; the example map is $type"
