#!/usr/bin/env bash
# The translations as a release needs them: po/keyloom.pot is the template
# the build just made from the sources (but for its date), and every
# catalogue in po/LINGUAS compiles with msgfmt --check (format directives,
# plural forms, header) and translates every text of the template, none of
# them fuzzy.
#   check_catalogues.sh SOURCE_PO_FOLDER BUILT_POT
set -uo pipefail
PO_DIR=$1
BUILT_POT=$2
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

[ -s "$BUILT_POT" ] || { echo "FAIL: no template was built at $BUILT_POT" >&2; exit 1; }
if ! diff -u <(grep -v '^"POT-Creation-Date:' "$PO_DIR/keyloom.pot") <(grep -v '^"POT-Creation-Date:' "$BUILT_POT") >&2; then
    fail "po/keyloom.pot is not the template of the sources; run: cmake --build BUILD --target keyloom_update_po, then translate what changed"
fi

languages=$(grep -v '^\s*$' "$PO_DIR/LINGUAS")
[ -n "$languages" ] || fail "po/LINGUAS names no language"
for language in $languages; do
    po=$PO_DIR/$language.po
    [ -f "$po" ] || { fail "$language: po/$language.po is missing"; continue; }
    if ! statistics=$(LC_ALL=C msgfmt --check --statistics --output-file=/dev/null "$po" 2>&1); then
        fail "$language: msgfmt --check: $statistics"
        continue
    fi
    case $statistics in
    *fuzzy* | *untranslated*) fail "$language: $statistics" ;;
    esac
    # Every text of the template is in the catalogue, translated.
    if ! comparison=$(LC_ALL=C msgcmp "$po" "$BUILT_POT" 2>&1); then
        fail "$language: texts of the template missing from the catalogue:"$'\n'"$comparison"
    fi
    # And no text the program no longer has is left in it.
    if ! comparison=$(LC_ALL=C msgcmp --use-untranslated "$BUILT_POT" "$po" 2>&1); then
        fail "$language: texts the sources no longer have:"$'\n'"$comparison"
    fi
    echo "$language: $statistics"
done
exit $failed
