#!/bin/sh
# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Starts bitwise one way, as a user or a script would, and checks what it did:
# its standard output byte for byte, its standard error and its exit status.
#
#   run-case.sh [OPTION...] TARGET CASE EXPECTED LAUNCH COMMAND...
#   run-case.sh --list TARGET
#   run-case.sh --sample TARGET
#
# TARGET is posix or windows, CASE an arm of the table at the end, EXPECTED
# the file that holds the lines the program writes, each ended with a line
# feed (tests/expected.txt: Windows' C runtime ends each with carriage return
# and line feed, and this makes its copy so), with the window's title that
# it sets beside it, in title.txt; LAUNCH the
# helper that starts a program with no controlling terminal or in the
# background, and COMMAND the program, behind its emulator where it has
# one; give their paths in full, as the case runs in a folder of its own.
# The options give what configure found (the tests pass them all; the
# defaults are for running a case by hand):
#
#   --shell=SH       the shell for the terminal's pane: the one running this (sh)
#   --tmux=TMUX      tmux, for the cases in a terminal (tmux)
#   --strace=STRACE  strace, for the case that sees the program's writes (strace)
#   --localedef=LOCALEDEF  localedef, for the case that makes a locale (localedef)
#   --limit=SECONDS  how long the program may take before the case kills it
#                    and fails (60)
#   --server=SOCKET  a tmux server's socket, in which the cases in a terminal
#                    each open a session of their own (default: each starts
#                    a server of its own, and ends it)
#
# It needs only a POSIX shell and utilities, and what a case names in its
# arm: tmux for the terminal cases, strace, /dev/full for the full-disk
# case, localedef (with Debian's locales, the locales' sources) for the
# case of the locales. --list prints the cases of TARGET, one a line, each
# with what it needs beyond that, read from the arms of the table itself:
# configure registers a test for each, or, where what it needs is missing,
# its skip or its failure. The cases of the matrix of the program's rules
# (below) follow the table's. --sample prints a small part of the matrix,
# one case for each value of each of its dimensions, for the builds that
# run the suite again to run alone. A case prints "ok: CASE", or a "FAIL:"
# line for each fault and exits with 1; a wrong command line exits with 2.
set -u

# The program's rules, as README.md and bitwise.1 state them, as data. A
# case of the matrix is a combination of a value of each dimension that its
# target varies, named matrix-<value>-<value>...; a dimension that the
# target does not vary keeps its first value.
#
#   dimension NAME VALUE...       a way in which the program's start varies
#   vary TARGET NAME...           the dimensions that TARGET's cases vary
#   RULE TARGET OUTCOME [NAME=VALUE[|VALUE...] | NAME!=VALUE[|VALUE...]]...
#
# For each RULE, the outcome for a case is that of the first of its rows
# whose target is the case's and whose conditions all hold of it. Rows of
# target wine are where wine, which runs the Windows target's cases, does
# not do as Windows does, each with why; they come before Windows' own.
#   prune  yes: the combination cannot be, and is no case
#   title  sent: the window's title is the program's; kept: left as it was
#   lines  where the lines go: the terminal, out (the file, or the pipe's
#          reader), or none
#   status the exit status
#   error  the message on standard error, wherever it goes: none, or that
#          standard output is closed or full
rules() {
    cat <<'EOF'
dimension ctty   ctty no-ctty
dimension term   TERM-set TERM-unknown TERM-unset TERM-empty TERM-dumb
dimension stdin  in-tty in-null in-pipe in-closed
dimension stdout out-tty out-file out-pipe out-closed out-full
dimension stderr err-tty err-file
dimension group  fg bg
# ctty: the terminal is the controlling one, or the program runs in a
# session of its own (launch --session), its descriptors the terminal's
# still. TERM-set: the terminal's own type; TERM-unknown: a type with no
# terminfo entry. bg: in a process group of its own, with stty tostop.
vary posix   ctty term stdin stdout stderr group
# Windows has no controlling terminal, TERM or background: its console.
vary windows stdin stdout stderr

prune posix yes ctty=no-ctty group=bg # in a session of its own there is no foreground to be out of
prune posix yes group=bg stdout=out-tty # with tostop, the terminal stops a background job that writes to it
prune posix yes group=bg stderr=err-tty stdout=out-closed|out-full # and so for its message on standard error
prune wine yes stdin=in-closed stdout=out-closed # wine's own descriptors take 0 and 1, and the lines break its protocol with its server (Protocol error: partial recvmsg), the exit status 0
prune any no

title posix sent ctty=ctty term=TERM-set|TERM-unknown group=fg # the terminal's type is not looked up
title posix kept
title wine kept stdout!=out-tty stderr!=err-tty # wine makes no console in a terminal that neither stream is
title windows sent # SetConsoleTitleA names the console, whatever the streams are

lines any terminal stdout=out-tty
lines any out stdout=out-file|out-pipe
lines any none

status any 1 stdout=out-closed|out-full
status any 0

error any closed stdout=out-closed
error any full stdout=out-full
error any none
EOF
}

