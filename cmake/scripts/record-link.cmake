# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The link's own record of what it took. Run as the target's linker
# launcher, this runs the link command given after -- and keeps what the
# linker writes to its standard output, which --trace given twice makes a
# line for each object and each archive member that it took:
#
#   cmake -DRECORD=<file> -P record-link.cmake -- <link command>...
#
# RECORD gets, first, the folder that the link ran in (a line of its own,
# "linked in <folder>", against which the relative paths count), then the
# linker's lines as it wrote them. What the link writes to standard error
# goes on to the build's, and a link that fails fails this.
#
# Run with a folder instead, it checks a relink against a record, as the
# relink command that the notices print does last:
#
#   cmake -DRECORD=<record> -DFOLDER=<folder> -P record-link.cmake
#
# Every file in FOLDER (the pieces given to the relink, in place of the
# system's) must be one that the link took, as an object or as an archive
# one of whose members it took; it fails, naming each that it did not, and
# where FOLDER is missing or holds no file, or RECORD is missing.
#
# (cmake/modules/link-record.cmake reads a record.)

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../modules/link-record.cmake)

if(DEFINED FOLDER)
    if(NOT RECORD)
        message(FATAL_ERROR "usage: cmake -DRECORD=<record> -DFOLDER=<folder> -P record-link.cmake")
    endif()
    cmake_path(ABSOLUTE_PATH FOLDER NORMALIZE)
    string(REGEX REPLACE "(.)/$" "\\1" FOLDER "${FOLDER}")
    if(NOT IS_DIRECTORY "${FOLDER}")
        message(FATAL_ERROR "The relink was given the folder ${FOLDER}, which is not there: it linked"
            " the system's pieces, not yours.")
    endif()
    file(GLOB pieces LIST_DIRECTORIES FALSE "${FOLDER}/*")
    if(NOT pieces)
        message(FATAL_ERROR "The relink was given the folder ${FOLDER}, which holds no piece: it linked"
            " the system's pieces, not yours.")
    endif()
    if(NOT EXISTS "${RECORD}")
        message(FATAL_ERROR "The relink kept no record, ${RECORD}, of what it took: whether it took"
            " the pieces in ${FOLDER} is unknown.")
    endif()
    bitwise_link_record(lines "${RECORD}")
    set(taken "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "\\([^()]+\\)$" "" file "${line}")
        list(APPEND taken "${file}")
    endforeach()
    set(untaken "")
    set(names "")
    foreach(piece IN LISTS pieces)
        get_filename_component(name "${piece}" NAME)
        if("${piece}" IN_LIST taken)
            list(APPEND names "${name}")
        else()
            list(APPEND untaken "${piece}")
        endif()
    endforeach()
    if(untaken)
        list(JOIN untaken "\n  " untaken)
        message(FATAL_ERROR "The relink did not take these pieces of ${FOLDER}, so the program is not"
            " linked with them (its record: ${RECORD}):\n  ${untaken}\nA piece must have the name of"
            " the one it replaces, such as libc.a or crt1.o, and the folder must hold nothing else.")
    endif()
    list(JOIN names ", " names)
    message(STATUS "The relink took every piece of ${FOLDER}: ${names}")
    return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../modules/script-command.cmake)
bitwise_script_command(command)
if(NOT RECORD OR NOT command)
    message(FATAL_ERROR "usage: cmake -DRECORD=<file> -P record-link.cmake -- <link command>...")
endif()

execute_process(COMMAND ${command} OUTPUT_VARIABLE taken RESULT_VARIABLE result)
file(WRITE ${RECORD} "linked in ${CMAKE_CURRENT_BINARY_DIR}\n${taken}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The link failed (${result}); what it took until then is in ${RECORD}.")
endif()
