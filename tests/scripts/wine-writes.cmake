# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Whether the .exe under wine writes each line to standard output in one
# write of its own, as it makes it, with standard output a file and a pipe:
# a reader sees each line as soon as it is made, never part of one. strace
# records the writes of the process that wine runs the program in (wine
# execs its loader, which runs it in the same process; the server and
# wine's own services, which it starts, are not followed), and the file
# that each went to (-y): wine writes to a copy of standard output's
# descriptor, not to descriptor 1. Standard output's writes are those to the
# one file or pipe that together make up what standard output received: a
# program that wrote it from another process fails here too.
#
#   cmake -DSTRACE=<strace> -DLAUNCH=<launch> -DSH=<sh> -DEMULATOR=<wine> -DEXE=<bitwise.exe>
#         -DEXPECTED=<tests/expected.txt> -DWORK=<scratch folder>
#         -P wine-writes.cmake
#
# prints "ok: standard output a <file or pipe>: each line in a write of its
# own", or a "FAIL:" line, for each.

cmake_minimum_required(VERSION 3.25)

# The lines, each as the bytes that one write should carry, in hex: each
# pair of digits is a byte, and a line ends with the bytes 0d 0a, as the
# .exe's C runtime ends it.
file(READ ${EXPECTED} wanted_all)
string(REPLACE "\n" "\r\n" wanted_all "${wanted_all}")
string(HEX "${wanted_all}" wanted_all)
string(REGEX REPLACE "(..)" "\\1 " wanted "${wanted_all}")
string(REPLACE "0a " "0a;" wanted "${wanted}")
string(REPLACE " " "" wanted "${wanted}")
list(REMOVE_ITEM wanted "")
set(wanted_sizes "")
foreach(line IN LISTS wanted)
    string(LENGTH "${line}" size)
    math(EXPR size "${size} / 2")
    list(APPEND wanted_sizes ${size})
endforeach()
list(JOIN wanted_sizes ", " wanted_sizes)

set(failed FALSE)
foreach(reader IN ITEMS file pipe)
    set(work ${WORK}/${reader})
    file(REMOVE_RECURSE ${work})
    file(MAKE_DIRECTORY ${work})
    file(WRITE ${work}/empty "")
    # launch: in a session of its own, with no controlling terminal.
    set(command ${LAUNCH} --limit 60 ${STRACE} -o ${work}/trace -y -xx -s 1024 -qq
        -e trace=write,writev,pwrite64,pwritev -e signal=none ${EMULATOR} ${EXE})
    # The pipe's reader keeps what it reads, byte for byte (CMake would
    # take the carriage returns out).
    if(reader STREQUAL "file")
        set(reading "")
    else()
        set(reading COMMAND ${SH} -c "exec cat")
    endif()
    execute_process(COMMAND ${command} INPUT_FILE ${work}/empty ${reading} OUTPUT_FILE ${work}/out
        ERROR_VARIABLE errors RESULTS_VARIABLE status)
    file(READ ${work}/out received HEX)
    set(fail "FAIL: standard output a ${reader}:")
    if(NOT status MATCHES "^0(;0)?$" OR NOT received STREQUAL wanted_all)
        message("${errors}${fail} the program did not write the lines of ${EXPECTED} and exit with 0: ${status}")
        set(failed TRUE)
        continue()
    endif()

    # The writes, to each file or pipe, in the order made: a list of the
    # bytes (hex) of each write for each, named by the MD5 of the file's
    # name (which may hold any character).
    set(keys "")
    file(STRINGS ${work}/trace calls REGEX "^(write|writev|pwrite64|pwritev)\\(")
    foreach(call IN LISTS calls)
        if(NOT call MATCHES "^[a-z0-9]+\\([0-9]+<([^>]*)>, (.*) = ([0-9]+)$")
            continue() # a write that failed, or went to no file
        endif()
        set(size ${CMAKE_MATCH_3})
        string(MD5 key "${CMAKE_MATCH_1}")
        # The bytes: every string of the call, whole (strace marks one that
        # it cut with ...), written as \x<hex> each.
        string(REGEX MATCHALL "\"[\\\\x0-9a-f]*\"(\\.\\.\\.)?" strings "${CMAKE_MATCH_2}")
        list(JOIN strings "" bytes)
        string(REGEX REPLACE "[\"\\\\x]" "" bytes "${bytes}")
        string(LENGTH "${bytes}" length)
        math(EXPR length "${length} / 2")
        if(NOT length EQUAL size OR strings MATCHES "\\.\\.\\.")
            set(bytes "partial") # not all of it written, or not all of it seen
        endif()
        if(NOT key IN_LIST keys)
            list(APPEND keys ${key})
            set(writes_${key} "")
            set(sizes_${key} "")
        endif()
        list(APPEND writes_${key} ${bytes})
        list(APPEND sizes_${key} ${size})
    endforeach()
    set(stdout "")
    foreach(key IN LISTS keys)
        list(JOIN writes_${key} "" all)
        if(all STREQUAL received)
            set(stdout ${key})
        endif()
    endforeach()
    if(NOT stdout)
        message("${fail} the program's process did not write what it received to one file"
            " or pipe, in whole writes that strace saw")
        set(failed TRUE)
    elseif(NOT writes_${stdout} STREQUAL wanted)
        list(JOIN sizes_${stdout} ", " sizes)
        message("${fail} the lines were written in writes of ${sizes} bytes,"
            " not one for each: ${wanted_sizes}")
        set(failed TRUE)
    else()
        message("ok: standard output a ${reader}: each line in a write of its own")
    endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(failed)
    message(FATAL_ERROR "The .exe under wine does not write each line to standard output in a"
        " write of its own (above)")
endif()