# matrix MODE TARGET [CASE]: the matrix of TARGET (posix or windows), from
# the rules: with MODE list, each case and what it needs, as --list prints
# them; sample, the sample's cases, the one with fewest values other than
# the first for each value of each dimension, the first of those in order;
# case, CASE's values and outcomes, as shell assignments to m_<dimension>
# and m_<rule> (status 3 where CASE is none of the matrix's).
matrix() {
    rules | awk -v mode="$1" -v target="$2" -v wanted="${3-}" '
        { sub(/[ \t]*#.*/, ""); $0 = $0 }
        NF == 0 { next }
        $1 == "dimension" {
            dims++; dim[dims] = $2; values[dims] = NF - 2
            for (i = 3; i <= NF; i++) { value[dims, i - 2] = $i }
            next
        }
        $1 == "vary" { if ($2 == target) { for (i = 3; i <= NF; i++) { varied[$i] = 1 } }; next }
        {
            rows++; rule[rows] = $1; row_target[rows] = $2; outcome[rows] = $3; conds[rows] = NF - 3
            for (i = 4; i <= NF; i++) { cond[rows, i - 3] = $i }
        }
        function holds(r,    i, c, name, negated, at, n, alts, j, found) {
            if (!((row_target[r] == target) || row_target[r] == "any" ||
                  (target == "windows" && row_target[r] == "wine"))) { return 0 }
            for (i = 1; i <= conds[r]; i++) {
                c = cond[r, i]
                negated = index(c, "!=") > 0
                at = negated ? index(c, "!=") : index(c, "=")
                name = substr(c, 1, at - 1)
                n = split(substr(c, at + (negated ? 2 : 1)), alts, "|")
                found = 0
                for (j = 1; j <= n; j++) { if (case_value[name] == alts[j]) { found = 1 } }
                if (found == negated) { return 0 }
            }
            return 1
        }
        function decide(what,    r) {
            for (r = 1; r <= rows; r++) { if (rule[r] == what && holds(r)) { return outcome[r] } }
            print "run-case.sh: the rules give no " what " for " name > "/dev/stderr"
            exit 4
        }
        END {
            for (d = 1; d <= dims; d++) { at[d] = 1 }
            count = 0
            for (;;) {
                name = "matrix"; others = 0
                for (d = 1; d <= dims; d++) {
                    case_value[dim[d]] = value[d, at[d]]
                    if (varied[dim[d]]) { name = name "-" value[d, at[d]] }
                    if (at[d] > 1) { others++ }
                }
                if (decide("prune") == "no") {
                    count++
                    if (mode == "list") {
                        print name " tmux" (case_value["stdout"] == "out-full" ? " /dev/full" : "")
                    } else if (mode == "case" && name == wanted) {
                        for (d = 1; d <= dims; d++) { printf "m_%s=%s ", dim[d], case_value[dim[d]] }
                        printf "m_title=%s m_lines=%s m_status=%s m_error=%s\n", decide("title"),
                            decide("lines"), decide("status"), decide("error")
                        found_it = 1
                    }
                    named[count] = name
                    for (d = 1; d <= dims; d++) {
                        key = d SUBSEP at[d]
                        if (varied[dim[d]] && (!(key in fewest) || others < fewest[key])) {
                            fewest[key] = others; chosen[key] = count
                        }
                    }
                }
                # the next combination: the last dimension turns fastest
                for (d = dims; d >= 1; d--) {
                    if (varied[dim[d]] && at[d] < values[d]) { at[d]++; break }
                    at[d] = 1
                }
                if (d < 1) { break }
            }
            if (mode == "sample") {
                for (key in chosen) { sampled[chosen[key]] = 1 }
                for (i = 1; i <= count; i++) { if (i in sampled) { print named[i] } }
            }
            if (mode == "case" && !found_it) { exit 3 }
        }'
}

# The cases of a target, read from the table's arms: each "    CASE)" and
# then, for one that needs more than a POSIX shell, "needs WHAT..." up to a
# ; or a # or the line's end, where posix marks a case of POSIX's alone.
# Wine does not set the console's title with both streams redirected, and
# the console itself keeps a title from a dumb terminal, an absent one or
# the background; so those cases are POSIX's alone, where the stand-in for
# SetConsoleTitleA does it. Every arm ends with a line that ends with ;;, so
# an arm written otherwise is found, and refused, rather than left out.
if [ "${1-}" = --list ]; then
    [ "$#" = 2 ] || { echo "usage: run-case.sh --list TARGET" >&2; exit 2; }
    case $2 in
        posix | windows) ;;
        *) echo "run-case.sh: no such target: $2 (posix or windows)" >&2; exit 2 ;;
    esac
    awk -v target="$2" '
        $0 == "case $name in" { table = 1; next }
        !table { next }
        $0 == "esac" { exit (arms == ends - 1 ? 0 : 3) } # the last arm is *)
        /;;$/ { ends++ }
        /^    [a-z][a-z0-9-]*\)/ {
            arms++
            name = $1; sub(/\).*/, "", name)
            needs = ""
            if ($0 ~ /^ *[a-z0-9-]+\) *needs /) {
                needs = $0; sub(/^[^)]*\) *needs /, "", needs); sub(/[;#].*/, "", needs)
            }
            if (" " needs " " ~ / posix /) {
                if (target != "posix") { next }
                sub(/ *posix */, " ", needs)
            }
            sub(/ +$/, "", needs)
            print (needs == "" ? name : name " " needs)
        }
    ' "$0" || {
        echo "run-case.sh: an arm of the table is not written as \"    CASE) [needs WHAT...;] ...\"" >&2
        exit 2
    }
    matrix list "$2" || exit 2
    exit 0
