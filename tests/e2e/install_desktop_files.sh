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
    share/man/man1/keyloom.1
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
appstreamcli validate --no-net "$share/metainfo/org.keyloom.Keyloom.metainfo.xml" || fail "appstreamcli validate"
grep -q "release version=\"$version\"" "$share/metainfo/org.keyloom.Keyloom.metainfo.xml" || fail "metainfo lacks release $version"
grep -q "keyloom $version" "$share/man/man1/keyloom.1" || fail "man page lacks version $version"
"$prefix/bin/keyloom" --version | grep -qx "keyloom $version" || fail "installed binary does not print its version"

update-mime-database "$share/mime" || fail "update-mime-database"
type=$(XDG_CURRENT_DESKTOP=GNOME XDG_DATA_DIRS="$share:/usr/share" XDG_DATA_HOME="$prefix/nohome" \
    xdg-mime query filetype "$share/doc/keyloom/examples/example.bvmidi")
[ "$type" = "application/x-bvmidi" ] || fail "example map is '$type'"
# A map saved under another name is known by its root element.
grep -qx ' MIDIMAP application/x-bvmidi' "$share/mime/XMLnamespaces" || fail "no root element rule: $(cat "$share/mime/XMLnamespaces")"
echo "PASS: installed and valid; the example map is $type"
