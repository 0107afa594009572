# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Runs one case of the tests of the test harness itself, in the manner of
# CMake's own RunCMake: a command, the exit status it must end with, and
# what its output must show.
#
#   cmake -DRESULT=<exit status> "-DOUTPUT=<regex>;..." [-DWITHIN=<seconds>]
#         [-DTMPDIR=<folder>] [-DMARK=<path> -DSH=<sh> -DPS=<ps>]
#         -P harness.cmake -- COMMAND...
#
# OUTPUT: regular expressions that standard output and standard error,
#   taken together with every run of white space read as one space (CMake
#   wraps its messages), must each match.
# WITHIN: the command must end within that many seconds (default 120).
# TMPDIR: the command runs with this folder, made afresh, as TMPDIR, and
#   must leave it empty.
# MARK: a path that every process the command starts names in its command
#   line; none of them may be left running once the command has ended.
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
        " [-DMARK=... -DSH=... -DPS=...] -P harness.cmake -- COMMAND...")
endif()
if(NOT WITHIN)
    set(WITHIN 120)
endif()
if(TMPDIR)
    file(REMOVE_RECURSE ${TMPDIR})
    file(MAKE_DIRECTORY ${TMPDIR})
    set(ENV{TMPDIR} ${TMPDIR})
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

# What is left of the processes it started, once they have had a moment to
# take the hang-up that ends them: ps lists every process, less this
# script, whose own command line names the mark too.
if(MARK)
    foreach(try RANGE 20)
        execute_process(COMMAND ${SH} -c "echo $PPID && exec \"$0\" -eo pid=,args=" ${PS}
            OUTPUT_VARIABLE processes RESULT_VARIABLE listed)
        if(NOT listed EQUAL 0)
            message(FATAL_ERROR "${PS} -eo pid=,args= failed: ${listed}")
        endif()
        string(REGEX MATCH "^[0-9]+" self "${processes}")
        string(REPLACE "\n" ";" processes "${processes}")
        set(left "")
        foreach(process IN LISTS processes)
            string(FIND "${process}" "${MARK}" at)
            if(NOT at EQUAL -1 AND NOT process MATCHES "^ *${self} ")
                string(APPEND left "\n    ${process}")
            endif()
        endforeach()
        if(NOT left)
            break()
        endif()
        execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.25)
    endforeach()
    if(left)
        string(APPEND failures "\n  it left these running:${left}")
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
