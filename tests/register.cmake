# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# What every file in register/ may use, and nothing else: how a test is
# registered (the tools it runs, found once; the one runner,
# check.py, that every test goes through; the skip, or, strict,
# the failure, of a test whose tool is missing), and what more than one of
# them runs: the cases' runner, the lines the program
# writes, and a wine prefix. Each file in register/ is included in a scope of
# its own, so that what one sets no other sees; what this file works with is
# in blocks of their own, which hand out only what the concerns share.

# Every program the tests run is found this way, once, and kept in the
# cache: on PATH, then in the system's folders, as find_program looks.
# -D<VARIABLE>=<path> names another, and -D<VARIABLE>= (empty) none.
function(find_tool variable program)
    find_program(${variable} ${program} ${ARGN} DOC "${program}, which the tests run")
endfunction()

find_tool(SH sh REQUIRED)

# The one Python 3 of the build, BITWISE_PYTHON, which configure has chosen
# and named (cmake/modules/python.cmake); bitwise_python_lacks(<variable>
# <module>...) names the packages of the modules it cannot import, for a
# check that skips without them. The runners, check.py and mutate.py, need
# the standard library alone, that of Python 3.11 or later (tomllib), as
# do the cases' runner, cases.py, and the pane's, pane.py.
include(${PROJECT_SOURCE_DIR}/cmake/modules/python.cmake)
set(BITWISE_CHECK_PYTHON ${BITWISE_PYTHON})
bitwise_python_lacks(lacks tomllib)
if(NOT BITWISE_CHECK_PYTHON OR lacks)
    message(FATAL_ERROR "The tests' runners, tests/check.py and tests/mutate.py, need Python 3.11"
        " or later (install python3), or configure with -DBUILD_TESTING=OFF.")
endif()
# Without site (-S): the runner and the cases need the standard library
# alone, and whatever a Python's site-packages would import at each start
# (a .pth file's module) costs every test that much.
set(BITWISE_CHECK ${BITWISE_CHECK_PYTHON} -S ${BITWISE_TESTS_SOURCE_DIR}/check.py)

