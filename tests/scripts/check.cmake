# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Runs one check, in the manner of CMake's own RunCMake and coreutils'
# returns_: a command, the exit status it must end with, what its output
# must hold, and what it must not leave behind. Every test goes through
# this, and so does every check of CI's.
#
#   cmake -DSTATUS=<exit status> ["-DLINES=<line>;..." [-DEXACT=ON]] ["-DHOLDS=<text>;..."]
#         ["-DMATCHES=<regex>;..."] ["-DSTDOUT=<line>;..."] ["-DSTDERR=<line>;..." | -DEMPTY_STDERR=ON]
#         [-DWITHIN=<seconds>] [-DQUIET=ON] [-DQUOTED=ON] [-DTMPDIR=<folder>] [-DHOME=<folder>]
#         [-DHELD=<path> -DSH=<sh> -DMKFIFO=<mkfifo>] [-DDETACHED=ON | -DKILL_LEFT=ON]
#         -P check.cmake -- COMMAND...
#
# The command's standard output and standard error are taken apart; its
# output is the two together, standard output first. The check fails on
# each of these that goes wrong:
# STATUS: the exit status it must end with.
# LINES: lines that must each be a whole line of the output, exactly (a
#   carriage return that ends a line is not part of it).
# EXACT=ON: the output must be the LINES, in that order, and nothing else.
# HOLDS: texts that the output must each hold as written, within a line or
#   across lines.
# MATCHES: regular expressions that the output, with every run of white
#   space read as one space (CMake wraps its messages), must each match.
# STDOUT, STDERR: lines that must each be a whole line of that stream alone.
# EMPTY_STDERR=ON: nothing at all may come on standard error.
# WITHIN: it must end within that many seconds (default 120).
# QUIET=ON: the command and its output are shown only if the check fails.
# QUOTED=ON: each argument of the command comes with a + before it, which is
#   taken off: cmake would take an argument -L (which qemu's user-mode
#   emulator takes) as an option of its own, even after --.
# TMPDIR, HOME: it runs with this folder, made afresh, as TMPDIR or HOME,
#   and must leave it empty: nothing of its own outside its folder.
# HELD: a FIFO, made here afresh, that the program the command starts opens
#   and holds while it runs. Whatever way a process ends, its files close,
#   even while it waits to be reaped and whichever process ID it has where
#   this runs; so once the command has ended, nothing may still hold it.
# Where /proc shows the processes' environments, the command runs with a
#   mark of this check's own in BITWISE_CHECK_MARKS, which every process it
#   starts inherits, and no process that carries the mark may be left
#   running, unless DETACHED=ON says that it leaves one (wine's server,
#   which a later check stops); the check kills what it finds, which with
#   KILL_LEFT=ON is no fault (a test in a broken tree may leave what a
#   sound one would not).
#
# A check whose own set-up breaks (its FIFO cannot be made, or its
# command's program cannot be found) tested nothing: it stops with a
# line that starts "ERROR: the check's set-up broke", where a check that
# ran and failed says "The command above" and what went wrong. (A CMake
# 3.25 script ends with status 1 either way: it can end with no other.)
#
# The command runs without what a caller's environment would add to the
# configures, builds and installs it starts, which name their compiler,
# build type, strictness and folders themselves (cmake/modules/environment.cmake),
# and with no way to the terminal of whoever runs it: in a session of its
# own, reading /dev/null (below).

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/modules/environment.cmake)
bitwise_clear_environment()

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/modules/script-command.cmake)
if(QUOTED)
    bitwise_script_command(command PLUS)
else()
    bitwise_script_command(command)
endif()
if(NOT command OR NOT DEFINED STATUS)
    message(FATAL_ERROR "usage: cmake -DSTATUS=... [-DLINES=... [-DEXACT=ON]] [-DHOLDS=...]"
        " [-DMATCHES=...] [-DWITHIN=...] [-DQUIET=ON] [-DQUOTED=ON]"
        " [-DTMPDIR=...] [-DHOME=...] [-DHELD=... -DSH=... -DMKFIFO=...] [-DDETACHED=ON | -DKILL_LEFT=ON]"
        " -P check.cmake -- COMMAND...")
