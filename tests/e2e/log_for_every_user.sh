#!/usr/bin/env bash
# The log file is shared by everyone on the machine, and belongs to whoever ran
# first. The real binary, started by another user, writes its log to that
# user's own state folder instead, and its one terminal line says where. (As
# root the shared file is made another user's; otherwise a planted symbolic
# link stands in, which the editor refuses the same way.)
# Usage: log_for_every_user.sh path/to/keyloom   (needs DISPLAY and xdotool)
set -u
binary=$(readlink -f "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-e2e-XXXXXX")
. "$(dirname "$0")/editor_driver.sh"
trap 'stop_editor; rm -rf "$work"' EXIT
require_display

export KEYLOOM_LOG_FILE=$work/shared/keyloom.log
mkdir -p "$work/shared"
if [ "$(id -u)" -eq 0 ]; then
    printf 'theirs\n' >"$KEYLOOM_LOG_FILE"
    chmod 600 "$KEYLOOM_LOG_FILE"
    chown 65534:65534 "$KEYLOOM_LOG_FILE"
    theirs=$KEYLOOM_LOG_FILE
    reason="it belongs to user 65534"
else
    theirs=$work/shared/victim
    printf 'theirs\n' >"$theirs"
    ln -s "$theirs" "$KEYLOOM_LOG_FILE"
    reason="it is a symbolic link"
fi

start_editor
wait_window "$MAIN_WINDOW" >/dev/null || fail "no window titled Keyloom within 30 s"
own=$XDG_STATE_HOME/keyloom/keyloom.log
# The start's notice about MIDI is the first line the log gets.
notice="WARN  No MIDI input service (ALSA sequencer, JACK)"
poll 100 grep -q -F "$notice" "$own" 2>/dev/null || fail "the log did not reach $own: $(cat "$out")"
line="WARN  Log file $KEYLOOM_LOG_FILE not used: $reason; the log goes to $own"
[ "$(grep -c -F "$line" "$out")" -eq 1 ] || fail "the terminal does not say once where the log went: $(cat "$out")"
[ "$(cat "$theirs")" = theirs ] || fail "the other user's file was changed"
[ "$(stat -c %a "$own")" = 600 ] || fail "$own is mode $(stat -c %a "$own")"
echo "PASS: $(grep -F "$line" "$out")"