# bitwise_check(<name> STATUS <exit status> [LINES <line>...] [MATCHES <regex>...]
#               [WITHIN <seconds>] [TMPDIR <folder>] [HOME <folder>] [HELD <fifo>]
#               [STDOUT <line>...] [STDERR <line>... | EMPTY_STDERR]
#               [DETACHED] [LABELS <label>...] [ENVIRONMENT <VAR=value>...]
#               COMMAND <command>...)
# registers the test <name>: check.py runs the command and
# fails unless it ends with that status, its output holds each line whole
# and matches each regex, its standard output and its standard error each
# hold their own lines (and with EMPTY_STDERR, nothing comes on standard
# error), it ends within the bound (default 120 s, and CTest's timeout a
# minute past it), it leaves nothing in TMPDIR or HOME and nothing holding
# HELD, and, unless DETACHED, no process of its own running.
function(bitwise_check name)
    cmake_parse_arguments(PARSE_ARGV 1 check "DETACHED;EMPTY_STDERR" "STATUS;WITHIN;TMPDIR;HOME;HELD"
        "LINES;MATCHES;STDOUT;STDERR;LABELS;ENVIRONMENT;COMMAND")
    if(NOT DEFINED check_STATUS OR NOT check_COMMAND OR check_UNPARSED_ARGUMENTS
            OR (check_EMPTY_STDERR AND check_STDERR))
        message(FATAL_ERROR "bitwise_check(${name}): STATUS and COMMAND, and nothing else but"
            " LINES, MATCHES, STDOUT, STDERR or EMPTY_STDERR, WITHIN, TMPDIR, HOME, HELD, DETACHED,"
            " LABELS and ENVIRONMENT: ${check_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT check_WITHIN)
        set(check_WITHIN 120)
    endif()
    # Each value in one argument, --line=<line>, so that one that starts
    # with - is no option of the runner's, and a ; in one kept as it is.
    set(options "")
    foreach(option IN ITEMS TMPDIR HOME HELD)
        if(check_${option})
            string(TOLOWER ${option} flag)
            list(APPEND options --${flag}=${check_${option}})
        endif()
    endforeach()
    foreach(option IN ITEMS DETACHED EMPTY_STDERR)
        if(check_${option})
            string(TOLOWER ${option} flag)
            string(REPLACE "_" "-" flag ${flag})
            list(APPEND options --${flag})
        endif()
    endforeach()
    foreach(option IN ITEMS LINES MATCHES STDOUT STDERR)
        set(flag ${option})
        if(option STREQUAL "LINES")
            set(flag line)
        endif()
        string(TOLOWER ${flag} flag)
        foreach(value IN LISTS check_${option})
            string(REPLACE ";" "\\;" value "${value}")
            list(APPEND options "--${flag}=${value}")
        endforeach()
    endforeach()
    add_test(NAME ${name}
        COMMAND ${BITWISE_CHECK} --status=${check_STATUS} --within=${check_WITHIN} ${options}
            -- ${check_COMMAND})
    math(EXPR timeout "${check_WITHIN} + 60")
    set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout})
    # A test that starts a script through the shell that configure found
    # carries the label shell: CI runs those again under each other shell.
    if(SH IN_LIST check_COMMAND)
        list(APPEND check_LABELS shell)
    endif()
    if(check_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${check_LABELS}")
    endif()
    if(check_ENVIRONMENT)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${check_ENVIRONMENT}")
    endif()
endfunction()

# What the tests need beyond a POSIX shell is found where they are
# registered. A test whose tool is missing is registered as its skip (exit
# status 77, with one line saying why; ctest -V shows it), or, under
# BITWISE_STRICT, as its failure; configure says which, up front, in one
# line for the tests named. A skip is no check, so it needs no runner.
# add_missing_tool_test(<reason> <what> [LABELS <label>...] [TESTS] <name>...)
function(add_missing_tool_test reason what)
    cmake_parse_arguments(PARSE_ARGV 2 skip "" "" "LABELS;TESTS")
    if(BITWISE_STRICT)
        set(missing "will fail (BITWISE_STRICT)")
    else()
        set(missing "will skip")
    endif()
    message(STATUS "bitwise tests: ${reason}, so ${what} ${missing}")
    foreach(name IN LISTS skip_TESTS skip_UNPARSED_ARGUMENTS)
        if(BITWISE_STRICT)
            add_test(NAME ${name} COMMAND ${SH} -c
                "echo 'FAIL: ${reason} (strict: a missing tool fails the case)'; exit 1")
        else()
            add_test(NAME ${name} COMMAND ${SH} -c "echo 'SKIP: ${reason}'; exit 77")
        endif()
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 LABELS "${skip_LABELS}")
    endforeach()
endfunction()

# bitwise_condition(<condition> <if() arguments>...): whether this build
# has <condition>, something that a row of the table of mutations may NEED
# (tests/mutations.toml), as the build has no test of that row's where it
# lacks it: ON where if(<arguments>) holds, and OFF otherwise, as
# has_<condition> in the caller too. Each is decided once, by the concern
# that registers those tests, from what decides whether they are
# registered. Once every concern has decided its own,
# bitwise_write_conditions() writes them to BITWISE_CONDITIONS, a line
# each, "<condition> ON" or "<condition> OFF", which harness-mutation-rows
# reads.
set(BITWISE_CONDITIONS ${CMAKE_CURRENT_BINARY_DIR}/conditions.txt)
function(bitwise_condition condition)
    get_property(lines GLOBAL PROPERTY BITWISE_CONDITIONS)
    list(FILTER lines INCLUDE REGEX "^${condition} ")
    if(lines OR NOT condition MATCHES "^[a-z0-9-]+$")
        message(FATAL_ERROR "bitwise_condition(${condition}): a name of lower-case letters, digits"
            " and -, decided once: ${lines}")
    endif()
    if(${ARGN})
        set(value ON)
    else()
        set(value OFF)
    endif()
    set(has_${condition} ${value} PARENT_SCOPE)
    set_property(GLOBAL APPEND PROPERTY BITWISE_CONDITIONS "${condition} ${value}")
endfunction()
# In their names' order, which is the same whatever order the concerns are
# registered in.
function(bitwise_write_conditions)
    get_property(lines GLOBAL PROPERTY BITWISE_CONDITIONS)
    list(SORT lines)
    list(JOIN lines "\n" text)
    file(CONFIGURE OUTPUT ${BITWISE_CONDITIONS} CONTENT "${text}\n" @ONLY)
