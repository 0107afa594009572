# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The documents say what the program writes, and name files by the version,
# as the program and project() do:
#
#   cmake -DSOURCE=<source folder> -DVERSION=<project's version>
#         -DRENDERERS=<renderer>|... -P documents.cmake
#
# - README.md, windows/README.txt and bitwise.1 each show the lines of
#   tests/expected.txt, all of them, one after another, each a whole line of
#   its own (less its indent, and in the man page with roff's \- read as -);
# - in them, any other line that begins as a copy of one of those
#   ("Line <n> -") is that line, whole;
# - the window title that the documents give, wherever they name it (the
#   window "<title>", ESC ] 0 ; <title> BEL, ]0;<title>), is that of
#   tests/title.txt, which the tests in a terminal expect; README.md,
#   windows/README.txt and bitwise.1 each name it;
# - wherever a document lists the man page's renderers, it lists
#   RENDERERS, in their order;
# - each command block installs what CMakePresets.json says that what it
#   runs needs (below), and .ci/run what every preset needs;
# - no document writes the version out (CHANGELOG.md, which records each
#   release, aside): a file name says <version>, or the build writes it in.
#
# Each line that drifts fails the test, with its document and line number.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/modules/facts.cmake)
foreach(variable IN ITEMS SOURCE VERSION RENDERERS)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "usage: cmake -DSOURCE=<source folder> -DVERSION=<version>"
            " -DRENDERERS=<renderer>|... -P documents.cmake")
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

bitwise_read_facts(${SOURCE} ${VERSION})
set(lines ${BITWISE_FACT_LINE_COUNT})

foreach(document IN ITEMS README.md windows/README.txt bitwise.1)
    read_lines(${SOURCE}/${document} line)
    set(run 0) # how many of the lines, in order, end at this line
    set(found OFF)
    foreach(n RANGE 1 ${line})
        string(REGEX REPLACE "^[ \t]+" "" text "${line_${n}}")
        if(document STREQUAL "bitwise.1")
            string(REPLACE "\\-" "-" text "${text}")
        endif()
        math(EXPR next "${run} + 1")
        if(text STREQUAL "${BITWISE_FACT_LINE_${next}}")
            set(run ${next})
            if(run EQUAL lines)
                set(found ON)
                set(run 0)
            endif()
        elseif(text STREQUAL "${BITWISE_FACT_LINE_1}")
            set(run 1)
        else()
            set(run 0)
        endif()
        if(text MATCHES "^Line ([0-9]+) -")
            set(number ${CMAKE_MATCH_1})
            if(number GREATER lines OR number LESS 1)
                fail("${document}:${n}: \"${text}\" names a line the program does not write"
                    " (tests/expected.txt)")
            elseif(NOT text STREQUAL "${BITWISE_FACT_LINE_${number}}")
                fail("${document}:${n}: \"${text}\" is not line ${number} as the program writes it,"
                    " \"${BITWISE_FACT_LINE_${number}}\" (tests/expected.txt)")
            endif()
        endif()
    endforeach()
    if(NOT found)
        fail("${document}: does not show the ${lines} lines of tests/expected.txt, one after another")
    endif()
endforeach()

# The title, as tests/title.txt gives it.
set(wanted_title "${BITWISE_FACT_TITLE}")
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
        if(title STREQUAL wanted_title)
            set(named_${document} ON PARENT_SCOPE)
        else()
            fail("${document}:${line}: names the window \"${title}\", not \"${wanted_title}\","
                " the title that the program sets (tests/title.txt)")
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
        fail("${document}: does not name the window's title, \"${wanted_title}\" (tests/title.txt)")
    endif()
endforeach()

# The man page's renderers, wherever a document lists them ("renderer
# (<one>, <another> or <the last>)"): those the test knows, in its order.
string(REPLACE "|" ";" renderers "${RENDERERS}")
list(POP_BACK renderers last)
list(JOIN renderers ", " renderers)
set(renderers "${renderers} or ${last}")
foreach(document IN LISTS documents)
    file(READ ${SOURCE}/${document} text)
    string(REGEX REPLACE "[ \t\n]+" " " text "${text}")
    string(REGEX MATCHALL "renderer \\([^)]*\\)" listed "${text}")
    foreach(phrase IN LISTS listed)
        if(NOT phrase STREQUAL "renderer (${renderers})")
            fail("${document}: lists the man page's renderers as \"${phrase}\", not as"
                " \"renderer (${renderers})\", those that tests/man-page.sh --renderers names")
        endif()
    endforeach()
