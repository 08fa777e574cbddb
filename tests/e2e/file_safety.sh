#!/usr/bin/env bash
# Nothing lost, on the real binary, judged by the windows that appear, the
# bytes on disk and the log on standard output:
#   1. Three entries learned, then Ctrl+N (and, second time round, Ctrl+O of
#      another file), Exit, start again: the question offers the replaced
#      map; Yes, then "Save as" holds the three entries.
#   2. A crash with unsaved changes, then a start with a FILE: Yes restores
#      the changes and the file is not opened; No opens the file and keeps
#      the copy aside.
#   3. Two copies left: "Later" twice keeps both; the next start asks about
#      the newest first.
#   4. A 520-entry file: loaded in part, a recovery copy of the 500 (the
#      unsaved mark), Ctrl+S asks and No leaves the 520 on disk.
#   5. A file replaced on disk after it was loaded: Ctrl+S asks and No leaves
#      the other bytes.
#   6. A FILE with a non-ASCII name, in UTF-8 and in Latin-1 bytes, with LANG
#      unset, a Latin-1 locale and C.UTF-8: each loads ("Save as" proves it)
#      and the log line names it.
#   7. A missing file, a folder and broken XML: the error box, and the log
#      line naming the file and the reason.
# Usage: file_safety.sh path/to/keyloom FIXTURES_DIR   (needs DISPLAY and xdotool)
set -u
binary=$(readlink -f "$1")
fixtures=$(readlink -f "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-e2e-safety-XXXXXX")
state=$work/state
. "$(dirname "$0")/editor_driver.sh"
require_display
cleanup() {
    [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

QUESTION='^Unsaved changes found$'
FIVE=$fixtures/file/five-entries.bvmidi

entries() { grep -c '<BUTTON ' "$1"; }

# Copies the next start would offer (not the ones kept aside) holding this many entries.
copies_with() {
    local copy
    for copy in "$state"/keyloom/copy-*.bvmidi; do
        [ -f "$copy" ] || continue
        [ "$(entries "$copy")" -eq "$1" ] && echo "$copy"
    done
}
has_copy_with() { [ -n "$(copies_with "$1")" ]; }
clock_past() { [ "$(date +%s)" -gt "$1" ]; }
kept_aside() { find "$state/keyloom" -name 'kept-*.bvmidi' 2>/dev/null | wc -l; }

# no_box_for TENTHS REGEX: no window of the editor matching REGEX comes up in that time.
no_box_for() { ! wait_window "$2" "$1" >/dev/null; }

# saved_notes FILE: the notes of its entries, one line.
saved_notes() { grep -o 'note="[0-9]*"' "$1" | tr -d 'note="' | sort -n | tr '\n' ' '; }

# 1. New and Load never ask, but the map they replace is offered at the next start.
cp "$FIVE" "$work/other.bvmidi"
for replace in ctrl+n ctrl+o; do
    rm -rf "$state"
    start_editor
    wait_window "$MAIN_WINDOW" >/dev/null || fail "no main window"
    simulate_key 3 30
    simulate_key 3 31
    simulate_key 3 32
    poll 100 has_copy_with 3 || fail "no recovery copy of the three entries"
    poll 50 title_is "*Keyloom" || fail "no * in the title of a new map with unsaved changes"
    if [ "$replace" = ctrl+n ]; then
        shortcut ctrl+n
        poll 50 title_is "Keyloom" || fail "the title after New is not \"Keyloom\""
    else
        shortcut ctrl+o
        chooser=$(wait_window '^Choose a file$') || fail "no Load chooser after Ctrl+O"
        chooser_item=Load
        type_into_chooser "$work/other.bvmidi"
        poll 100 grep -q "INFO  Loaded $work/other.bvmidi" "$out" || fail "other.bvmidi was not loaded"
    fi
    # The editor's own copy goes (the new map needs none); the replaced map stays.
    poll 50 has_copy_with 3 || fail "after $replace no copy holds the replaced three entries"
    grep -q "The replaced map's unsaved changes (3 entries) were kept in $state/keyloom" "$out" ||
        fail "no log line says where the replaced map was kept"
    quit_editor
    start_editor
    answer "$QUESTION" Return "recovery question for the map $replace replaced"
    save_as "replaced-$replace.bvmidi"
    [ "$(saved_notes "$work/replaced-$replace.bvmidi")" = "30 31 32 " ] ||
        fail "after $replace the restored map is not the three entries: $(cat "$work/replaced-$replace.bvmidi")"
    quit_editor
done

# 2. A FILE named at start waits behind the recovery question.
for reply in Yes No; do
    rm -rf "$state"
    start_editor
    wait_window "$MAIN_WINDOW" >/dev/null || fail "no main window"
    simulate_key 4 40
    simulate_key 4 41
    poll 100 has_copy_with 2 || fail "no recovery copy of the two entries"
    crash
    start_editor "$work/other.bvmidi"
    if [ $reply = Yes ]; then
        answer "$QUESTION" Return "recovery question with a FILE"
        save_as "with-file-yes.bvmidi"
        [ "$(saved_notes "$work/with-file-yes.bvmidi")" = "40 41 " ] ||
            fail "Yes did not keep the restored entries: $(cat "$work/with-file-yes.bvmidi")"
        grep -q "INFO  Loaded $work/other.bvmidi" "$out" && fail "the FILE was opened over the restored changes"
    else
        answer "$QUESTION" alt+n "recovery question with a FILE"
        poll 100 grep -q "INFO  Loaded $work/other.bvmidi" "$out" || fail "No did not open the FILE"
        [ "$(kept_aside)" -eq 1 ] || fail "No did not keep the copy aside: $(ls "$state/keyloom")"
        save_as "with-file-no.bvmidi"
        cmp -s <(saved_notes "$work/with-file-no.bvmidi") <(saved_notes "$FIVE") ||
            fail "No did not open the FILE: $(cat "$work/with-file-no.bvmidi")"
    fi
    quit_editor
done

# 3. Two copies: "Later" keeps both; then the newest is asked about first.
rm -rf "$state"
for notes in "50" "60 61"; do
    start_editor
    wait_window "$MAIN_WINDOW" >/dev/null || fail "no main window"
    [ "$notes" = 50 ] || answer "$QUESTION" alt+l "question about the first copy"
    count=0
    for note in $notes; do
        simulate_key 5 "$note"
        count=$((count + 1))
    done
    poll 100 has_copy_with "$count" || fail "no recovery copy of $notes"
    crash
    # The next copy is written in a later second than this one, so the
    # copies' times differ.
    copy_second=$(stat -c %Y $(copies_with "$count"))
    poll 20 clock_past "$copy_second" || fail "the clock stands still"
done
start_editor
answer "$QUESTION" alt+l "first recovery question"
answer "$QUESTION" alt+l "second recovery question"
no_box_for 10 "$QUESTION" || fail "a third question for two copies"
quit_editor
has_copy_with 1 && has_copy_with 2 || fail "Later did not keep both copies: $(ls "$state/keyloom")"
[ "$(kept_aside)" -eq 0 ] || fail "Later kept a copy aside"
start_editor
answer "$QUESTION" Return "the newest copy's question"
answer "$QUESTION" alt+l "the older copy's question"
save_as newest.bvmidi
[ "$(saved_notes "$work/newest.bvmidi")" = "60 61 " ] || fail "the first question was not the newest copy's"
quit_editor

# 4. A file the map cannot hold whole: unsaved, and Save asks before shortening it.
rm -rf "$state"
{
    echo '<MIDIMAP><BUTTONS>'
    for i in $(seq 0 519); do echo "<BUTTON action=\"BUTTON_DBO\" note=\"$((i % 128))\" octave=\"$((i / 128))\" />"; done
    echo '</BUTTONS></MIDIMAP>'
} >"$work/520.bvmidi"
cp "$work/520.bvmidi" "$work/520.orig"
start_editor "$work/520.bvmidi"
answer '^Loading the file$' Return "box about the entries left out"
poll 100 has_copy_with 500 || fail "no recovery copy of the 500 entries: the shortened map is not unsaved"
shortcut ctrl+s
answer '^Save file$' Return "question before shortening the file" # No is the default
# The editor has taken the menu's Exit after the answer: whatever the answer
# made it write is on disk by then.
quit_editor
cmp -s "$work/520.bvmidi" "$work/520.orig" || fail "No still wrote the file"

# 5. Someone else's save since the load is not overwritten without a word.
rm -rf "$state"
cp "$FIVE" "$work/shared.bvmidi"
start_editor "$work/shared.bvmidi"
poll 100 grep -q "INFO  Loaded $work/shared.bvmidi" "$out" || fail "shared.bvmidi was not loaded"
poll 50 title_is "shared.bvmidi – Keyloom" || fail "no title naming the loaded map"
simulate_key 6 60
poll 50 title_is "*shared.bvmidi – Keyloom" || fail "no * in the title for the unsaved change"
echo '<MIDIMAP><BUTTONS/></MIDIMAP>' >"$work/colleague.bvmidi"
cp "$work/colleague.bvmidi" "$work/shared.new" && mv "$work/shared.new" "$work/shared.bvmidi"
shortcut ctrl+s
answer '^Save file$' Return "question before replacing a file changed on disk"
quit_editor
cmp -s "$work/shared.bvmidi" "$work/colleague.bvmidi" || fail "No still replaced the colleague's file"

# 6. Any name the file system holds, in any locale.
locales=$work/locales
mkdir -p "$locales"
localedef -i de_DE -f ISO-8859-1 "$locales/de_DE.ISO-8859-1" >/dev/null 2>&1 ||
    fail "cannot build a Latin-1 locale (localedef, package locales)"
# start_in_locale unset|latin1|utf8 FILE: start_editor FILE with that locale,
# leaving the script's own environment as it was.
start_in_locale() {
    local LANG LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE LOCPATH
    unset LANG LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE LOCPATH
    case $1 in
    # bash itself warns that it cannot use the private locale; the editor can.
    # The encoding is what is tested: the words stay English, for the menus'
    # mnemonics and the dialogs' titles the script looks for.
    latin1) export LOCPATH=$locales LANG=de_DE.ISO-8859-1 LC_MESSAGES=C 2>/dev/null ;;
    utf8) export LANG=C.UTF-8 ;;
    esac
    start_editor "$2"
}
utf8_name=$(printf 'B\xc3\xbchne \xc3\xbc.bvmidi')
latin1_name=$(printf 'B\xfchne \xfc.bvmidi')
# names_file.py LOG PATH: a "Loaded" line of the log names PATH byte for byte,
# a stray byte shown as the private-use character U+100000 + byte.
cat >"$work/names_file.py" <<'EOF'
import sys
wanted = sys.argv[2].encode("utf-8", "surrogateescape")
for line in open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines():
    if "INFO  Loaded " in line:
        shown = line.split("INFO  Loaded ", 1)[1]
        raw = b"".join(bytes([ord(c) - 0x100000]) if 0x100000 <= ord(c) <= 0x1000FF else c.encode("utf-8")
                       for c in shown)
        if raw == wanted:
            sys.exit(0)