endfunction()

# The cases, tests/cases.toml, which holds how each case starts the program
# and what it must then see, and the matrix of the program's rules, for
# this target (posix or windows); tests/cases.py runs one:
#   BITWISE_CASE_TARGET        posix or windows
#   BITWISE_CASES              the target's cases
#   BITWISE_CASE_NEEDS         what each needs beyond Python (tmux, strace,
#                              /dev/full, localedef), as <case>:<need>,
#                              which bitwise_case_needs() reads
#   BITWISE_TERMINAL_CASES     those that run in a terminal: that need tmux
#   BITWISE_EXPECTED           the lines the program writes, each ended with
#                              a line feed: tests/expected.txt, read where it
#                              is (each case wants them as its target writes
#                              them: Windows' C runtime ends each line with
#                              carriage return and line feed), with the
#                              window's title beside it, tests/title.txt
#   BITWISE_RUN_CASE           the cases' runner, to which a case's
#                              arguments follow: [--limit=<seconds>] <target>
#                              <case> <expected> [<emulator>...] <program>
#   BITWISE_CASE_LIMIT         the seconds after which a case kills a
#                              program still running, and fails, cleaning up
#                              after itself well before the runner's bound,
#                              BITWISE_CASE_WITHIN, would kill the case
#                              without its clean-up
set(BITWISE_EXPECTED ${CMAKE_CURRENT_SOURCE_DIR}/expected.txt)
if(WIN32)
    set(BITWISE_CASE_TARGET windows)
else()
    set(BITWISE_CASE_TARGET posix)
endif()
set(BITWISE_CASES_PY ${BITWISE_CHECK_PYTHON} -S ${CMAKE_CURRENT_SOURCE_DIR}/cases.py)
block(SCOPE_FOR VARIABLES PROPAGATE BITWISE_CASES BITWISE_CASE_NEEDS BITWISE_TERMINAL_CASES)
execute_process(COMMAND ${BITWISE_CASES_PY} --list ${BITWISE_CASE_TARGET}
    OUTPUT_VARIABLE listed RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT listed)
    message(FATAL_ERROR "cases.py --list ${BITWISE_CASE_TARGET} gave no cases: ${result}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/cases.py
    ${CMAKE_CURRENT_SOURCE_DIR}/cases.toml)
string(REGEX MATCHALL "[^\n]+" listed "${listed}")
set(BITWISE_CASES "")
set(BITWISE_CASE_NEEDS "")
set(BITWISE_TERMINAL_CASES "")
foreach(entry IN LISTS listed)
    string(REPLACE " " ";" needs "${entry}")
    list(POP_FRONT needs case)
    list(APPEND BITWISE_CASES ${case})
    foreach(need IN LISTS needs)
        list(APPEND BITWISE_CASE_NEEDS ${case}:${need})
    endforeach()
    if("tmux" IN_LIST needs)
        list(APPEND BITWISE_TERMINAL_CASES ${case})
    endif()
endforeach()
endblock()
# bitwise_case_needs(<variable> <case>): what the case needs beyond Python.
# (With list(FILTER), not a loop of if()s: the matrix has some hundreds of cases.)
function(bitwise_case_needs variable case)
    set(needs ${BITWISE_CASE_NEEDS})
    list(FILTER needs INCLUDE REGEX "^${case}:")
    list(TRANSFORM needs REPLACE "^[^:]*:" "")
    set(${variable} ${needs} PARENT_SCOPE)
endfunction()
find_tool(TMUX tmux)
find_tool(STRACE strace)
find_tool(LOCALEDEF localedef)
set(BITWISE_RUN_CASE ${BITWISE_CASES_PY} --tmux=${TMUX} --strace=${STRACE} --localedef=${LOCALEDEF})
set(BITWISE_CASE_LIMIT 60)
math(EXPR BITWISE_CASE_WITHIN "${BITWISE_CASE_LIMIT} * 2")