fi
if [ "${1-}" = --sample ]; then
    [ "$#" = 2 ] || { echo "usage: run-case.sh --sample TARGET" >&2; exit 2; }
    case $2 in
        posix | windows) matrix sample "$2" || exit 2; exit 0 ;;
        *) echo "run-case.sh: no such target: $2 (posix or windows)" >&2; exit 2 ;;
    esac
fi

shell=sh tmux=tmux strace=strace localedef=localedef limit=60 server=
while :; do
    case ${1-} in
        --shell=*) shell=${1#*=} ;;
        --tmux=*)  tmux=${1#*=} ;;
        --strace=*) strace=${1#*=} ;;
        --localedef=*) localedef=${1#*=} ;;
        --limit=*) limit=${1#*=} ;;
        --server=*) server=${1#*=} ;;
        *)         break ;;
    esac
    shift
done
usage() {
    echo "run-case.sh: $*" >&2
    exit 2
}
needs() { # what a case needs (read by --list); posix: it runs on no other target
    for need; do
        [ "$need" != posix ] || [ "$target" = posix ] || usage "$name is a case of POSIX's alone"
    done
}
[ "$#" -ge 5 ] || usage "usage: run-case.sh [OPTION...] TARGET CASE EXPECTED LAUNCH COMMAND..."
target=$1 name=$2 expected=$3 launch=$4
shift 4
case $limit in '' | *[!0-9]* | 0) usage "--limit wants whole seconds, not '$limit'" ;; esac

cannot="bitwise: cannot write standard output:"
full_err="$cannot No space left on device"
closed_err="$cannot Bad file descriptor"
case $target in
    posix)   eol='' broken_status=SIGPIPE broken_err='' ;; # as command-line programs end there
    windows) eol='\r' broken_status=1 broken_err="$cannot Invalid argument" ;;
    *)       usage "no such target: $target (posix or windows)" ;;
