# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# A .tar.gz whose bytes depend on its files' contents, names and execute
# bits alone: not on the folder, the clock, the umask, the builder's user,
# or the files' times and other mode bits.
#
#   include(cmake/modules/reproducible-tar.cmake)
#   bitwise_find_tar(<variable>)
#       <variable>: a tar that can, else empty, and <variable>_LACKS says why
#   bitwise_tar_gz(<tar> <folder> <top> <time> <output>)
#       packs <folder>/<top> into <output> with the options that
#       reproducible-tar.txt lists, every entry dated <time>, compressed by
#       gzip -n, which records no name or time.
#   bitwise_tar(<tar> <folder> <top> <time> <output>)
#       the same, not compressed: for files that are compressed already.
# Only GNU tar 1.28 and newer have the options for that (gtar on the BSDs
# and macOS); gzip must be on PATH. A symbolic link is packed as the link.

set(BITWISE_REPRODUCIBLE_TAR ${CMAKE_CURRENT_LIST_FILE})
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/reproducible-tar.txt BITWISE_TAR_OPTIONS REGEX "^--")
# tar and gzip run without the options that the caller's environment gives.
include(${CMAKE_CURRENT_LIST_DIR}/environment.cmake)
find_program(BITWISE_TAR NAMES gtar tar)
find_program(BITWISE_GZIP gzip)

function(bitwise_find_tar variable)
    set(lacks "")
    if(NOT BITWISE_GZIP)
        set(lacks "there is no gzip")
    elseif(NOT BITWISE_TAR)
        set(lacks "there is no tar")
    else()
        list(TRANSFORM BITWISE_TAR_OPTIONS REPLACE "@TIME@" "0" OUTPUT_VARIABLE options)
        execute_process(COMMAND ${BITWISE_WITHOUT_ENVIRONMENT}
                ${BITWISE_TAR} --create --file=- ${options} ${BITWISE_REPRODUCIBLE_TAR}
            OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            string(REGEX REPLACE "\n.*" "" err "${err}")
            set(lacks "${BITWISE_TAR} lacks GNU tar's --sort, --owner, --numeric-owner, --mtime or --mode (${err})")
        endif()
    endif()
    if(lacks)
        set(${variable} "" PARENT_SCOPE)
    else()
        set(${variable} ${BITWISE_TAR} PARENT_SCOPE)
    endif()
    set(${variable}_LACKS "${lacks}" PARENT_SCOPE)
endfunction()

function(bitwise_tar tar folder top time output)
    list(TRANSFORM BITWISE_TAR_OPTIONS REPLACE "@TIME@" "${time}" OUTPUT_VARIABLE options)
    execute_process(
        COMMAND ${BITWISE_WITHOUT_ENVIRONMENT} LC_ALL=C
            ${tar} --create --file=${output} ${options} --directory=${folder} ${top}
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        file(REMOVE ${output})
        message(FATAL_ERROR "Could not pack ${folder}/${top} into ${output}: tar returned ${result}")
    endif()
endfunction()

function(bitwise_tar_gz tar folder top time output)
    if(NOT BITWISE_GZIP)
        message(FATAL_ERROR "No gzip on PATH, to compress ${output}")
    endif()
    bitwise_tar(${tar} ${folder} ${top} ${time} ${output}.tar)
    execute_process(COMMAND ${BITWISE_WITHOUT_ENVIRONMENT} ${BITWISE_GZIP} -n -9 -c ${output}.tar
        OUTPUT_FILE ${output} RESULT_VARIABLE result)
    file(REMOVE ${output}.tar)
    if(NOT result EQUAL 0)
        file(REMOVE ${output})
        message(FATAL_ERROR "Could not compress ${output}: gzip returned ${result}")
    endif()
endfunction()
