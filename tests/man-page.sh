#!/bin/sh
# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Lints the man page with each renderer given, which must have nothing to
# say about it, and renders it as man would, which must show its NAME line
# and the lines of EXPECTED, as the program writes them, each a whole line.
#
#   man-page.sh PAGE EXPECTED RENDERER=PROGRAM...
#
# RENDERER is one of those this knows, and PROGRAM its path;
#
#   man-page.sh --renderers
#
# names them, one a line, in the order to look for them: the one list of
# them, which the tests and the release read.
#
#   man-page.sh --examples PAGE PROGRAM
#
# runs each example of the page's EXAMPLES, each command after its "$ " in
# a literal block, with PROGRAM (its full path) as bitwise first on PATH,
# reading /dev/null, in a folder of its
# own, and compares what it writes, standard output and standard error
# together, with the lines the page shows after it, byte for byte. It
# prints "ok: EXAMPLE" for each, or a FAIL line, with where the two first
# differ, as diff -u shows it, and exits with 1.
set -u
known="mandoc groff nroff"
if [ "$#" = 1 ] && [ "$1" = --renderers ]; then
    # shellcheck disable=SC2086 # one word for each renderer
    printf '%s\n' $known
    exit 0
fi
if [ "$#" = 3 ] && [ "$1" = --examples ]; then
    page=$2 program=$3
    work=${TMPDIR:-/tmp}/bitwise-examples.$$
    (umask 077 && mkdir "$work" "$work/bin") || exit 1
    trap 'rm -rf "$work"' EXIT
    trap 'exit 1' HUP INT TERM
    ln -s "$program" "$work/bin/bitwise" || exit 1
    # Each example as two files, <n>.command and <n>.shown, its roff
    # escapes read as the page shows them.
    awk -v work="$work" '
        /^\.Sh / { examples = ($0 == ".Sh EXAMPLES"); next }
        !examples { next }
        /^\.Bd -literal/ { literal = 1; next }
        /^\.Ed/ { literal = 0; next }
        !literal { next }
        {
            gsub(/\\\(aq/, "\047"); gsub(/\\-/, "-"); gsub(/\\e/, "\\")
            if (substr($0, 1, 2) == "$ ") {
                n++
                print substr($0, 3) >(work "/" n ".command")
                printf "" >(work "/" n ".shown")
            } else if (n) {
                print >>(work "/" n ".shown")
            }
        }' "$page"
    failures=0 n=1
    while [ -f "$work/$n.command" ]; do
        command=$(cat "$work/$n.command")
        mkdir "$work/$n" && (cd "$work/$n" && PATH="$work/bin:$PATH" sh -c "$command") \
            >"$work/$n.got" 2>&1 </dev/null
        if cmp -s "$work/$n.shown" "$work/$n.got"; then
            echo "ok: $command"
        else
            echo "FAIL: the example \"$command\" writes other than the page shows; where they first differ, shown -, written +:"
            diff -u "$work/$n.shown" "$work/$n.got" | awk '
                NR <= 2 { next }
                /^@@/ { if (changed) exit; print; next }
                /^[-+]/ { changed = 1; print; next }
                changed { exit }
                { print }'
            failures=$((failures + 1))
        fi
        n=$((n + 1))
    done
    [ "$n" -gt 1 ] || { echo "FAIL: $page shows no example in EXAMPLES"; exit 1; }
    [ "$failures" -eq 0 ] || exit 1
    echo "ok: the examples of $page, each as it shows"
    exit 0
fi
[ "$#" -ge 3 ] || { echo "usage: man-page.sh PAGE EXPECTED RENDERER=PROGRAM... | --renderers" >&2; exit 2; }
page=$1 expected=$2
shift 2

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# check RENDERER PROGRAM
check() {
    renderer=$1 program=$2
    # What the renderer says about the page, which must be nothing: mandoc's
    # lint at every level, and groff's every warning. mandoc also looks up
    # every page that SEE ALSO names, and says so of each it finds that its
    # own index, mandoc.db, lacks: such a line is about the machine, not the
    # page (Debian keeps no mandoc.db; its man is man-db's). And mandoc
    # advises a page to leave .Os empty, for the system to name itself in
    # the footer, as suits the pages of a system's own: this one names its
    # program there.
    case $renderer in
        mandoc) said=$("$program" -Tlint "$page" 2>&1) ;;
        groff)  said=$("$program" -ww -z -mandoc "$page" 2>&1) ;;
        nroff)  said=$("$program" -mandoc "$page" 2>&1 >/dev/null) ;;
        *)      echo "no such renderer: $renderer" >&2; exit 2 ;;
    esac
    code=$?
    # mandoc's 1 says that all it said was style advice, which is below.
    [ "$code" = 0 ] || [ "$renderer:$code" = mandoc:1 ] ||
        fail "$renderer exits with status $code on the page"
    said=$(printf '%s\n' "$said" | sed '/^mandoc: outdated mandoc\.db lacks /d
        /: STYLE: operating system explicitly specified: Os bitwise ([A-Za-z]*)$/d; /^$/d')
    [ -z "$said" ] || { fail "$renderer has this to say about the page:"; printf '%s\n' "$said"; }

    # The page as a terminal shows it, in UTF-8 where the renderer lets one
    # ask, without the overstrikes and colours that make bold and underlined
    # text.
    case $renderer in
        mandoc) rendered=$("$program" -Tutf8 "$page" 2>/dev/null) ;;
        groff)  rendered=$("$program" -mandoc -Tutf8 "$page" 2>/dev/null) ;;
        nroff)  rendered=$("$program" -mandoc "$page" 2>/dev/null) ;;
    esac || fail "$renderer cannot render the page"
    text=$(printf '%s\n' "$rendered" | sed "s/.$(printf '\b')//g; s/$(printf '\033')\[[0-9;]*m//g")

    before=$failures
    name=$(sed -n 's/^\.Nd //p' "$page")
    printf '%s\n' "$text" | sed -n 's/^ *bitwise [^ ]* //p' | grep -q -F -x -e "$name" ||
        fail "$renderer shows no NAME line: bitwise, a dash, \"$name\""
    # The header and the footer name no system but the program: an empty
    # .Os has groff say "BSD" in both, and mandoc the system's name in the
    # footer.
    header=$(printf '%s\n' "$text" | sed -n '/[^[:space:]]/{p;q;}')
    footer=$(printf '%s\n' "$text" | sed '/^[[:space:]]*$/d' | tail -n 1)
    case $header in
        *BSD*) fail "$renderer's header names BSD: $header" ;;
    esac
    case $footer in
        "bitwise "*" bitwise") ;;
        *) fail "$renderer's footer does not name the program at both ends: $footer" ;;
    esac
    # Each of the lines as a line of its own, indented as the page
    # indents it, and not as part of a longer one.
    lines=$(printf '%s\n' "$text" | sed 's/^[[:space:]]*//; s/[[:space:]]*$//')
    while IFS= read -r line; do
        printf '%s\n' "$lines" | grep -q -F -x -e "$line" || fail "$renderer does not show the line \"$line\""
    done <"$expected"
    if [ "$failures" -ne "$before" ]; then
        echo "the page as $renderer renders it:"
        printf '%s\n' "$text"
    fi
}

renderers=
for pair; do
    check "${pair%%=*}" "${pair#*=}"
    renderers="$renderers ${pair%%=*}"
done
[ "$failures" -eq 0 ] || exit 1
echo "ok: the man page, linted and rendered by$renderers"