esac

title_file=$(dirname "$expected")/title.txt
wanted_title=$(cat "$title_file") || usage "no window title in $title_file"
[ -n "$wanted_title" ] || usage "no window title in $title_file"
work=${TMPDIR:-/tmp}/bitwise-test.$$
(umask 077 && mkdir "$work") || exit 1
# At the end, whatever a pane still runs is hung up with its terminal: the
# case's session of a server given with --server, else its own server.
session=case-$$
if [ -n "$server" ]; then
    trap '[ ! -S tmux ] || "$tmux" -S tmux kill-session -t "$session"; cd / && rm -rf "$work"' EXIT
else
    trap '[ ! -S tmux ] || "$tmux" -S tmux kill-server; cd / && rm -rf "$work"' EXIT
fi
trap 'exit 1' HUP INT TERM
cd "$work" || exit 1 # and stays here: tmux's socket is named from here, since a
                      # socket's path may be only about a hundred bytes long
# (a server given is reached through a link here, which the system follows)
[ -z "$server" ] || ln -s "$server" tmux || exit 1
: >empty
# The lines as the target writes them; a terminal shows them as EXPECTED
# has them.
awk -v eol="$eol" '{ printf "%s" eol "\n", $0 }' "$expected" >report

failures=0
context='' # where a case that runs the program more than once is
fail() {
    echo "FAIL: $context$*"
    failures=$((failures + 1))
}
# same WHAT WANTED GOT [NAME]: the files hold the same bytes; else a FAIL,
# and where they first differ, as diff -u shows it, each line written out
# with \r for a carriage return, \t for a tab and $ at its end, with NAME for
# the file that WANTED is made from. (BusyBox's sed has no l to do so.)
shown() { # a file's lines, as same shows them
    LC_ALL=C awk '{ gsub(/\r/, "\\r"); gsub(/\t/, "\\t"); print $0 "$" }' "$1"
}
same() {
    cmp -s "$2" "$3" && return
    fail "$1 differs from what is wanted${4:+ (made from $4)}; where they first differ, wanted -, got +:"
    shown "$2" >wanted-shown
    shown "$3" >got-shown
    if cmp -s wanted-shown got-shown; then
        echo "(they differ only in whether the last line ends)"
        return
    fi
    diff -u wanted-shown got-shown | awk '
        NR <= 2 { next }                 # the names of the two files
        /^@@/ { if (changed) exit; print; next }
        /^[-+]/ { changed = 1; print; next }
        changed { exit }
        { print }'
}
quote() { # one word, quoted for sh
    printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
}

# An exit status as it reads: the signal's name (SIGPIPE) for a death by a
# signal, which shells number differently (141 in most, yash 397 = 384 + 13);
# kill -l names it, but posh's takes only the signal's own number.
status_name() {
    if [ "$1" -gt 128 ]; then
        for number in "$1" $(($1 - 128)); do
            signal=$(kill -l "$number" 2>/dev/null) || continue
            case $signal in
                [A-Z]*) echo "SIG${signal#SIG}"; return ;;
            esac
        done
    fi
    echo "$1"
}

