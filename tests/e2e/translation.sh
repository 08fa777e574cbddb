#!/usr/bin/env bash
# The editor in the user's language on the real binary. One story runs twice,
# in English and under LANG=de_DE.UTF-8 (a locale the test builds into its
# own folder when the system has none): a key simulated, the map saved as a
# new file, the About box, a broken file loaded, Exit - each command reached
# through the menus' own mnemonics of that language. The German run must show
# German menus, dialog titles, status note and message box (the program's
# catalogue), and the About box's title and the file chooser's buttons in
# German too (the toolkit's catalogues); the saved file's bytes and the log's
# lines (without their time) must be exactly those of the English run. The
# command line's help and complaints are German too, its --version is not.
# Usage: translation.sh path/to/keyloom
#   (needs DISPLAY, xdotool, dbus, at-spi2-core, python3-pyatspi, locales)
set -u
if [ -z "${KEYLOOM_A11Y_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is missing" >&2; exit 1; }
    KEYLOOM_A11Y_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
binary=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-e2e-translation-XXXXXX")
. "$here/editor_driver.sh"
require_display
launcher=""
trap 'stop_editor; [ -n "$launcher" ] && kill "$launcher" 2>/dev/null; rm -rf "$work"' EXIT

start_accessibility_bus
shows() { /usr/bin/python3 "$here/translation_check.py" "$@" || fail "the $language window does not show all of: $*"; }

# The system's German locale, or one of the test's own.
locales=$work/locales
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    mkdir -p "$locales"
    localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" >/dev/null 2>&1 ||
        fail "cannot build a German UTF-8 locale (localedef, package locales)"
fi

results=$work/results
mkdir -p "$results"
printf 'this is no map\n' >"$work/broken.bvmidi"

# What each language shows, and the mnemonics that reach the commands.
declare -A EN=([main]=m [simulate]=m [save_as]=a [about]=b [load]=l [exit]=x
    [menus]="Main|Edit|View|Simulate Key|Save as|Learn for action…" [select_key]='^Select key$'
    [unsaved]="Unsaved changes" [save_title]='^Save file as \.\.\.$' [chooser_button]="Save"
    [about_title]='^About Keyloom$' [load_title]='^Choose a file$' [box_title]='^Error loading the file$'
    [box_text]="The file is not a valid bvmidi file, or there are some problems accessing it.*")
declare -A DE=([main]=h [simulate]=m [save_as]=u [about]=r [load]=l [exit]=b
    [menus]="Haupt|Bearbeiten|Ansicht|Taste simulieren|Speichern unter|Für Aktion lernen…" [select_key]='^Taste wählen$'
    [unsaved]="Ungespeicherte Änderungen" [save_title]='^Datei speichern unter …$' [chooser_button]="Speichern"
    [about_title]='^Über Keyloom$' [load_title]='^Datei auswählen$' [box_title]='^Fehler beim Laden der Datei$'
    [box_text]="Die Datei ist keine gültige bvmidi-Datei, oder beim Zugriff darauf gab es Probleme.*")

# wait_titled REGEX: echoes the id of the visible window whose title (as
# the window manager shows it, UTF-8) matches, waiting at most 30 s. A name
# search cannot find "…" in a title the toolkit also sets in the X server's
# legacy encoding.
wait_titled() {
    local window
    for _ in $(seq 300); do
        for window in $(xdotool search --onlyvisible --classname . 2>/dev/null); do
            xdotool getwindowname "$window" 2>/dev/null | grep -qE "$1" && { echo "$window"; return 0; }
        done
        running "$pid" || return 1
        sleep 0.1
    done
    return 1
}

# pick KEY: the menu item of the main menu with that mnemonic.
pick() {
    local window
    window=$(wait_window "$MAIN_WINDOW" 50) || fail "no main window for the menu"
    focus "$window"
    open_menu "alt+${L[main]}"
    xdotool key "$1"
}