endforeach()

# What each command block installs: at least what CMakePresets.json says
# (its vendor "bitwise" of each configure preset: "build", "test", and
# "with", the presets whose packages it needs too) that what the block runs
# needs: git for a clone; a preset's "build" for each --preset it names,
# and its "test" too where the block runs its workflow or ctest; the
# release's, the hidden preset release, for cmake -P cmake/release.cmake
# (its build's alone for a second make, -DSECOND_MAKE=ON, which runs no tests);
# and the i386 architecture added for a package of it.
file(READ ${SOURCE}/CMakePresets.json presets)
string(JSON preset_count LENGTH "${presets}" configurePresets)
math(EXPR last_preset "${preset_count} - 1")
foreach(at RANGE ${last_preset})
    string(JSON preset GET "${presets}" configurePresets ${at})
    string(JSON preset_name GET "${preset}" name)
    foreach(part IN ITEMS with build test)
        set(preset_${preset_name}_${part} "")
        string(JSON count ERROR_VARIABLE none LENGTH "${preset}" vendor bitwise ${part})
        if(none)
            continue()
        endif()
        math(EXPR last "${count} - 1")
        foreach(item RANGE ${last})
            string(JSON package GET "${preset}" vendor bitwise ${part} ${item})
            list(APPEND preset_${preset_name}_${part} ${package})
        endforeach()
    endforeach()
    list(APPEND preset_names ${preset_name})
endforeach()
# needs_of(<variable> <preset> <parts>): the packages of those parts of the
# preset, and of the presets it is with.
function(needs_of variable preset parts)
    if(NOT preset IN_LIST preset_names)
        set(${variable} "no such preset: ${preset}" PARENT_SCOPE)
        return()
    endif()
    set(needs "")
    foreach(part IN LISTS parts)
        list(APPEND needs ${preset_${preset}_${part}})
    endforeach()
    foreach(with IN LISTS preset_${preset}_with)
        needs_of(more ${with} "${parts}")
        list(APPEND needs ${more})
    endforeach()
    set(${variable} ${needs} PARENT_SCOPE)
endfunction()
foreach(document IN ITEMS README.md HACKING.md RELEASING.md PACKAGING.md)
    read_lines(${SOURCE}/${document} line)
    set(block 0)
    set(in "")
    foreach(n RANGE 1 ${line})
        set(text "${line_${n}}")
        if(in STREQUAL "")
            if(text STREQUAL "```sh")
                set(in sh)
                set(block_text "")
                set(block_line ${n})
                math(EXPR block "${block} + 1")
            elseif(text MATCHES "^```")
                set(in other)
            endif()
            continue()
        endif()
        if(NOT text STREQUAL "```")
            if(in STREQUAL "sh")
                string(APPEND block_text "${text}\n")
            endif()
            continue()
        endif()
        set(was "${in}")
        set(in "")
        if(NOT was STREQUAL "sh")
            continue()
        endif()
        # The block, whole: what it installs, and what it runs.
        string(REGEX MATCHALL "apt-get install -y [^\n]*" lines "${block_text}")
        set(installed "")
        foreach(install IN LISTS lines)
            string(REGEX REPLACE "^apt-get install -y " "" install "${install}")
            string(REGEX MATCHALL "[^ ]+" words "${install}")
            list(APPEND installed ${words})
        endforeach()
        set(needs "")
        set(runs "")
        if(block_text MATCHES "git clone ")
            list(APPEND needs git)
        endif()
        set(tested OFF)
        if(block_text MATCHES "(^|[ \n])ctest ")
            set(tested ON)
        endif()
        string(REGEX MATCHALL "(--workflow )?--preset [a-z0-9-]+" named "${block_text}")
        if(block_text MATCHES "-DSECOND_MAKE=ON -P cmake/release\\.cmake")
            list(APPEND named "--preset release")
        elseif(block_text MATCHES "-P cmake/release\\.cmake")
            list(APPEND named "--workflow --preset release")
        endif()
        foreach(name IN LISTS named)
            set(parts build)
            if(tested OR name MATCHES "^--workflow ")
                list(APPEND parts test)
            endif()
            string(REGEX REPLACE "^.* " "" name "${name}")
            needs_of(more ${name} "${parts}")
            list(APPEND needs ${more})
        endforeach()
        list(REMOVE_DUPLICATES needs)
        set(lacks "")
        set(foreign "")
        foreach(package IN LISTS needs)
            if(NOT package IN_LIST installed)
                list(APPEND lacks "${package}")
            endif()
            if(package MATCHES ":i386$" AND NOT block_text MATCHES "dpkg --add-architecture i386")
                list(APPEND foreign "${package}")
            endif()
        endforeach()
        if(lacks)
            list(JOIN lacks " " lacks)
            fail("${document}:${block_line}: its block does not install ${lacks}, which what it"
                " runs needs (CMakePresets.json's vendor \"bitwise\")")
        endif()
        if(foreign)
            list(JOIN foreign " " foreign)
            fail("${document}:${block_line}: its block does not add the architecture i386, for"
                " ${foreign}")
        endif()
    endforeach()