# The program with no controlling terminal, so that it never touches the
# terminal of whoever runs the tests, killed if it takes too long. Sets $status.
run() {
    "$launch" --limit "$limit" "$@" 2>err
    status=$?
}
piped() { # run, with standard output a pipe to a reader that keeps it
    { run "$@" <empty; echo "$status" >status; } | cat >out
    status=$(cat status)
}
# traced RUN COMMAND...: the program started by RUN (run or piped) under
# strace, which records its writes; leaves in the file writes those to
# standard output, in strace's words.
traced() {
    runner=$1
    shift
    # LeakSanitizer cannot run under ptrace, as strace runs the program: a
    # sanitized build looks for leaks in the other cases.
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
    export ASAN_OPTIONS
    "$runner" "$strace" -o trace -qq -s 1000 -e trace=write,writev,pwrite64,pwritev -e signal=none "$@"
    sed -n '/^[a-z0-9]*(1, /p' trace >writes
}
# expect_writes: as expect report 0 "", and the writes to standard output
# are the lines, each whole in a write of its own, as strace shows them
# (the lines hold no character that it would show escaped).
expect_writes() {
    expect report 0 ""
    while IFS= read -r line; do
        printf 'write(1, "%s\\n", %d) = %d\n' "$line" $((${#line} + 1)) $((${#line} + 1))
    done <"$expected" >writes-wanted
    same "the trace of its writes to standard output" writes-wanted writes
}

# expect STDOUT STATUS STDERR: STDOUT is "report" (the lines of EXPECTED) or "none",
# STDERR the one line wanted on standard error, or empty for none.
expect() {
    if [ "$status" = 124 ]; then # from launch, which says why
        fail "the program did not end by itself: $(cat err)"
        return
    fi
    case $1 in report) same "standard output" report out "$expected" ;; *) same "standard output" empty out ;; esac
    got=$(status_name "$status")
    [ "$got" = "$2" ] || fail "exit status $status ($got), wanted $2"
    if [ -n "$3" ]; then printf "%s$eol\n" "$3" >want-err; else : >want-err; fi
    same "standard error" want-err err
}

# The program in a real terminal: a tmux pane of its own, in a session of
# its own, run by the same shell as this script. Before it starts, the pane
# is titled "before", so a title left alone shows as that. Sets $status and
# $title, and leaves what the pane shows in the file screen, and every byte
# the pane was sent from that title on in the file tty. $terminal_prefix
# goes before the command, $terminal_redirect after it, in a subshell of
# their own, which keeps what the prefix sets from the pane's tmux; with
# $terminal_pipe, its standard output is a pipe to a reader that keeps it
# in the file out.
terminal_pipe=
terminal() {
    command=
    for arg; do
        command="$command $(quote "$arg")"
    done
    started="($terminal_prefix$command $terminal_redirect); echo \$? >status"
    [ -z "$terminal_pipe" ] || started="{ $started; } | cat >out"
    printf '%s\n' \
        "$(quote "$tmux") -S tmux wait-for $session-recording" \
        "printf '\\033]2;before\\033\\\\'" \
        "$started" \
        "$(quote "$tmux") -S tmux wait-for -S $session-finished" \
        'exec sleep 600' >pane.sh
    printf 'set -g status off\n' >tmux.conf
    # The pane's command as words of its own: tmux runs them as they are,
    # not through its default shell. The pane waits until what it is sent
    # is recorded; once the recording ends, it says so. A server's panes
    # take its environment, to which this check's mark (check.py's) is
    # added, so that the check sees what the pane leaves running.
    set -- -s "$session" -x 100 -y 20 -c "$work"
    [ -z "${BITWISE_CHECK_MARKS-}" ] || set -- "$@" -e "BITWISE_CHECK_MARKS=$BITWISE_CHECK_MARKS"
    "$tmux" -S tmux -f tmux.conf new-session -d "$@" "$shell" "$work/pane.sh" ||
        { fail "tmux could not start a terminal"; exit 1; }
    if ! "$tmux" -S tmux pipe-pane -t "$session" -O \
        "cd $(quote "$work") || exit; cat >tty; $(quote "$tmux") -S tmux wait-for -S $session-recorded" ||
        ! "$tmux" -S tmux wait-for -S "$session-recording"; then
        fail "tmux could not record the terminal"
        exit 1
    fi
    "$launch" --limit "$limit" "$tmux" -S tmux wait-for "$session-finished" 2>err
    case $? in
        0) ;;
        124) fail "the program in the terminal did not end within $limit seconds; the pane shows:"
             "$tmux" -S tmux capture-pane -t "$session" -p | sed '/^$/d'
             exit 1 ;;
        *)   fail "could not wait for the terminal: $(cat err)"; exit 1 ;;
    esac
    status=$(cat status)
    title=$("$tmux" -S tmux display-message -t "$session" -p '#{pane_title}')
    "$tmux" -S tmux capture-pane -t "$session" -p | sed '/^$/d' >screen
    # pipe-pane with no command ends the recording
    if ! "$tmux" -S tmux pipe-pane -t "$session" ||
        ! "$launch" --limit "$limit" "$tmux" -S tmux wait-for "$session-recorded" 2>err; then
        fail "the terminal's recording did not end: $(cat err)"
        exit 1
    fi
}