endif()
if(NOT WITHIN)
    set(WITHIN 120)
endif()
macro(set_up_broke why)
    message(FATAL_ERROR "ERROR: the check's set-up broke, so it tested nothing: ${why}")
endmacro()
foreach(variable IN ITEMS TMPDIR HOME)
    if(${variable})
        file(REMOVE_RECURSE ${${variable}})
        file(MAKE_DIRECTORY ${${variable}})
        set(ENV{${variable}} ${${variable}})
    endif()
endforeach()
if(HELD)
    file(REMOVE ${HELD})
    execute_process(COMMAND ${MKFIFO} ${HELD} RESULT_VARIABLE made)
    if(NOT made EQUAL 0)
        set_up_broke("${MKFIFO} ${HELD} failed: ${made}")
    endif()
endif()
list(GET command 0 program)
if(IS_ABSOLUTE "${program}" OR program MATCHES "/")
    if(NOT EXISTS "${program}" OR IS_DIRECTORY "${program}")
        set_up_broke("its program ${program} is not there")
    endif()
else()
    find_program(found "${program}" NO_CACHE NO_DEFAULT_PATH PATHS ENV PATH)
    if(NOT found)
        set_up_broke("its program ${program} is not on PATH")
    endif()
endif()
set(marks "$ENV{BITWISE_CHECK_MARKS}")
if(EXISTS /proc/self/environ AND NOT DETACHED)
    string(RANDOM LENGTH 16 mark)
    string(TIMESTAMP now %s)
    string(APPEND mark -${now})
    set(ENV{BITWISE_CHECK_MARKS} "${marks}:${mark}")
else()
    set(mark "")
endif()

# The command cannot reach the terminal of whoever runs the check: it reads
# /dev/null, not the caller's standard input, and runs in a session of its
# own, with no controlling terminal to open as /dev/tty, by util-linux's
# setsid, told to wait for it and so to end as it ends (BusyBox's cannot
# be, and is passed over). Where there is no such setsid, it runs at least
# without TERM, which a program that names the window, as bitwise does,
# asks first. The tests in a terminal start one of their own (tmux).
function(setsid_waits result candidate)
    execute_process(COMMAND ${candidate} --wait ${CMAKE_COMMAND} -E true
        RESULT_VARIABLE waited INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET)
    if(NOT waited EQUAL 0)
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()
find_program(SETSID setsid VALIDATOR setsid_waits NO_CACHE)
if(SETSID)
    set(own_session ${SETSID} --wait)
else()
    set(own_session "")
    unset(ENV{TERM})
endif()

list(JOIN command " " shown)
string(TIMESTAMP started %s)
execute_process(COMMAND ${own_session} ${command} INPUT_FILE /dev/null RESULT_VARIABLE result
    OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr TIMEOUT ${WITHIN})
string(TIMESTAMP ended %s)
set(ENV{BITWISE_CHECK_MARKS} "${marks}")
math(EXPR took "${ended} - ${started}")
set(output "${stdout}${stderr}")
if(NOT stdout STREQUAL "" AND NOT stderr STREQUAL "")
    set(shown "${shown}\n${stdout}-- and on standard error:\n${stderr}-> ${result}, after ${took} s")
else()
    set(shown "${shown}\n${output}-> ${result}, after ${took} s")
endif()
if(NOT QUIET)
    message("${shown}")
endif()

set(failures "")
if(NOT result STREQUAL STATUS)
    string(APPEND failures "\n  it ended with \"${result}\", not with exit status ${STATUS}")
endif()
# The output as lines, each without a carriage return at its end: a line
# with a ; or a [ in it stays whole, as CMake's lists would not keep it.
string(REPLACE "\r\n" "\n" text "${output}")
foreach(line IN LISTS LINES)
    string(FIND "\n${text}\n" "\n${line}\n" at)
    if(at EQUAL -1)
        string(APPEND failures "\n  its output has no line: ${line}")
    endif()
