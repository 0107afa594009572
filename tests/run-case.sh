#!/bin/sh
# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Starts bitwise one way, as a user or a script would, and checks what it did:
# its standard output byte for byte, its standard error and its exit status.
#
#   run-case.sh TARGET CASE EXPECTED LAUNCH COMMAND...
#
# TARGET is posix or windows, CASE a row of the table below, EXPECTED the file
# that holds the six lines as the target writes them, LAUNCH the helper
# that runs a program without a controlling terminal, and COMMAND the
# program, behind its emulator where it has one.
#
# It needs only a POSIX shell and utilities, and tmux for the terminal cases.
# A case that needs what the machine lacks says "SKIP:" and why; in CI (CI set)
# it fails instead, so that no case goes unseen there.
set -u
target=$1 name=$2 expected=$3 launch=$4
shift 4

work=${TMPDIR:-/tmp}/bitwise-test.$$
(umask 077 && mkdir "$work") || exit 1
trap 'command -v tmux >/dev/null && tmux -S tmux kill-server 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
cd "$work" || exit 1 # and stays here: tmux's socket is named from here, since a
                      # socket's path may be only about a hundred bytes long
: >empty
tr -d '\r' <"$expected" >screen-report   # a terminal shows lines, not line ends

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
skip() {
    if [ -n "${CI:-}" ]; then
        fail "$* (in CI a missing tool fails the case)"
        exit 1
    fi
    echo "SKIP: $*"
    exit 0
}
same() { # what, wanted file, got file
    cmp -s "$2" "$3" || { fail "$1 differs"; echo "wanted:"; od -c "$2"; echo "got:"; od -c "$3"; }
}

# The program with no controlling terminal, so that it never touches the
# terminal of whoever runs the tests. Sets $status.
run() {
    "$launch" "$@" 2>err
    status=$?
}

# expect STDOUT STATUS STDERR: STDOUT is "report" (the six lines) or "none",
# STDERR the one line wanted on standard error, or empty for none.
expect() {
    case $1 in report) same "standard output" "$expected" out ;; *) same "standard output" empty out ;; esac
    [ "$status" = "$2" ] || fail "exit status $status, wanted $2"
    if [ -n "$3" ]; then printf "%s$eol\n" "$3" >want-err; else : >want-err; fi
    same "standard error" want-err err
}

# The program in a real terminal: a tmux pane of its own. Before it starts,
# the pane is titled "before", so a title left alone shows as that.
# Sets $status and $title, and leaves what the pane shows in the file screen.
# $terminal_prefix goes before the command, $terminal_redirect after it.
terminal() {
    command -v tmux >/dev/null || skip "no tmux on PATH: this case runs the program in tmux"
    quoted=
    for arg; do
        quoted="$quoted '$(printf '%s' "$arg" | sed "s/'/'\\\\''/g")'"
    done
    printf '%s\n' \
        "printf '\\033]2;before\\033\\\\'" \
        "$terminal_prefix$quoted $terminal_redirect" \
        'echo $? >status' \
        'tmux -S tmux wait-for -S finished' \
        'exec sleep 600' >pane.sh
    printf 'set -g status off\n' >tmux.conf
    tmux -S tmux -f tmux.conf new-session -d -x 100 -y 20 -c "$work" "sh pane.sh" ||
        { fail "tmux could not start a terminal"; exit 1; }
    tmux -S tmux wait-for finished # the test's time limit guards a program that hangs
    status=$(cat status)
    title=$(tmux -S tmux display-message -p '#{pane_title}')
    tmux -S tmux capture-pane -p | sed '/^$/d' >screen
}

# expect_terminal TITLE SCREEN: SCREEN is "report" or "none".
expect_terminal() {
    [ "$status" = 0 ] || fail "exit status $status, wanted 0"
    [ "$title" = "$1" ] || fail "window title \"$title\", wanted \"$1\""
    case $2 in report) same "screen" screen-report screen ;; *) same "screen" empty screen ;; esac
}

cannot="bitwise: cannot write standard output:"
full="$cannot No space left on device"
closed="$cannot Bad file descriptor"
case $target in
    posix)   eol= broken_status=141 broken_err= ;; # killed by SIGPIPE, as command-line programs are
    windows) eol='\r' broken_status=1 broken_err="$cannot Invalid argument" ;;
esac

: >out
case $name in
    # case         how the program is started                          what it must do
    stdout-file)   run "$@" <empty >out;                               expect report 0 "" ;;
    arguments)     run "$@" --help -v 1 '' "two words" <empty >out;    expect report 0 "" ;;
    stdin-closed)  run "$@" <&- >out;                                  expect report 0 "" ;;
    stdin-silent)  mkfifo silent && exec 3<>silent # open, never written
                   run "$@" <&3 >out;                                  expect report 0 "" ;;
    stdout-pipe)   { run "$@" <empty; echo "$status" >status; } | cat >out
                   status=$(cat status);                               expect report 0 "" ;;
    stdout-full)   [ -c /dev/full ] || skip "no /dev/full here: this case writes to it"
                   run "$@" <empty >/dev/full;                         expect none 1 "$full" ;;
    stdout-closed) run "$@" <empty >&-;                                expect none 1 "$closed" ;;
    broken-pipe)   mkfifo pipe && exec 3<>pipe 4>pipe 3<&- # no reader left
                   run "$@" <empty >&4;                                expect none "$broken_status" "$broken_err" ;;
    terminal)      terminal_prefix= terminal_redirect=
                   terminal "$@";                                   expect_terminal example.com report ;;
    terminal-redirected) terminal_prefix= terminal_redirect='>out'
                   terminal "$@";                                   expect_terminal example.com none
                                                                       same "standard output" "$expected" out ;;
    terminal-dumb) terminal_prefix='env TERM=dumb' terminal_redirect=
                   terminal "$@";                                   expect_terminal before report ;;
    no-terminal)   terminal_prefix= terminal_redirect=
                   terminal "$launch" "$@";                    expect_terminal before report ;;
    terminal-background) # a job of its own, not in the foreground, with tostop:
                   # a write to the terminal would stop it
                   terminal_prefix='stty tostop; set -m;' terminal_redirect='>out & set +m; wait $!'
                   terminal "$@";                                   expect_terminal before none
                                                                       same "standard output" "$expected" out ;;
    *)             echo "no such case: $name"; exit 2 ;;
esac

[ "$failures" -eq 0 ] && echo "ok: $name" || exit 1