# expect_terminal TITLE SCREEN: SCREEN is "report" or "none".
expect_terminal() {
    [ "$status" = 0 ] || fail "exit status $status ($(status_name "$status")), wanted 0"
    [ "$title" = "$1" ] || fail "window title \"$title\", wanted \"$1\""
    case $2 in report) same "screen" "$expected" screen "$expected" ;; *) same "screen" empty screen ;; esac
}

# A case of the matrix: the program started in a pane of its own as the
# case's values say, and what it must do there as the rules say.
matrix_case() {
    m_ctty='' m_term='' m_stdin='' m_stdout='' m_stderr='' m_group=''
    m_title='' m_lines='' m_status='' m_error=''
    values=$(matrix case "$target" "$name") || usage "no such case: $name"
    eval "$values"
    terminal_prefix='' terminal_redirect='' terminal_pipe=''
    case $m_term in
        TERM-unknown) terminal_prefix='TERM=bitwise-no-such-terminal; export TERM; ' ;;
        TERM-unset)   terminal_prefix='unset TERM; ' ;;
        TERM-empty)   terminal_prefix='TERM=; export TERM; ' ;;
        TERM-dumb)    terminal_prefix='TERM=dumb; export TERM; ' ;;
    esac
    [ "$m_group" = fg ] || terminal_prefix="stty tostop; $terminal_prefix"
    case $m_stdin in
        in-null)   terminal_redirect='</dev/null' ;;
        in-pipe)   terminal_prefix="$terminal_prefix: |" ;;
        in-closed) terminal_redirect='<&-' ;;
    esac
    case $m_stdout in
        out-file)   terminal_redirect="$terminal_redirect >out" ;;
        out-pipe)   terminal_pipe=yes ;;
        out-closed) terminal_redirect="$terminal_redirect >&-" ;;
        out-full)   terminal_redirect="$terminal_redirect >/dev/full" ;;
    esac
    [ "$m_stderr" = err-tty ] || terminal_redirect="$terminal_redirect 2>err-file"
    if [ "$m_group" = bg ]; then
        set -- "$launch" --background "$@"
    elif [ "$m_ctty" = no-ctty ]; then
        set -- "$launch" --session "$@"
    fi
    terminal "$@"

    case $m_error in
        closed) message=$closed_err ;;
        full)   message=$full_err ;;
        *)      message= ;;
    esac
    case $m_title in sent) title_wanted=$wanted_title ;; *) title_wanted=before ;; esac
    # What the pane shows, and what it was sent: its own title, the
    # program's, the lines, each line end as a terminal sends it, and the
    # message. Wine draws its console with sequences of its own: what it
    # sends is compared only where nothing of the program's may come.
    : >screen-wanted
    [ "$m_lines" != terminal ] || cat "$expected" >screen-wanted
    [ -z "$message" ] || [ "$m_stderr" != err-tty ] || printf '%s\n' "$message" >>screen-wanted
    {
        printf '\033]2;before\033\134'
        [ "$m_title" != sent ] || printf '\033]0;%s\a' "$wanted_title"
        awk '{ printf "%s\r\n", $0 }' screen-wanted
    } >sent-wanted
    got=$(status_name "$status")
    [ "$got" = "$m_status" ] || fail "exit status $status ($got), wanted $m_status"
    [ "$title" = "$title_wanted" ] || fail "window title \"$title\", wanted \"$title_wanted\""
    same "screen" screen-wanted screen "the rules"
    case $m_lines in out) same "standard output" report out "$expected" ;; *) same "standard output" empty out ;; esac
    if [ "$m_stderr" = err-file ]; then
        if [ -n "$message" ]; then printf "%s$eol\n" "$message" >want-err; else : >want-err; fi
        same "standard error" want-err err-file
    fi
    if [ "$target" = posix ] || { [ "$m_title" = kept ] && [ ! -s screen-wanted ]; }; then
        same "what the terminal was sent" sent-wanted tty
    fi
    if [ "$failures" -gt 0 ]; then
        echo "The terminal was sent:"
        shown tty
    fi
}

