# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Runs one case of the tests of the test harness itself, in the manner of
# CMake's own RunCMake: a command, the exit status it must end with, and
# what its output must show.
#
#   cmake -DRESULT=<exit status> "-DOUTPUT=<regex>;..." [-DWITHIN=<seconds>]
#         [-DTMPDIR=<folder>] [-DHELD=<path> -DSH=<sh> -DMKFIFO=<mkfifo>]
#         -P harness.cmake -- COMMAND...
#
# OUTPUT: regular expressions that standard output and standard error,
#   taken together with every run of white space read as one space (CMake
#   wraps its messages), must each match.
# WITHIN: the command must end within that many seconds (default 120).
# TMPDIR: the command runs with this folder, made afresh, as TMPDIR, and
#   must leave it empty.
# HELD: a FIFO, made here afresh, that the program the command starts opens
#   and holds while it runs. Whatever way a process ends, its files close,
#   even while it waits to be reaped and whichever process ID it has where
#   this runs; so once the command has ended, nothing may still hold it.
#
# The command runs without what a caller's environment would add to the
# configures it starts, which name their compiler, build type and
# strictness themselves.

cmake_minimum_required(VERSION 3.25)

foreach(variable IN ITEMS CXXFLAGS LDFLAGS CMAKE_TOOLCHAIN_FILE)
    unset(ENV{${variable}})
endforeach()

set(command "")
set(after_dashes FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(at RANGE ${last})
    if(after_dashes)
        list(APPEND command "${CMAKE_ARGV${at}}")
    elseif(CMAKE_ARGV${at} STREQUAL "--")
        set(after_dashes TRUE)
    endif()
endforeach()
if(NOT command OR NOT DEFINED RESULT OR NOT DEFINED OUTPUT)
    message(FATAL_ERROR "usage: cmake -DRESULT=... -DOUTPUT=... [-DWITHIN=...] [-DTMPDIR=...]"
        " [-DHELD=... -DSH=... -DMKFIFO=...] -P harness.cmake -- COMMAND...")
endif()
if(NOT WITHIN)
    set(WITHIN 120)
endif()
if(TMPDIR)
    file(REMOVE_RECURSE ${TMPDIR})
    file(MAKE_DIRECTORY ${TMPDIR})
    set(ENV{TMPDIR} ${TMPDIR})
endif()
if(HELD)
    file(REMOVE ${HELD})
    execute_process(COMMAND ${MKFIFO} ${HELD} RESULT_VARIABLE made)
    if(NOT made EQUAL 0)
        message(FATAL_ERROR "${MKFIFO} ${HELD} failed: ${made}")
    endif()
endif()

list(JOIN command " " shown)
string(TIMESTAMP started %s)
execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE output
    ERROR_VARIABLE output TIMEOUT ${WITHIN})
string(TIMESTAMP ended %s)
math(EXPR took "${ended} - ${started}")
message("${shown}\n${output}-> ${result}, after ${took} s")

set(failures "")
if(NOT result STREQUAL RESULT)
    string(APPEND failures "\n  it ended with \"${result}\", not with exit status ${RESULT}")
endif()
string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
foreach(regex IN LISTS OUTPUT)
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

if(TMPDIR)
    file(GLOB_RECURSE left LIST_DIRECTORIES TRUE ${TMPDIR}/*)
    if(left)
        list(JOIN left "\n    " left)
        string(APPEND failures "\n  it left in TMPDIR:\n    ${left}")
    endif()
endif()

if(failures)
    message(FATAL_ERROR "The command above${failures}")
endif()