# bitwise_wine_prefix(<name> FOLDER <folder> WINE <wine> WINESERVER <wineserver>
#                     [ARCH <win32 | win64>] [VERSION <version> <number>]
#                     LABELS <label>...)
# registers <name>-prefix, which sets up a wine prefix afresh in <folder>
# (one left there from an earlier run could be of another kind), and
# <name>-stop, which stops its wineserver at the end and removes the
# prefix, a gigabyte and more that nothing reads once its tests are done:
# the fixture <name>'s set-up and clean-up. Its tests take ${<name>_options} (the environment and
# DETACHED) and FIXTURES_REQUIRED <name>. The prefix is of 32-bit Windows
# (ARCH win32, the default) or of 64-bit Windows (win64), where a 32-bit
# program runs as 64-bit Windows runs one (WoW64); with VERSION, wine says
# it is that version of Windows, as winecfg names it (win7, win10), whose
# number (6.1, 10.0) cmd's ver then shows. <wine> sets it up, and the set-up
# fails unless the prefix is what it was made to be: the processor its
# registry gives (x86, or AMD64 for 64-bit Windows) and, with VERSION, the
# version that ver shows. Wine's own diagnostics are kept off standard
# error, and wine leaves nothing outside <folder>: its temporary files and
# its server's socket go to a folder there, and its menu builder, which
# would add menus and file types to the user's desktop, is turned off with
# the parts it needs from the internet. The server outlives each test that
# starts it (DETACHED), until the fixture's end.
function(bitwise_wine_prefix name)
    cmake_parse_arguments(PARSE_ARGV 1 wine "" "FOLDER;WINESERVER;ARCH" "WINE;VERSION;LABELS")
    if(NOT wine_ARCH)
        set(wine_ARCH win32)
    endif()
    set(processor_win32 x86)
    set(processor_win64 AMD64)
    if(NOT DEFINED processor_${wine_ARCH})
        message(FATAL_ERROR "bitwise_wine_prefix(${name}): ARCH win32 or win64, not ${wine_ARCH}")
    endif()
    file(MAKE_DIRECTORY ${wine_FOLDER}/tmp ${wine_FOLDER}/home)
    set(options ENVIRONMENT WINEPREFIX=${wine_FOLDER}/prefix WINEARCH=${wine_ARCH} WINEDEBUG=-all
        WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d TMPDIR=${wine_FOLDER}/tmp
        HOME=${wine_FOLDER}/home DETACHED)
    set(shown "PROCESSOR_ARCHITECTURE REG_SZ ${processor_${wine_ARCH}}")
    # wineboot returns while the prefix's own processes still finish setting
    # it up; the next program started before they have can find no
    # kernel32.dll (status c0000135, seen under load on two cores). Its
    # server, $0 here, waits until they have ended.
    set(setup [[rm -rf -- "${WINEPREFIX:?}" && "$@" wineboot --init && "$0" --wait]])
    if(wine_VERSION)
        list(GET wine_VERSION 0 version)
        list(GET wine_VERSION 1 number)
        string(REPLACE "." "\\." number "${number}")
        list(APPEND shown "Microsoft Windows ${number}\\.[0-9]+")
        string(APPEND setup " && \"$@\" winecfg -v ${version} && \"$@\" cmd /c ver")
    endif()
    string(APPEND setup [[ && exec "$@" reg query]]
        [[ 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment']]
        [[ /v PROCESSOR_ARCHITECTURE]])
    bitwise_check(${name}-prefix STATUS 0 ${options} MATCHES ${shown} LABELS ${wine_LABELS}
        COMMAND ${SH} -c "${setup}" ${wine_WINESERVER} ${wine_WINE})
    # --kill fails where no server runs, which is fine; --wait returns once
    # none does, so a server that cannot be stopped fails this by its bound.
    bitwise_check(${name}-stop STATUS 0 ${options} WITHIN 60 LABELS ${wine_LABELS}
        COMMAND ${SH} -c [["$0" --kill; "$0" --wait && exec rm -rf -- "${WINEPREFIX:?}"]]
            ${wine_WINESERVER})
    set_tests_properties(${name}-prefix PROPERTIES FIXTURES_SETUP ${name})
    set_tests_properties(${name}-stop PROPERTIES FIXTURES_CLEANUP ${name})
    set(${name}_options ${options} PARENT_SCOPE)
endfunction()

# The Windows build runs its programs under wine, in the fixture wine, a
# prefix of 32-bit Windows: BITWISE_WINE holds what its tests take. The
# program's cases run again where 64-bit Windows runs the 32-bit program,
# in a prefix of 64-bit Windows for each version below: BITWISE_WOW64 names
# their fixtures, wow64-<version>. The tests of each fixture take
# ${BITWISE_WINE_<fixture>} (BITWISE_WINE_wine is BITWISE_WINE). Those
# need a 64-bit wine, wine64 (Debian keeps it in /usr/lib/wine, beside the
# 32-bit one that its wine starts), which wine runs for the programs of
# 64-bit Windows: each is set up, and runs the program, with wine, as a
# user does. Without wine64, BITWISE_WOW64_LACKS says why, and there are no
# such fixtures.
block(SCOPE_FOR VARIABLES PROPAGATE BITWISE_WINE BITWISE_WOW64 BITWISE_WOW64_LACKS)
set(BITWISE_WINE "")
set(BITWISE_WOW64 "")
set(BITWISE_WOW64_LACKS "")
if(WIN32)
    find_tool(WINESERVER wineserver REQUIRED)
    bitwise_wine_prefix(wine FOLDER ${CMAKE_CURRENT_BINARY_DIR}/wine
        WINE ${CMAKE_CROSSCOMPILING_EMULATOR} WINESERVER ${WINESERVER} LABELS windows)
    set(BITWISE_WINE ${wine_options})
    set(BITWISE_WINE_wine ${wine_options} PARENT_SCOPE)
    find_tool(WINE64 wine64 PATHS /usr/lib/wine)
    if(NOT WINE64)
        set(BITWISE_WOW64_LACKS "no 64-bit wine (wine64, on PATH or in /usr/lib/wine)")
    endif()
    bitwise_condition(wine64 WINE64)
    # Each version as winecfg names it, and the number that Windows gives.
    # Each prefix of 64-bit Windows is set up once the one before it is
    # gone, so that no more than one is on the disk at a time.
    set(versions win7 6.1 win10 10.0)
    set(before "")
    while(versions)
        list(POP_FRONT versions version number)
        set(name wow64-${version})
        list(APPEND BITWISE_WOW64 ${name})
        if(NOT BITWISE_WOW64_LACKS)
            bitwise_wine_prefix(${name} FOLDER ${CMAKE_CURRENT_BINARY_DIR}/${name} ARCH win64
                VERSION ${version} ${number} WINE ${CMAKE_CROSSCOMPILING_EMULATOR}
                WINESERVER ${WINESERVER} LABELS windows)
            # Set in the scope that includes this file, as PROPAGATE would,
            # which cannot name it before the loop has made it.
            set(BITWISE_WINE_${name} ${${name}_options} PARENT_SCOPE)
            if(before)
                set_tests_properties(${name}-prefix PROPERTIES DEPENDS ${before}-stop)
            endif()
            set(before ${name})
        endif()
    endwhile()
endif()
endblock()

# bless: the expectations that the tests compare what ships with
# (tests/accounts/), written anew from what this build made, for a reviewer
# to read in the diff: python3 <build>/bless.py, which builds, then runs
# each command that a concern gave bitwise_bless(<command>...), in order,
# stopping at the first that fails. It is a Python file and not a target,
# which the Makefile generator refuses in a folder with a # in its path. No
# test runs it.
function(bitwise_bless)
    bitwise_bless_command(command ${ARGN})
    set_property(GLOBAL APPEND_STRING PROPERTY BITWISE_BLESS "${command}")
endfunction()
# Sets <variable> to the command <word>... as a line of bless.py's list.
function(bitwise_bless_command variable)
    set(words "")
    foreach(word IN LISTS ARGN)
        string(REPLACE "\\" "\\\\" word "${word}")
        string(REPLACE "'" "\\'" word "${word}")
        list(APPEND words "'${word}'")
    endforeach()
    list(JOIN words ", " words)
    set(${variable} "    [${words}],\n" PARENT_SCOPE)
endfunction()
# Writes <build>/bless.py, once every concern has given its commands.
function(bitwise_write_bless)
    bitwise_bless_command(build ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR})
    get_property(commands GLOBAL PROPERTY BITWISE_BLESS)
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/bless.py CONTENT "\
# Written by configure (tests/register.cmake): python3 bless.py
import shlex
import subprocess
import sys

for command in [
${build}${commands}]:
    status = subprocess.run(command, stdin=subprocess.DEVNULL).returncode
    if status != 0:
        sys.exit(f'bless: {shlex.join(command)} ended with {status}')
")
endfunction()
