# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# What the program shows, each written in one place, and what follows from
# it: the window's title, in tests/title.txt; the lines it writes, in
# tests/expected.txt; its version, in project(). main.cpp keeps its own
# literals, so that the tests compare the program with these, not with
# itself.
#
#   bitwise_read_facts(<source folder> <version>)
#
# sets, in the caller's scope:
#
#   BITWISE_FACT_TITLE          the window's title
#   BITWISE_FACT_VERSION        the version
#   BITWISE_FACT_LINE_COUNT     how many lines the program writes
#   BITWISE_FACT_LINE_<n>       line <n> (from 1), without its line end
#   BITWISE_REPORT_POSIX        the lines as a POSIX program writes them
#
# (The table of mutations reads the same files itself: tests/mutate.py.)

function(bitwise_read_facts source version)
    set(facts ${source}/tests/expected.txt ${source}/tests/title.txt)
    foreach(file IN LISTS facts)
        if(NOT EXISTS ${file})
            message(FATAL_ERROR "${file} is not there: it holds one of what the program shows")
        endif()
    endforeach()
    file(READ ${source}/tests/title.txt title)
    string(REGEX REPLACE "\n$" "" title "${title}")
    if(title STREQUAL "" OR title MATCHES "[\n\r\t]")
        message(FATAL_ERROR "${source}/tests/title.txt holds not one line of title: \"${title}\"")
    endif()
    file(READ ${source}/tests/expected.txt report)
    if(NOT report MATCHES "\n$" OR report MATCHES "\r")
        message(FATAL_ERROR "${source}/tests/expected.txt: its lines end with a line feed alone,"
            " the last one too")
    endif()
    # Walked with string(FIND): a CMake list would split or join the lines
    # at a ; or [ ] that they may hold.
    set(rest "${report}")
    set(count 0)
    while(NOT rest STREQUAL "")
        string(FIND "${rest}" "\n" end)
        string(SUBSTRING "${rest}" 0 ${end} line)
        math(EXPR end "${end} + 1")
        string(SUBSTRING "${rest}" ${end} -1 rest)
        math(EXPR count "${count} + 1")
        set(BITWISE_FACT_LINE_${count} "${line}" PARENT_SCOPE)
    endwhile()
    set(BITWISE_FACT_TITLE "${title}" PARENT_SCOPE)
    set(BITWISE_FACT_VERSION "${version}" PARENT_SCOPE)
    set(BITWISE_FACT_LINE_COUNT ${count} PARENT_SCOPE)
    set(BITWISE_REPORT_POSIX "${report}" PARENT_SCOPE)
endfunction()

