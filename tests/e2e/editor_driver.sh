# Shared by the end-to-end scripts that drive the real binary with xdotool
# under the test command's display (no window manager). Source it after
# setting `binary` and `work` (a temp folder the script owns).
# Every wait is bounded; `fail` ends the script with what the editor printed
# and what was on the screen and on disk at that moment.

# The main window's title: "Keyloom", or "NAME – Keyloom" once the map has a
# file, with a leading "*" while there are unsaved changes ("About Keyloom"
# does not match).
MAIN_WINDOW='^\*?(.+ [^ ]+ )?Keyloom$'

fail() {
    echo "FAIL: $*" >&2
    # A crash shows here rather than as a window that never came. Only the
    # main shell can collect the status of an editor that start_editor
    # started (fail may run in $(...), and xdg-open starts editors too).
    if [ -n "${pid:-}" ] && ! running "$pid"; then
        if [ "$BASHPID" = "$$" ] && [ "$pid" = "${started_pid:-}" ]; then
            wait "$pid"
            echo "--- the editor had ended, status $?" >&2
        else
            echo "--- the editor had ended" >&2
        fi
    fi
    if [ -n "${DISPLAY:-}" ] && command -v xdotool >/dev/null; then
        echo "--- visible windows" >&2
        for w in $(xdotool search --onlyvisible --classname . 2>/dev/null); do
            echo "$w $(xdotool getwindowname "$w" 2>/dev/null)" >&2
        done
    fi
    if [ -n "${work:-}" ] && [ -d "$work" ]; then
        echo "--- files" >&2
        (cd "$work" && find . | sort | head -n 200) >&2
    fi
    if [ -n "${out:-}" ] && [ -f "$out" ]; then
        echo "--- stdout" >&2; cat "$out" >&2
        echo "--- stderr" >&2; cat "$err" >&2
    fi
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
    exit 1
}