endforeach()

# Every variable that a document gives with -D (-D<NAME>=... or
# -D <NAME>=...) is one that the build reads, and every preset it names is
# one of CMakePresets.json: a variable of CMake's own (CMAKE_*,
# BUILD_TESTING), or one that the build's own CMake code names (the
# project, its modules, scripts and toolchain files, and the tests'
# registration; not the tests' scripts or the table of mutations, which
# name wrong ones on purpose). A name that begins with _ is the compiler's
# (-D_FORTIFY_SOURCE).
file(GLOB_RECURSE code_files ${SOURCE}/cmake/*.cmake ${SOURCE}/tests/register/*.cmake)
list(APPEND code_files ${SOURCE}/CMakeLists.txt ${SOURCE}/tests/CMakeLists.txt
    ${SOURCE}/tests/register.cmake ${SOURCE}/CMakePresets.json)
set(code "")
foreach(file IN LISTS code_files)
    file(READ ${file} text)
    string(APPEND code "${text}\n")
endforeach()
foreach(document IN LISTS documents)
    read_lines(${SOURCE}/${document} line)
    foreach(n RANGE 1 ${line})
        string(REGEX MATCHALL "-D ?[A-Z][A-Z0-9_]*=" given "${line_${n}}")
        foreach(name IN LISTS given)
            string(REGEX REPLACE "^-D ?([A-Z0-9_]+)=$" "\\1" name "${name}")
            if(name MATCHES "^CMAKE_" OR name STREQUAL "BUILD_TESTING")
                continue()
            endif()
            if(NOT code MATCHES "[^A-Za-z0-9_]${name}[^A-Za-z0-9_]")
                fail("${document}:${n}: gives -D${name}, which nothing of the build reads")
            endif()
        endforeach()
        string(REGEX MATCHALL "--preset [a-z0-9-]+" named "${line_${n}}")
        foreach(preset IN LISTS named)
            string(REGEX REPLACE "^--preset " "" preset "${preset}")
            if(NOT preset IN_LIST preset_names)
                fail("${document}:${n}: names the preset ${preset}, which CMakePresets.json has not")
            endif()
        endforeach()
    endforeach()
endforeach()

# CI's installs, which it makes before anything else, with no CMake yet to
# read CMakePresets.json: what every preset needs, to build and to test.
file(READ ${SOURCE}/.ci/run ci)
string(REPLACE "\\\n" " " ci "${ci}") # the lines that a \ continues, as one
string(REGEX MATCHALL "\napt-get install [^\n]*" lines "${ci}")
set(installed "")
foreach(install IN LISTS lines)
    string(REGEX MATCHALL "[^ ]+" words "${install}")
    list(FILTER words EXCLUDE REGEX "^(apt-get|install|-.*)$")
    list(APPEND installed ${words})
endforeach()
set(ci_lacks "")
foreach(preset IN LISTS preset_names)
    needs_of(needs ${preset} "build;test")
    foreach(package IN LISTS needs)
        if(NOT package IN_LIST installed)
            list(APPEND ci_lacks "${package}")
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES ci_lacks)
if(ci_lacks)
    list(JOIN ci_lacks ", " ci_lacks)
    fail(".ci/run: its apt-get install does not install ${ci_lacks}, which the presets need"
        " (CMakePresets.json's vendor \"bitwise\")")
elseif(NOT ci MATCHES "\ndpkg --add-architecture i386\n")
    fail(".ci/run: it does not add the architecture i386 before it installs")
else()
    message("ok: .ci/run installs what every preset needs")
endif()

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
message("ok: the window's title, as tests/title.txt gives it, wherever the documents name it")
message("ok: the lines of tests/expected.txt in README.md, windows/README.txt and bitwise.1,"
    " and no version written out")