# story LANGUAGE: the story in en or de; its file and log go to $results.
story() {
    language=$1
    local -n L=$( [ "$language" = de ] && echo DE || echo EN )
    local LANG LC_ALL LC_MESSAGES LANGUAGE LOCPATH
    unset LANG LC_ALL LC_MESSAGES LANGUAGE LOCPATH
    if [ "$language" = de ]; then
        [ -d "$locales" ] && export LOCPATH=$locales
        export LANG=de_DE.UTF-8
    else
        export LANG=C.UTF-8
    fi
    rm -f "$work/map.bvmidi" "$work/keyloom.log"
    rm -rf "$work/state"
    start_editor
    wait_window "$MAIN_WINDOW" >/dev/null || fail "no main window ($language)"
    IFS='|' read -r -a menus <<<"${L[menus]}"
    shows "${menus[@]}"

    pick "${L[simulate]}"
    dialog=$(wait_titled "${L[select_key]}") || fail "no ${L[select_key]} dialog ($language)"
    focus "$dialog"
    xdotool key ctrl+a
    xdotool type --delay 30 0
    xdotool key Tab
    xdotool key ctrl+a
    xdotool type --delay 30 36
    xdotool key Return
    wait_closed "$dialog" || fail "the key dialog stayed open ($language)"
    poll 50 title_is "*Keyloom" || fail "nothing learned ($language)"
    shows "${L[unsaved]}"

    pick "${L[save_as]}"
    chooser=$(wait_titled "${L[save_title]}") || fail "no ${L[save_title]} chooser ($language)"
    shows "${L[chooser_button]}"
    chooser_item="Save as"
    type_into_chooser map.bvmidi
    poll 100 title_is "map.bvmidi – Keyloom" || fail "not saved ($language)"

    pick "${L[about]}"
    about=$(wait_titled "${L[about_title]}") || fail "no ${L[about_title]} box ($language)"
    focus "$about"
    xdotool key Escape
    wait_closed "$about" || fail "the About box stayed open after Escape ($language)"

    pick "${L[load]}"
    chooser=$(wait_titled "${L[load_title]}") || fail "no ${L[load_title]} chooser ($language)"
    chooser_item=Load
    type_into_chooser "$work/broken.bvmidi"
    box=$(wait_titled "${L[box_title]}") || fail "no ${L[box_title]} box ($language)"
    shows "${L[box_text]}"
    focus "$box"
    xdotool key Return
    wait_closed "$box" || fail "the error box stayed open ($language)"

    pick "${L[exit]}"
    poll 100 ended "$pid" || fail "still running 10 s after Exit ($language)"
    wait "$pid"
    status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "exit status $status after Exit ($language)"
    cp "$work/map.bvmidi" "$results/$language.bvmidi"
    # The time stamp leads each line; the rest is the text.
    sed -E 's/^[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9:.]+ //' "$work/keyloom.log" >"$results/$language.log"
}

# The command line, without a display: the help and a complaint about a
# wrong option are for a person, in German with the toolkit's own words;
# --version's line, read by scripts, is the same in every language.
in_german() {
    (unset LC_ALL LC_MESSAGES LANGUAGE LOCPATH
     [ -d "$locales" ] && export LOCPATH=$locales
     cd "$work" && DISPLAY= LANG=de_DE.UTF-8 "$binary" "$@") >"$work/cli.out" 2>"$work/cli.err"
}
in_german --help || fail "--help: status $? in German"
for text in "Verwendung: keyloom" "diese Hilfe zeigen und beenden" "die Version zeigen und beenden" \
    "Keyloom " ": Editor für MIDI-Controller-Maps (.bvmidi-Dateien)."; do
    grep -qF -- "$text" "$work/cli.out" || { cat "$work/cli.out" >&2; fail "the German --help lacks '$text'"; }
done
in_german --frobnicate
status=$?
[ "$status" -eq 2 ] || fail "a wrong option: status $status in German"
grep -q "frobnicate" "$work/cli.err" && grep -qF "Verwendung: keyloom" "$work/cli.err" ||
    { cat "$work/cli.err" >&2; fail "a wrong option is not answered in German"; }
grep -qE "^(Unknown|Usage)" "$work/cli.err" && { cat "$work/cli.err" >&2; fail "English words in the German complaint"; }
in_german --version || fail "--version: status $? in German"
[ "$(cat "$work/cli.out")" = "$(cd "$work" && DISPLAY= LANG=C.UTF-8 "$binary" --version)" ] ||
    fail "--version prints another line in German: $(cat "$work/cli.out")"
echo "ok: --help and a wrong option in German, --version as in English"

story en
story de
cmp "$results/en.bvmidi" "$results/de.bvmidi" || fail "the German run saved other bytes than the English one"
grep -q "Error loading $work/broken.bvmidi" "$results/en.log" || fail "the English log lacks the failed load: $(cat "$results/en.log")"
diff -u "$results/en.log" "$results/de.log" >&2 || fail "the German run logged other lines than the English one"
echo "PASS: German menus, dialogs, status note and message box; the same file bytes and log lines as in English"