# poll TENTHS COMMAND...: runs COMMAND every tenth of a second until it
# succeeds, for at most TENTHS tenths; the status of its last run.
poll() {
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

running() { kill -0 "$1" 2>/dev/null; }
ended() { ! running "$1"; }

# require_display [jack]: the display and xdotool must be there. JACK's client
# library never starts a server of its own. Without "jack" the editor must
# find no MIDI service at all; with it, the test command's JACK server (named
# in JACK_DEFAULT_SERVER) must be running.
require_display() {
    [ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set"
    command -v xdotool >/dev/null || fail "xdotool is missing"
    export JACK_NO_START_SERVER=1
    if [ "${1:-}" = jack ]; then
        [ -n "${JACK_DEFAULT_SERVER:-}" ] || fail "JACK_DEFAULT_SERVER names no server (the test command starts one)"
        # Longer than the server's client timeout (10 s in the test command):
        # a client of the previous test that is still ending can hold new
        # clients back for that long.
        [ -x "${KEYLOOM_JACK_PROBE:-}" ] || fail "KEYLOOM_JACK_PROBE names no probe (the test session sets it)"
        "$KEYLOOM_JACK_PROBE" "$JACK_DEFAULT_SERVER" 30 2>/dev/null ||
            fail "JACK server $JACK_DEFAULT_SERVER is not running"
    else
        export JACK_DEFAULT_SERVER="keyloom-absent-$$"
    fi
}

# start_editor ARGS...: starts the binary in $start_dir (default $work), its
# output in $work; sets pid, out, err.
start_editor() {
    out=$work/stdout
    err=$work/stderr
    # Recovery copies go to the script's own state folder, never the user's;
    # a script that restarts the editor on the same copies sets $state.
    export XDG_STATE_HOME=${state:-$work/state}
    # The toolkit's recent files, the remembered port and caches likewise,
    # and the home and the log: nothing of the user's is read or written.
    export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache HOME=$work/home
    export KEYLOOM_LOG_FILE=${KEYLOOM_LOG_FILE:-$work/keyloom.log}
    mkdir -p "$XDG_CONFIG_HOME/gtk-3.0" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$HOME"
    # A still text cursor, so that a window that has taken what it was sent
    # looks the same from one moment to the next (see `drawn`).
    [ -e "$XDG_CONFIG_HOME/gtk-3.0/settings.ini" ] ||
        printf '[Settings]\ngtk-cursor-blink=false\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
    (cd "${start_dir:-$work}" && exec "$binary" "$@") >"$out" 2>"$err" &
    pid=$!
    started_pid=$pid
}

# start_editor_window ARGS...: start_editor, then waits for the main window
# and gives it the keyboard, as a window manager would. Sets `window`.
start_editor_window() {
    start_editor "$@"
    window=$(wait_window "$MAIN_WINDOW") || fail "no main window"
    xdotool windowfocus --sync "$window"
}

# stop_editor: for an EXIT trap, so that however the script ends, the editor
# it started ends with it; a polite signal first, then SIGKILL after 5 s.
stop_editor() {
    [ -n "${pid:-}" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    poll 50 ended "$pid" || kill -KILL "$pid" 2>/dev/null
}

# wait_window REGEX [TENTHS]: echoes the id of the editor's visible window
# whose name matches, waiting at most TENTHS tenths of a second (30 s).
wait_window() {
    local regex=$1 tries=${2:-300} window
    for _ in $(seq "$tries"); do
        window=$(xdotool search --all --onlyvisible --pid "$pid" --name "$regex" 2>/dev/null | head -n1)
        [ -n "$window" ] && { echo "$window"; return 0; }
        running "$pid" || return 1
        sleep 0.1
    done
    return 1
}

# title_is TEXT: the main window's title is TEXT now (poll it to wait).
title_is() {
    local window
    window=$(wait_window "$MAIN_WINDOW" 10) || return 1
    [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]
}

# visible_windows: how many windows are up on the display. Every test has a
# display of its own, so they are all the editor's (a menu is one of them).
visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
more_windows_than() { [ "$(visible_windows)" -gt "$1" ]; }

# open_menu KEY: KEY (alt+LETTER) in the focused window, then waits until its
# menu is up, so that the item's key goes to the menu.
open_menu() {
    local before
    before=$(visible_windows)
    xdotool key "$1"
    poll 100 more_windows_than "$before" || fail "$1 opened no menu"
}

# settle: returns once the editor has taken every key sent before: the
# "Main" menu it is then asked for comes up only after them; Escape closes it.
settle() {
    local window before
    window=$(wait_window "$MAIN_WINDOW" 50) || fail "no main window"
    before=$(visible_windows)
    focus "$window"
    open_menu alt+m
    xdotool key Escape
    poll 100 at_most_windows "$before" || fail "the \"Main\" menu stayed open after Escape"
}
at_most_windows() { [ "$(visible_windows)" -le "$1" ]; }

# focus WINDOW: gives WINDOW the keyboard, as a window manager would. The X
# server sends the focus change before any key pressed after it, and the
# toolkit takes them in that order: nothing to wait for after it.
focus() { xdotool windowfocus --sync "$1"; }

# start_accessibility_bus: the accessibility bus on the script's own session
# bus (see accessibility.sh), its launcher's pid in $launcher and its output
# in $work/bus.log; the editors started after it join it.
start_accessibility_bus() {
    # The toolkit joins the accessibility bus only when asked to.
    unset NO_AT_BRIDGE
    export GTK_A11Y=atk
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
    launcher=$!
    # The toolkit looks the bus up once, when it starts: the launcher must own it by then.
    poll 100 accessibility_bus_up || fail "the accessibility bus did not start: $(cat "$work/bus.log")"
}
accessibility_bus_up() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1
}

# crash: the editor killed as a power cut or a crash would end it, with no
# chance to tidy up; its recovery copy is what the next start finds.
crash() {
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
    pid=""
}

# shortcut KEYS: the keys pressed in the main window.
shortcut() {
    local window
    window=$(wait_window "$MAIN_WINDOW" 50) || fail "no main window for $1"
    focus "$window"
    xdotool key "$1"
}

no_window_named() { ! xdotool search --all --onlyvisible --pid "$pid" --name "$1" >/dev/null 2>&1; }
not_visible() { ! xdotool search --onlyvisible --classname . 2>/dev/null | grep -q -x "$1"; }

# drawn WINDOW: returns once WINDOW looks the same in two screenshots a tenth
# of a second apart, that is, once the toolkit has drawn what it was last
# sent (typed letters, a completion, a folder loaded, a resize); at most 10 s.
window_pixels() { import -window "$1" -depth 8 rgb:- 2>/dev/null | md5sum; }
drawn() {
    local before now
    before=$(window_pixels "$1")
    for _ in $(seq 100); do
        sleep 0.1
        now=$(window_pixels "$1")
        [ "$now" = "$before" ] && return 0
        before=$now
    done
    fail "window $1 kept changing for 10 s"
}

# wait_gone REGEX: waits up to 10 s until no visible window of the editor matches.
wait_gone() { poll 100 no_window_named "$1"; }

# wait_closed ID: waits up to 15 s until that one window is no longer visible,
# for a window that another of the same name may follow at once.
wait_closed() { poll 150 not_visible "$1"; }

# menu MENU ITEM: picks a menu item the way a keyboard user does, by its
# mnemonics (the underlined letters): Alt with the menu's letter opens the
# menu, the item's letter chooses the item. MENU and ITEM are the labels.
menu() {
    local window menu_key item_key
    case $1 in
    Main) menu_key=m ;;
    Edit) menu_key=e ;;
    View) menu_key=v ;;
    *) fail "menu: no menu \"$1\"" ;;
    esac
    case $1/$2 in
    Main/New) item_key=n ;;
    Main/Load) item_key=l ;;
    "Main/Save as") item_key=a ;;
    Main/Save) item_key=s ;;
    Main/Print*) item_key=p ;;
    "Main/Export overview"*) item_key=e ;;
    "Main/Refresh Midi") item_key=r ;;
    "Main/Simulate Key") item_key=m ;;
    Main/About) item_key=b ;;
    Main/Exit) item_key=x ;;
    Edit/Undo) item_key=u ;;
    Edit/Redo) item_key=r ;;
    "View/MIDI monitor") item_key=m ;;
    "View/Light mapped controls") item_key=l ;;
    *) fail "menu: no item \"$2\" in \"$1\"" ;;
    esac
    window=$(wait_window "$MAIN_WINDOW" 50) || fail "no main window for the menu"
    focus "$window"
    open_menu "alt+$menu_key"
    xdotool key "$item_key"
}

