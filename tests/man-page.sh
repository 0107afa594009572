#!/bin/sh
# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Renders the man page as man would, and checks that the renderer has
# nothing to say about it and that the page shows its NAME line and the six
# lines as the program writes them.
#
#   man-page.sh PAGE EXPECTED RENDERER PROGRAM
#
# RENDERER is mandoc, groff or nroff, and PROGRAM its path.
set -u
page=$1 expected=$2 renderer=$3 program=$4

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# What the renderer says about the page, which must be nothing. mandoc's
# style level is left out: it looks up every page named under SEE ALSO
# among the pages this machine has, which says more of the machine than of
# the page.
case $renderer in
    mandoc) said=$("$program" -Tlint -W warning "$page" 2>&1) ;;
    groff)  said=$("$program" -ww -z -mandoc "$page" 2>&1) ;;
    nroff)  said=$("$program" -mandoc "$page" 2>&1 >/dev/null) ;;
    *)      echo "no such renderer: $renderer"; exit 2 ;;
esac
code=$?
[ "$code" = 0 ] || fail "$renderer exits with status $code on the page"
[ -z "$said" ] || { fail "$renderer has this to say about the page:"; printf '%s\n' "$said"; }

# The page as a terminal shows it, in UTF-8 where the renderer lets one ask,
# without the overstrikes and colours that make bold and underlined text.
case $renderer in
    mandoc) rendered=$("$program" -Tutf8 "$page" 2>/dev/null) ;;
    groff)  rendered=$("$program" -mandoc -Tutf8 "$page" 2>/dev/null) ;;
    nroff)  rendered=$("$program" -mandoc "$page" 2>/dev/null) ;;
esac || fail "$renderer cannot render the page"
text=$(printf '%s\n' "$rendered" | sed "s/.$(printf '\b')//g; s/$(printf '\033')\[[0-9;]*m//g")

name=$(sed -n 's/^\.Nd //p' "$page")
printf '%s\n' "$text" | sed -n 's/^ *bitwise [^ ]* //p' | grep -q -F -x -e "$name" ||
    fail "no NAME line: bitwise, a dash, \"$name\""
while IFS= read -r line; do
    printf '%s\n' "$text" | grep -q -F -e "$line" || fail "the page does not show \"$line\""
done <"$expected"

if [ "$failures" -ne 0 ]; then
    echo "the page as $renderer renders it:"
    printf '%s\n' "$text"
    exit 1
fi
echo "ok: the man page, rendered by $renderer"
