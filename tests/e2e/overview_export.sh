#!/usr/bin/env bash
# `keyloom --export-overview OUT FILE` on the real binary, without a display:
# a 60-entry map (buttons, faders, encoders) as PDF and as CSV, judged by the
# PDF's text (pdftotext), its page count and the CSV as Python's csv module
# reads it; then the failures, each exit status 1 with one line on stderr.
# Usage: overview_export.sh path/to/keyloom path/to/keyloom.1
set -u
binary=$(readlink -f "$1")
manpage=$2
check=$(dirname "$(readlink -f "$0")")/overview_check.py
work=$(mktemp -d /tmp/keyloom-overview-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v pdftotext >/dev/null || fail "pdftotext is missing (poppler-utils)"

# export OUT FILE: runs the export with no display; sets status, and the
# stdout and stderr files.
export_overview() {
    (cd "$work" && LC_ALL=C DISPLAY= WAYLAND_DISPLAY= "$binary" --export-overview "$1" "$2") >"$work/stdout" 2>"$work/stderr"
    status=$?
}

python3 "$check" map "$work/rig.bvmidi" || fail "could not write the test map"

# --- PDF and CSV of the same map; OUT and FILE relative to the working folder
for out in sheet.pdf sheet.csv SHEET.PDF; do
    export_overview "$out" rig.bvmidi
    [ "$status" -eq 0 ] || { cat "$work/stderr" >&2; fail "$out: status $status"; }
    [ -s "$work/stderr" ] && { cat "$work/stderr" >&2; fail "$out: unexpected stderr"; }
    [ -s "$work/$out" ] || fail "$out: not written"
done
# 30 buttons fill most of the first A4 page; the faders go on to the second,
# where the encoders follow.
python3 "$check" pdf "$work/rig.bvmidi" "$work/sheet.pdf" 2 || fail "the PDF"
python3 "$check" pdf "$work/rig.bvmidi" "$work/SHEET.PDF" 2 || fail "the PDF named in capitals"
pdfinfo "$work/sheet.pdf" | grep -Eq '^Page size: +595\.2[0-9]* x 841\.8[0-9]* pts \(A4\)' || fail "the PDF is not A4"
text=$(pdftotext -layout "$work/sheet.pdf" -)
grep -q "rig.bvmidi" <<<"$text" || fail "no map name in the heading"
grep -q "60 entries: 30 buttons, 20 faders, 10 encoders" <<<"$text" || fail "no counts in the heading"
grep -q "$(date +%Y-%m-%d)" <<<"$text" || fail "no date in the heading"
grep -q "Faders (continued)" <<<"$text" || fail "the faders' table does not say it continues"
python3 "$check" csv "$work/rig.bvmidi" "$work/sheet.csv" || fail "the CSV"
echo "ok: PDF and CSV of a 60-entry map"

# --- Letter where the locale's paper is Letter (en_US), built from the
# C library's sources when the system has none
if [ -f /usr/share/i18n/locales/en_US ] && command -v localedef >/dev/null; then
    mkdir -p "$work/locales"
    # localedef warns about the source's details and still writes the locale.
    localedef -i en_US -f UTF-8 "$work/locales/en_US.UTF-8" >/dev/null 2>&1
    [ -d "$work/locales/en_US.UTF-8" ] || fail "localedef made no en_US locale"
    (cd "$work" && env -u LC_ALL LOCPATH="$work/locales" LC_PAPER=en_US.UTF-8 DISPLAY= \
        "$binary" --export-overview letter.pdf rig.bvmidi) || fail "Letter export: status $?"
    pdfinfo "$work/letter.pdf" | grep -Eq '^Page size: +612 x 792 pts \(letter\)' || fail "en_US paper is not Letter"
    python3 "$check" pdf "$work/rig.bvmidi" "$work/letter.pdf" 2 || fail "the Letter PDF"
    echo "ok: Letter paper from LC_PAPER"
else
    echo "skip: Letter paper (no en_US locale source; Debian package locales)"
fi

# --- an empty map still makes a one-page sheet
printf '<MIDIMAP/>' >"$work/empty.bvmidi"
export_overview empty.pdf empty.bvmidi
[ "$status" -eq 0 ] || fail "empty map: status $status"
pdfinfo "$work/empty.pdf" | grep -Eq '^Pages: +1$' || fail "empty map: not one page"
pdftotext "$work/empty.pdf" - | grep -q "0 entries" || fail "empty map: no counts"
echo "ok: an empty map"

# --- a file of more entries than a map holds: the first 500, said on the
# sheet and in one warning line; still status 0
{
    echo '<MIDIMAP><BUTTONS>'
    for i in $(seq 0 519); do echo "<BUTTON action=\"BUTTON_DBO\" note=\"$((i % 128))\" octave=\"$((i / 128))\" />"; done
    echo '</BUTTONS></MIDIMAP>'
} >"$work/big520.bvmidi"
for out in big.pdf big.csv; do
    export_overview "$out" big520.bvmidi
    [ "$status" -eq 0 ] || { cat "$work/stderr" >&2; fail "$out of 520 entries: status $status"; }
    [ "$(wc -l <"$work/stderr")" -eq 1 ] &&
        grep -qx "keyloom: warning: big520.bvmidi holds 520 entries; the overview shows only the first 500" "$work/stderr" ||
        { cat "$work/stderr" >&2; fail "$out of 520 entries: not the one warning line"; }
done
pdftotext "$work/big.pdf" - | grep -q "The file holds 520 entries; only the first 500 are shown." ||
    fail "the sheet of 520 entries does not say that only 500 are shown"
[ "$(($(wc -l <"$work/big.csv") - 1))" -eq 500 ] || fail "the CSV of 520 entries does not hold the first 500"
echo "ok: a file of 520 entries"

# --- failures: case | OUT | FILE | text the one stderr line holds
printf '<MIDIMAP><BUTTONS>' >"$work/broken.bvmidi"
mkdir "$work/folder.bvmidi"
failures=(
    "missing file|out.pdf|absent.bvmidi|absent.bvmidi: not found"
    "file that does not parse|out.pdf|broken.bvmidi|broken.bvmidi: not well-formed XML at line 1"
    "a folder as FILE|out.csv|folder.bvmidi|folder.bvmidi: is a folder"
    "OUT of another type|out.txt|rig.bvmidi|out.txt: the overview is written as .pdf or .csv"
    "OUT in a missing folder|nowhere/out.pdf|rig.bvmidi|nowhere/out.pdf: folder not found"
    "CSV in a missing folder|/nonexistdir/x.csv|rig.bvmidi|/nonexistdir/x.csv: folder not found"
    "PDF in a missing folder|/nonexistdir/x.pdf|rig.bvmidi|/nonexistdir/x.pdf: folder not found"
)
for row in "${failures[@]}"; do
    IFS='|' read -r name out file text <<<"$row"
    export_overview "$out" "$file"
    [ "$status" -eq 1 ] || { cat "$work/stderr" >&2; fail "$name: status $status, expected 1"; }
    [ "$(wc -l <"$work/stderr")" -eq 1 ] || { cat "$work/stderr" >&2; fail "$name: not one line on stderr"; }
    grep -qF -- "$text" "$work/stderr" || { cat "$work/stderr" >&2; fail "$name: stderr lacks '$text'"; }
    [ -s "$work/stdout" ] && fail "$name: unexpected stdout"
    [ -e "$work/$out" ] && fail "$name: wrote $out"
    echo "ok: $name: $(cat "$work/stderr")"
done
# An unreadable file says so; root reads every file, so only as a user.
if [ "$(id -u)" -ne 0 ]; then
    cp "$work/rig.bvmidi" "$work/locked.bvmidi"
    chmod 000 "$work/locked.bvmidi"
    export_overview out.pdf locked.bvmidi
    [ "$status" -eq 1 ] && grep -q "locked.bvmidi: permission denied" "$work/stderr" || fail "unreadable file: $status $(cat "$work/stderr")"
    echo "ok: unreadable file"
fi
# Without FILE the command line is wrong: usage, status 2.
(cd "$work" && DISPLAY= "$binary" --export-overview out.pdf) >"$work/stdout" 2>"$work/stderr"
[ $? -eq 2 ] && grep -q "needs the map FILE" "$work/stderr" || fail "no FILE: not a usage error"

# --- the option is documented
DISPLAY= "$binary" --help | grep -q -- "--export-overview" || fail "--help does not list --export-overview"
grep -q 'export\\-overview' "$manpage" || fail "the man page does not list --export-overview"
echo "PASS: overview export from the command line"