: >out
if [ "${name#matrix-}" != "$name" ]; then # the matrix's, after the table's
    matrix_case "$@"
    [ "$failures" -eq 0 ] && echo "ok: $name" || exit 1
    exit 0
fi
case $name in
    # case         what it needs; how the program is started          what it must do
    stdout-file)   run "$@" <empty >out;                               expect report 0 "" ;;
    arguments)     run "$@" --help -v 1 '' "two words" <empty >out;    expect report 0 "" ;;
    stdin-closed)  run "$@" <&- >out;                                  expect report 0 "" ;;
    stdin-silent)  mkfifo silent && exec 3<>silent # open, never written
                   run "$@" <&3 >out;                                  expect report 0 "" ;;
    stdout-pipe)   piped "$@";                                         expect report 0 "" ;;
    stdout-full)   needs /dev/full; run "$@" <empty >/dev/full;        expect none 1 "$full_err" ;;
    stdout-closed) run "$@" <empty >&-;                                expect none 1 "$closed_err" ;;
    broken-pipe)   # shellcheck disable=SC2094 # one FIFO, opened both ways, then its reader closed
                   mkfifo pipe && exec 3<>pipe 4>pipe 3<&- # no reader left
                   run "$@" <empty >&4;                                expect none "$broken_status" "$broken_err" ;;
    locales)       needs localedef # the user's locale changes nothing: one not installed,
                   # C.UTF-8, and a Turkish one (its own decimal comma, and i and I
                   # that are not each other's case), made here and found through LOCPATH
                   if ! { mkdir locales && "$localedef" -i tr_TR -f UTF-8 locales/tr_TR.UTF-8; }; then
                       fail "localedef could not make tr_TR.UTF-8"; exit 1
                   fi
                   for locale in xx_XX.UTF-8 C.UTF-8 tr_TR.UTF-8; do
                       context="LANG and LC_ALL $locale: "
                       run env LOCPATH="$work/locales" LANG="$locale" LC_ALL="$locale" "$@" <empty >out
                       expect report 0 ""
                   done ;;
    one-write-per-line) needs strace posix # a file's or a pipe's reader sees each line at once
                   context='standard output a file: '
                   traced run "$@" <empty >out;                        expect_writes
                   context='standard output a pipe: '
                   traced piped "$@";                                  expect_writes ;;
    terminal)      needs tmux; terminal_prefix='' terminal_redirect=''
                   terminal "$@";                                   expect_terminal "$wanted_title" report ;;
    terminal-redirected) needs tmux; terminal_prefix='' terminal_redirect='>out'
                   terminal "$@";                                   expect_terminal "$wanted_title" none
                                                                       same "standard output" report out "$expected" ;;
    terminal-stderr) needs tmux posix; terminal_prefix='' terminal_redirect='2>err-file'
                   terminal "$@";                                   expect_terminal "$wanted_title" report
                                                                       same "standard error" empty err-file ;;
    terminal-dumb) needs tmux posix; terminal_prefix='env TERM=dumb' terminal_redirect=''
                   terminal "$@";                                   expect_terminal before report ;;
    terminal-term-unset) needs tmux posix; terminal_prefix='unset TERM;' terminal_redirect=''
                   terminal "$@";                                   expect_terminal before report
                   # the pane's own title, then the lines, each line end as a terminal sends it
                   { printf '\033]2;before\033\134'; awk '{ printf "%s\r\n", $0 }' "$expected"; } >sent
                                                                       same "what the terminal was sent" sent tty ;;
    no-terminal)   needs tmux posix; terminal_prefix='' terminal_redirect=''
                   terminal "$launch" --session "$@";               expect_terminal before report ;;
    terminal-background) needs tmux posix # a process group of its own, not the terminal's
                   # foreground one, with tostop: a write to the terminal would stop it
                   terminal_prefix='stty tostop;' terminal_redirect='>out'
                   terminal "$launch" --background "$@";            expect_terminal before none
                                                                       same "standard output" report out "$expected" ;;
    *)             usage "no such case: $name" ;;
esac

[ "$failures" -eq 0 ] && echo "ok: $name" || exit 1