endforeach()
if(EXACT)
    string(REGEX REPLACE "\n$" "" whole "${text}")
    list(JOIN LINES "\n" wanted)
    if(NOT whole STREQUAL wanted)
        string(APPEND failures "\n  its output is not exactly the lines wanted")
    endif()
endif()
set(STDOUT_name output)
set(STDERR_name error)
foreach(stream IN ITEMS STDOUT STDERR)
    string(TOLOWER ${stream} variable)
    string(REPLACE "\r\n" "\n" text "\n${${variable}}\n")
    foreach(line IN LISTS ${stream})
        string(FIND "${text}" "\n${line}\n" at)
        if(at EQUAL -1)
            string(APPEND failures "\n  its standard ${${stream}_name} has no line: ${line}")
        endif()
    endforeach()
endforeach()
if(EMPTY_STDERR AND NOT stderr STREQUAL "")
    string(APPEND failures "\n  it wrote on standard error, where nothing should come")
endif()
foreach(part IN LISTS HOLDS)
    string(FIND "${output}" "${part}" at)
    if(at EQUAL -1)
        string(APPEND failures "\n  its output does not hold: ${part}")
    endif()
endforeach()
string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
foreach(regex IN LISTS MATCHES)
    if(NOT flat MATCHES "${regex}")
        string(APPEND failures "\n  its output does not match: ${regex}")
    endif()
endforeach()

# Whether the program still runs, once it has had a moment to take the
# hang-up that ends it: a read of the FIFO ends when no process holds it
# open for writing any more. An open for reading alone would wait for a
# writer where none is left, so the FIFO is opened for both first (which
# does not wait), then for reading, and the first is closed before the read.
if(HELD)
    execute_process(COMMAND ${SH} -c "exec 3<>\"$0\" 4<\"$0\" 3>&- && exec cat <&4 4<&-" ${HELD}
        RESULT_VARIABLE read OUTPUT_QUIET TIMEOUT 5)
    if(NOT read EQUAL 0)
        string(APPEND failures "\n  it left its program running: ${HELD} was still held"
            " open 5 s after the command ended")
    endif()
endif()

# The processes that carry this check's mark, given a few seconds to end:
# a killed process that waits to be reaped shows an empty environment.
if(mark)
    if(NOT SH)
        find_program(SH sh REQUIRED NO_CACHE)
    endif()
    # Each environment is read as its NUL-ended entries (-z), as BusyBox's
    # grep, which stops a line at a NUL, would not otherwise see them all.
    foreach(try RANGE 10)
        execute_process(COMMAND ${SH} -c [[
            for environ in $(grep -lszF -e "$0" /proc/[0-9]*/environ); do
                process=${environ%/environ}
                echo "${process#/proc/} $(tr '\0' ' ' <"$process/cmdline" 2>/dev/null)"
            done]] ":${mark}"
            OUTPUT_VARIABLE left OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT left)
            break()
        endif()
        execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.5)
    endforeach()
    if(left)
        # Killed, by their process IDs, so that they outlast no check.
        string(REGEX MATCHALL "(^|\n)[0-9]+" pids "${left}")
        string(STRIP "${pids}" pids)
        string(REGEX REPLACE "[\n;]+" ";" pids "${pids}")
        execute_process(COMMAND ${SH} -c [[kill -KILL "$@" 2>/dev/null]] kill ${pids})
        string(REPLACE "\n" "\n    " left "${left}")
        if(KILL_LEFT)
            message("It left running, and is now killed:\n    ${left}")
        else()
            string(APPEND failures "\n  it left running, which is now killed:\n    ${left}")
        endif()
    endif()
endif()

foreach(variable IN ITEMS TMPDIR HOME)
    if(${variable})
        file(GLOB_RECURSE left LIST_DIRECTORIES TRUE ${${variable}}/* ${${variable}}/.*)
        if(left)
            list(JOIN left "\n    " left)
            string(APPEND failures "\n  it left in ${variable}:\n    ${left}")
        endif()
    endif()
endforeach()

if(failures)
    if(QUIET)
        message("${shown}")
    endif()
    message(FATAL_ERROR "The command above${failures}")
endif()
