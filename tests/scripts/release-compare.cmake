# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Compares two releases, each a folder that cmake/release.cmake wrote, and
# fails, naming the file, unless they are the same release: the same files,
# each published one (all but BUILDINFO) byte for byte, the first one's
# SHA256SUMS passes sha256sum -c in the second, and the two BUILDINFOs are
# the same up to their Environment section (the locale and time zone the
# builds ran in, which may differ and make the same bytes). Where a file
# differs, diffoscope shows where, or without it cmp gives the first byte
# that differs.
#
#   cmake -DFIRST=<release folder> -DSECOND=<release folder> -P tests/scripts/release-compare.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT IS_DIRECTORY "${FIRST}" OR NOT IS_DIRECTORY "${SECOND}")
    message(FATAL_ERROR "usage: cmake -DFIRST=<release folder> -DSECOND=<release folder>"
        " -P release-compare.cmake (given \"${FIRST}\" and \"${SECOND}\")")
endif()
find_program(SHA256SUM sha256sum NO_CACHE REQUIRED)
find_program(DIFFOSCOPE diffoscope NO_CACHE)
find_program(CMP cmp NO_CACHE)
foreach(folder IN ITEMS FIRST SECOND) # a relative one from the current folder
    get_filename_component(${folder} "${${folder}}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
endforeach()

set(failures "")
# Adds to failures where <second> differs from <first>: diffoscope's text,
# cut to a screenful or two, or else cmp's first differing byte.
function(show_where first second)
    if(DIFFOSCOPE)
        execute_process(COMMAND ${DIFFOSCOPE} --no-progress --text - --max-text-report-size 8000
                --timeout 120 ${first} ${second}
            OUTPUT_VARIABLE shown ERROR_VARIABLE shown)
        set(by diffoscope)
    elseif(CMP)
        execute_process(COMMAND ${CMP} ${first} ${second} OUTPUT_VARIABLE shown ERROR_VARIABLE shown)
        set(by cmp)
    else()
        set(shown "neither diffoscope nor cmp is here to say where")
        set(by "")
    endif()
    string(STRIP "${shown}" shown)
    string(REPLACE "\n" "\n      " shown "${shown}")
    set(failures "${failures}\n    ${by}: ${shown}" PARENT_SCOPE)
endfunction()
file(GLOB first LIST_DIRECTORIES true RELATIVE ${FIRST} ${FIRST}/* ${FIRST}/.*)
file(GLOB second LIST_DIRECTORIES true RELATIVE ${SECOND} ${SECOND}/* ${SECOND}/.*)
foreach(file IN LISTS second)
    if(NOT file IN_LIST first)
        string(APPEND failures "\n  ${SECOND}/${file} is not in ${FIRST}")
    endif()
endforeach()
foreach(file IN LISTS first)
    if(NOT file IN_LIST second)
        string(APPEND failures "\n  ${FIRST}/${file} is not in ${SECOND}")
    elseif(NOT file STREQUAL "BUILDINFO")
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${FIRST}/${file} ${SECOND}/${file}
            RESULT_VARIABLE differs OUTPUT_QUIET ERROR_QUIET)
        if(NOT differs EQUAL 0)
            string(APPEND failures "\n  ${SECOND}/${file} differs from ${FIRST}/${file}")
            show_where(${FIRST}/${file} ${SECOND}/${file})
        endif()
    endif()
endforeach()

if(EXISTS ${FIRST}/SHA256SUMS)
    execute_process(COMMAND ${SHA256SUM} -c ${FIRST}/SHA256SUMS WORKING_DIRECTORY ${SECOND}
        OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        string(STRIP "${said}" said)
        string(REPLACE "\n" "\n    " said "${said}")
        string(APPEND failures "\n  sha256sum -c ${FIRST}/SHA256SUMS fails in ${SECOND}:\n    ${said}")
    endif()
else()
    string(APPEND failures "\n  ${FIRST} has no SHA256SUMS")
endif()

# BUILDINFO up to the line "Environment:".
function(read_buildinfo variable folder)
    set(text "")
    if(EXISTS ${folder}/BUILDINFO)
        file(READ ${folder}/BUILDINFO text)
        string(FIND "${text}" "\nEnvironment:\n" at)
        if(at EQUAL -1)
            set(text "(no Environment section) ${text}")
        else()
            string(SUBSTRING "${text}" 0 ${at} text)
        endif()
    endif()
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()
read_buildinfo(first_info ${FIRST})
read_buildinfo(second_info ${SECOND})
if(first_info STREQUAL "" OR NOT first_info STREQUAL second_info)
    # The lines of each that the other lacks.
    string(REPLACE ";" "\\;" first_lines "${first_info}")
    string(REPLACE ";" "\\;" second_lines "${second_info}")
    string(REPLACE "\n" ";" first_lines "${first_lines}")
    string(REPLACE "\n" ";" second_lines "${second_lines}")
    set(only_first ${first_lines})
    list(REMOVE_ITEM only_first ${second_lines})
    set(only_second ${second_lines})
    list(REMOVE_ITEM only_second ${first_lines})
    list(JOIN only_first "\n    " only_first)
    list(JOIN only_second "\n    " only_second)
    string(APPEND failures "\n  ${SECOND}/BUILDINFO differs from ${FIRST}/BUILDINFO before its"
        " Environment section; the first has\n    ${only_first}\n  and the second\n    ${only_second}")
endif()

if(failures)
    message(FATAL_ERROR "Not the same release:${failures}")
endif()
list(JOIN first " " first)
message(STATUS "The same release in ${FIRST} and ${SECOND}: ${first}"
    " (BUILDINFO but for its environment)")
