# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The documents say what the program writes, and name files by the version,
# as the program and project() do:
#
#   cmake -DSOURCE=<source folder> -DVERSION=<project's version> -P documents.cmake
#
# - README.md, windows/README.txt and bitwise.1 each show the six lines of
#   tests/expected.txt, one after another, each a whole line of its own (less
#   its indent, and in the man page with roff's \- read as -);
# - in them, any other line that begins as a copy of one of the six
#   ("Line <n> -") is that line, whole;
# - the window title that the documents give, wherever they name it (the
#   window "<title>", ESC ] 0 ; <title> BEL, ]0;<title>), is the one that
#   the tests in a terminal expect, in tests/run-case.sh; README.md,
#   windows/README.txt and bitwise.1 each name it;
# - no document writes the version out (CHANGELOG.md, which records each
#   release, aside): a file name says <version>, or the build writes it in.
#
# Each line that drifts fails the test, with its document and line number.

cmake_minimum_required(VERSION 3.25)
foreach(variable IN ITEMS SOURCE VERSION)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "usage: cmake -DSOURCE=<source folder> -DVERSION=<version>"
            " -P documents.cmake")
    endif()
endforeach()

set(failures 0)
macro(fail)
    string(CONCAT fail_text ${ARGN})
    message("FAIL: ${fail_text}")
    math(EXPR failures "${failures} + 1")
endmacro()

# The lines of FILE, in variables <prefix>_1 to <prefix>_<count>, and their
# count in <prefix>: walked with string(FIND), since a CMake list would split
# or join lines at the ; and [ ] they may hold.
function(read_lines file prefix)
    file(READ ${file} text)
    set(count 0)
    while(NOT text STREQUAL "")
        string(FIND "${text}" "\n" end)
        if(end EQUAL -1)
            set(line "${text}")
            set(text "")
        else()
            string(SUBSTRING "${text}" 0 ${end} line)
            math(EXPR end "${end} + 1")
            string(SUBSTRING "${text}" ${end} -1 text)
        endif()
        math(EXPR count "${count} + 1")
        set(${prefix}_${count} "${line}" PARENT_SCOPE)
    endwhile()
    set(${prefix} ${count} PARENT_SCOPE)
endfunction()

read_lines(${SOURCE}/tests/expected.txt expected)
if(NOT expected EQUAL 6)
    message(FATAL_ERROR "tests/expected.txt holds ${expected} lines, not the six")
endif()

foreach(document IN ITEMS README.md windows/README.txt bitwise.1)
    read_lines(${SOURCE}/${document} line)
    set(run 0) # how many of the six, in order, end at this line
    set(found OFF)
    foreach(n RANGE 1 ${line})
        string(REGEX REPLACE "^[ \t]+" "" text "${line_${n}}")
        if(document STREQUAL "bitwise.1")
            string(REPLACE "\\-" "-" text "${text}")
        endif()
        math(EXPR next "${run} + 1")
        if(text STREQUAL "${expected_${next}}")
            set(run ${next})
            if(run EQUAL 6)
                set(found ON)
                set(run 0)
            endif()
        elseif(text STREQUAL "${expected_1}")
            set(run 1)
        else()
            set(run 0)
        endif()
        if(text MATCHES "^Line ([0-9]+) -")
            set(number ${CMAKE_MATCH_1})
            if(number GREATER 6 OR number LESS 1)
                fail("${document}:${n}: \"${text}\" names a line the program does not write")
            elseif(NOT text STREQUAL "${expected_${number}}")
                fail("${document}:${n}: \"${text}\" is not line ${number} as the program writes it,"
                    " \"${expected_${number}}\" (tests/expected.txt)")
            endif()
        endif()
    endforeach()
    if(NOT found)
        fail("${document}: does not show the six lines of tests/expected.txt, one after another")
    endif()
endforeach()

# The title: the one that run-case.sh's table expects in a terminal, where
# the program sets it (expect_terminal <title>), but for the pane's own,
# "before", which the program leaves alone where it must.
file(READ ${SOURCE}/tests/run-case.sh table)
string(REPLACE ";" "\n" table "${table}")
string(REGEX MATCHALL "\n[ \t]*expect_terminal [^ \t\n]+" titles "${table}")
list(TRANSFORM titles REPLACE "^\n[ \t]*expect_terminal " "")
list(REMOVE_DUPLICATES titles)
list(REMOVE_ITEM titles before)
list(LENGTH titles count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "tests/run-case.sh expects ${count} window titles in a terminal"
        " (${titles}), not one")
endif()
set(documents README.md HACKING.md RELEASING.md PACKAGING.md windows/README.txt bitwise.1)
# Each place in <document> where <regex> matches, its first group being a
# title: that title must be the tests'. Sets named_<document> where one is.
function(check_titles document regex)
    file(READ ${SOURCE}/${document} text)
    string(REPLACE "\n" " " rest "${text}") # as long as the text: offsets hold
    set(offset 0)
    while(rest MATCHES "${regex}")
        set(title "${CMAKE_MATCH_1}")
        string(FIND "${rest}" "${CMAKE_MATCH_0}" at)
        math(EXPR at "${offset} + ${at}")
        string(SUBSTRING "${text}" 0 ${at} before)
        string(REGEX MATCHALL "\n" ends "${before}")
        list(LENGTH ends line)
        math(EXPR line "${line} + 1")
        if(title STREQUAL titles)
            set(named_${document} ON PARENT_SCOPE)
        else()
            fail("${document}:${line}: names the window \"${title}\", not \"${titles}\","
                " the title that the tests in a terminal expect (tests/run-case.sh)")
        endif()
        string(LENGTH "${CMAKE_MATCH_0}" length)
        math(EXPR offset "${at} + ${length}")
        string(SUBSTRING "${text}" ${offset} -1 rest)
        string(REPLACE "\n" " " rest "${rest}")
    endwhile()
    set(failures ${failures} PARENT_SCOPE)
endfunction()
foreach(document IN LISTS documents)
    check_titles(${document} [[window "([^"]*)"]])       # README.md, windows/README.txt
    check_titles(${document} [[window \.Dq ([^ ]+)]])    # bitwise.1
    check_titles(${document} [[ESC \] 0 ; ([^ ]+) BEL]])
    check_titles(${document} [[\]0;([^ ]+)]])
endforeach()
foreach(document IN ITEMS README.md windows/README.txt bitwise.1)
    if(NOT named_${document})
        fail("${document}: does not name the window's title, \"${titles}\", as the tests expect it")
    endif()
endforeach()

string(REPLACE "." "\\." version "${VERSION}")
foreach(document IN LISTS documents)
    read_lines(${SOURCE}/${document} line)
    foreach(n RANGE 1 ${line})
        if(line_${n} MATCHES "(^|[^0-9.])${version}([^0-9]|\\.[^0-9]|\\.?$)")
            fail("${document}:${n}: writes out the version, ${VERSION}, which project() in"
                " CMakeLists.txt sets: say <version>")
        endif()
    endforeach()
endforeach()

if(failures GREATER 0)
    message(FATAL_ERROR "The documents drift from the program and project(), at ${failures}"
        " places (above).")
endif()
message("ok: the window's title, ${titles}, wherever the documents name it, as the tests"
    " expect it")
message("ok: the six lines in README.md, windows/README.txt and bitwise.1, and no version"
    " written out")