# main_menu ITEM: the item of the "Main" menu labelled ITEM.
main_menu() { menu Main "$1"; }

# simulate_key CHANNEL NOTE: "Simulate Key" from the menu, the two fields
# typed into, Enter in the note field presses Ok.
simulate_key() {
    local dialog
    main_menu "Simulate Key"
    dialog=$(wait_window '^Select key$' 100) || fail "no \"Select key\" dialog"
    focus "$dialog"
    xdotool key ctrl+a
    xdotool type --delay 30 "$1"
    xdotool key Tab
    xdotool key ctrl+a
    xdotool type --delay 30 "$2"
    xdotool key Return
    wait_gone '^Select key$' || fail "\"Select key\" still open after Enter"
}

# answer REGEX KEY WHAT: waits for the editor's box whose name matches, presses
# KEY in it and waits until that box has closed; WHAT names it in a failure.
answer() {
    local box
    box=$(wait_window "$1") || fail "no $3"
    focus "$box"
    xdotool key "$2"
    wait_closed "$box" || fail "the $3 stayed open after $2"
}

# open_chooser ITEM: "Load", "Save as" or "Export overview" from the "Main"
# menu; sets `chooser` to the id of the real GTK chooser it opens.
open_chooser() {
    local title
    case $1 in
    Load) title='^Choose a file$' ;;
    "Save as") title='^Save file as \.\.\.$' ;;
    "Export overview") title='^Export overview$' ;;
    *) fail "open_chooser: no menu item \"$1\"" ;;
    esac
    main_menu "$1"
    chooser=$(wait_window "$title") || fail "no \"$1\" chooser"
    chooser_item=$1
}

# type_into_chooser TEXT: types TEXT into $chooser and confirms it with
# Return; returns once the chooser has closed (the editor may still ask or
# write). The Load chooser takes typed letters as a search; Ctrl+L opens its
# location field, as a user does to type a path. The Save chooser starts in
# its name field, where a name is taken relative to the folder it shows.
type_into_chooser() {
    xdotool windowfocus --sync "$chooser"
    # Keys reach the chooser's fields only once it has laid out its folder.
    drawn "$chooser"
    if [ "$chooser_item" = Load ]; then
        xdotool key ctrl+l
        drawn "$chooser"
    fi
    # A proposed name is selected only up to its extension: typing over all of it.
    if [ "$chooser_item" = "Export overview" ] || [ "$chooser_item" = "Print to File" ]; then
        xdotool key ctrl+a
        drawn "$chooser"
    fi
    xdotool type --delay 30 "$1"
    # The location field completes what was typed a moment later; Return
    # must take the text the user sees.
    drawn "$chooser"
    xdotool key Return
    wait_closed "$chooser" || fail "the \"$chooser_item\" chooser stayed open after \"$1\" and Return"
}

# choose_file ITEM TEXT: open_chooser ITEM, then type_into_chooser TEXT.
choose_file() {
    open_chooser "$1"
    type_into_chooser "$2"
}

# save_as NAME: "Save as" through the real GTK chooser, typing NAME (relative
# to the folder the chooser shows: the editor's working folder); waits until
# $work/NAME exists.
save_as() {
    choose_file "Save as" "$1"
    poll 100 test -s "$work/$1" || fail "\"Save as\" wrote no $1"
}

# quit_editor: "Exit" from the menu; the editor must end with status 0.
quit_editor() {
    main_menu Exit
    poll 100 ended "$pid" || fail "still running 10 s after Exit"
    wait "$pid"
    local status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "exit status $status after Exit"
}
