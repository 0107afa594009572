# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Whether two releases are the same: the same files, each but BUILDINFO of
# the same bytes, SECOND's files as FIRST's SHA256SUMS gives them, and
# BUILDINFO the same up to its Environment, which says where it was made.
#
#   cmake -DFIRST=<release folder> -DSECOND=<release folder> -P compare-releases.cmake

cmake_minimum_required(VERSION 3.25)
if(NOT IS_DIRECTORY "${FIRST}" OR NOT IS_DIRECTORY "${SECOND}")
    message(FATAL_ERROR "usage: cmake -DFIRST=<release folder> -DSECOND=<release folder>"
        " -P compare-releases.cmake")
endif()
file(REAL_PATH ${FIRST} FIRST)
file(REAL_PATH ${SECOND} SECOND)
file(GLOB first RELATIVE ${FIRST} ${FIRST}/*)
file(GLOB second RELATIVE ${SECOND} ${SECOND}/*)
if(NOT first OR NOT "SHA256SUMS" IN_LIST first OR NOT "BUILDINFO" IN_LIST first)
    message(FATAL_ERROR "${FIRST} holds no release: ${first}")
endif()
set(failures "")
if(NOT first STREQUAL second)
    string(APPEND failures "\n  ${SECOND} holds ${second}, not ${first}")
endif()
foreach(file IN LISTS first)
    if(file STREQUAL "BUILDINFO" OR NOT EXISTS ${SECOND}/${file})
        continue()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${FIRST}/${file} ${SECOND}/${file}
        RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
        string(APPEND failures "\n  ${file} differs")
    endif()
endforeach()
find_program(SHA256SUM sha256sum REQUIRED NO_CACHE)
execute_process(COMMAND ${SHA256SUM} -c ${FIRST}/SHA256SUMS WORKING_DIRECTORY ${SECOND}
    RESULT_VARIABLE summed OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT summed EQUAL 0)
    string(APPEND failures "\n  sha256sum -c ${FIRST}/SHA256SUMS in ${SECOND}: ${said}")
endif()
foreach(release IN ITEMS FIRST SECOND)
    file(READ ${${release}}/BUILDINFO buildinfo)
    string(FIND "${buildinfo}" "\nEnvironment:" at)
    string(SUBSTRING "${buildinfo}" 0 ${at} ${release}_buildinfo)
endforeach()
if(NOT FIRST_buildinfo STREQUAL SECOND_buildinfo)
    string(APPEND failures "\n  BUILDINFO differs before its Environment")
endif()
if(failures)
    message(FATAL_ERROR "${SECOND} is not the release in ${FIRST}:${failures}")
endif()
message("${SECOND} is the release in ${FIRST}: ${first} (BUILDINFO but for its environment)")