sys.exit(1)
EOF
run=0
for locale in unset latin1 utf8; do
    for name in "$utf8_name" "$latin1_name"; do
        run=$((run + 1))
        rm -rf "$state"
        cp "$FIVE" "$work/$name"
        start_in_locale "$locale" "$work/$name"
        wait_window "$MAIN_WINDOW" >/dev/null || fail "no main window ($locale, name $run)"
        # The log line names the file: its bytes, with stray ones as the private-use characters they were read as.
        poll 100 python3 "$work/names_file.py" "$out" "$work/$name" || fail "no log line names the file ($locale, name $run)"
        wait_window '^Error loading the file$' 10 >/dev/null && fail "the error box for a good file ($locale, name $run)"
        grep -q 'Gtk-WARNING\|GLib-WARNING' "$err" && fail "toolkit warnings ($locale, name $run): $(cat "$err")"
        save_as "name-$run.bvmidi"
        cmp -s <(saved_notes "$work/name-$run.bvmidi") <(saved_notes "$FIVE") || fail "name $run did not load under $locale"
        rm -f "$work/$name"
        quit_editor
    done
done

# 7. Error boxes: the caption, and the log line with the file and the reason.
rm -rf "$state"
mkdir "$work/folder.bvmidi"
printf '<MIDIMAP>\n<BUTTONS>\n<BUTTON note="1"\n</MIDIMAP>\n' >"$work/broken.bvmidi"
for case in "missing.bvmidi|not found" "folder.bvmidi|is a folder" "broken.bvmidi|not well-formed XML at line 4"; do
    file=${case%%|*}
    reason=${case#*|}
    start_editor "$work/$file"
    answer '^Error loading the file$' Return "error box for $file"
    grep -q "ERROR Error loading $work/$file: $reason" "$out" || fail "no log line names $file and \"$reason\""
    quit_editor
done
echo "file safety: all cases passed"
