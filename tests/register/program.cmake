# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Every case runs the built program as a user meets it; tests/cases.toml
# holds the table of the cases, how each one starts the program and what it
# must then see, and the matrix of the program's rules, and tests/cases.py
# runs one. Each is a test of its own name, which prints "ok: <case>".
# Under wine it runs in each prefix: as <case> in the fixture wine's, of
# 32-bit Windows, and as <case>-<prefix> in each of 64-bit Windows
# (BITWISE_WOW64). case_tests() gives a case's tests, one for each of
# places, the folder or prefixes where its tests run.
if(WIN32)
    set(places wine ${BITWISE_WOW64})
else()
    set(places here)
endif()
function(case_tests variable case)
    set(tests "")
    foreach(place IN LISTS places)
        if(place STREQUAL "here" OR place STREQUAL "wine")
            list(APPEND tests ${case})
        else()
            list(APPEND tests ${case}-${place})
        endif()
    endforeach()
    set(${variable} ${tests} PARENT_SCOPE)
endfunction()

# strace, where it may trace a program: a sandbox may refuse it ptrace.
set(strace_refused "no strace on PATH")
if(STRACE)
    execute_process(COMMAND ${STRACE} -o /dev/null ${SH} -c :
        RESULT_VARIABLE traced OUTPUT_QUIET ERROR_QUIET)
    if(traced EQUAL 0)
        set(strace_refused "")
    else()
        set(strace_refused "strace cannot trace a program here (strace -o /dev/null sh -c : fails)")
    endif()
endif()
# localedef, where it has the sources to make the Turkish locale from:
# glibc's reads them below share/i18n of its own prefix, where Debian's
# locales puts them. (Making the locale here, as the case does, would
# take most of a second of every configure.)
set(localedef_refused "no localedef on PATH")
if(LOCALEDEF)
    file(REAL_PATH ${LOCALEDEF} i18n)
    cmake_path(GET i18n PARENT_PATH i18n)
    cmake_path(GET i18n PARENT_PATH i18n)
    cmake_path(APPEND i18n share i18n)
    if(EXISTS ${i18n}/locales/tr_TR AND (EXISTS ${i18n}/charmaps/UTF-8.gz OR EXISTS ${i18n}/charmaps/UTF-8))
        set(localedef_refused "")
    else()
        set(localedef_refused "localedef has no sources for tr_TR.UTF-8 in ${i18n} (they come with Debian's locales)")
    endif()
endif()
set(terminal_cases ${BITWISE_TERMINAL_CASES})
set(run_cases "")       # the cases that can run here
set(no_tmux "")         # the tests of those that cannot, by what is missing
set(no_full "")
set(no_strace "")
set(no_localedef "")
foreach(case IN LISTS BITWISE_CASES)
    bitwise_case_needs(needs ${case})
    case_tests(tests ${case})
    if(case IN_LIST terminal_cases AND NOT TMUX)
        list(APPEND no_tmux ${tests})
        continue()
    endif()
    if("/dev/full" IN_LIST needs AND NOT EXISTS /dev/full)
        list(APPEND no_full ${tests})
        continue()
    endif()
    if("strace" IN_LIST needs AND strace_refused)
        list(APPEND no_strace ${tests})
        continue()
    endif()
    if("localedef" IN_LIST needs AND localedef_refused)
        list(APPEND no_localedef ${tests})
        continue()
    endif()
    list(APPEND run_cases ${case})
endforeach()
if(NOT TMUX)
    add_missing_tool_test("no tmux on PATH" "the cases in a terminal" LABELS terminal
        TESTS ${no_tmux})
endif()
# Without a 64-bit wine, the cases that can run here skip in the prefixes
# of 64-bit Windows.
if(BITWISE_WOW64_LACKS)
    set(no_wow64 "")
    foreach(case IN LISTS run_cases)
        case_tests(tests ${case})
        list(REMOVE_ITEM tests ${case})
        list(APPEND no_wow64 ${tests})
    endforeach()
    add_missing_tool_test("${BITWISE_WOW64_LACKS}" "the cases in a prefix of 64-bit Windows"
        LABELS program windows TESTS ${no_wow64})
    set(places wine)
endif()
if(no_full)
    add_missing_tool_test("no /dev/full" "the full-disk case" LABELS program TESTS ${no_full})
endif()
if(no_strace)
    add_missing_tool_test("${strace_refused}" "the case that sees the program's writes"
        LABELS program TESTS ${no_strace})
endif()
if(no_localedef)
    add_missing_tool_test("${localedef_refused}" "the case of the locales"
        LABELS program TESTS ${no_localedef})
endif()

# The cases in a terminal share one tmux server, held by the fixture tmux:
# tmux-server starts it, with a session that keeps it up (for two hours at
# most, should the fixture's end never come), and tmux-server-stop ends it.
# Its panes take its environment: in the Windows build, wine's.
if(TMUX)
    set(server ${CMAKE_CURRENT_BINARY_DIR}/tmux-server)
    file(MAKE_DIRECTORY ${server})
    if(WIN32)
        set(server_options ${BITWISE_WINE} LABELS terminal windows)
    else()
        set(server_options DETACHED LABELS terminal)
    endif()
    # From its folder, as a socket's path may be only about a hundred bytes
    # long; one left by a run that never reached its end goes first.
    bitwise_check(tmux-server STATUS 0 ${server_options}
        COMMAND ${SH} -c [[cd "$0" || exit; "$1" -S tmux kill-server 2>/dev/null
            "$1" -S tmux -f /dev/null new-session -d -s server sleep 7200 &&
            exec "$1" -S tmux set-option -g status off]] ${server} ${TMUX})
    list(REMOVE_ITEM server_options DETACHED)
    bitwise_check(tmux-server-stop STATUS 0 ${server_options}
        COMMAND ${SH} -c [[cd "$0" && exec "$1" -S tmux kill-server]] ${server} ${TMUX})
    set_tests_properties(tmux-server PROPERTIES FIXTURES_SETUP tmux)
    set_tests_properties(tmux-server-stop PROPERTIES FIXTURES_CLEANUP tmux)
endif()

# The matrix's cases carry the label matrix, and those beyond its sample
# matrix-full too, so that a build that runs the suite again may run the
# sample alone (ctest -LE matrix-full).
execute_process(COMMAND ${BITWISE_CASES_PY} --sample ${BITWISE_CASE_TARGET}
    OUTPUT_VARIABLE sample RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT sample)
    message(FATAL_ERROR "cases.py --sample ${BITWISE_CASE_TARGET} gave no cases: ${result}")
endif()
string(REGEX MATCHALL "[^\n]+" sample "${sample}")

foreach(case IN LISTS run_cases)
    if(case MATCHES "^matrix-")
        set(label terminal matrix)
        if(NOT case IN_LIST sample)
            list(APPEND label matrix-full)
        endif()
    elseif(case IN_LIST terminal_cases)
        set(label terminal)
    else()
        set(label program)
    endif()
    case_tests(tests ${case})
    foreach(place test IN ZIP_LISTS places tests)
        set(fixtures "")
        if(place STREQUAL "here")
            set(options TMPDIR ${CMAKE_CURRENT_BINARY_DIR}/checks/${case})
            set(labels ${label})
        else()
            set(options ${BITWISE_WINE_${place}})
            set(labels ${label} windows)
            list(APPEND fixtures ${place})
        endif()
        # The shared server's panes take its environment, that of this
        # build's own prefix: a case in another prefix starts a server of
        # its own.
        set(server_option "")
        if(case IN_LIST terminal_cases AND place MATCHES "^(here|wine)$")
            set(server_option --server=${server}/tmux)
            list(APPEND fixtures tmux)
        endif()
        bitwise_check(${test} STATUS 0 LINES "ok: ${case}" WITHIN ${BITWISE_CASE_WITHIN} ${options}
            LABELS ${labels}
            COMMAND ${BITWISE_RUN_CASE} --limit=${BITWISE_CASE_LIMIT} ${server_option}
                ${BITWISE_CASE_TARGET} ${case} ${BITWISE_EXPECTED} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${BITWISE_PROGRAM}>)
        if(fixtures)
            set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED "${fixtures}")
        endif()
    endforeach()
endforeach()

if(WIN32)
    # Each line in a write of its own, under wine: wine writes through a
    # copy of the descriptor, which python/wine_writes.py finds. Wine's own
    # msvcrt.dll writes out standard output's buffer at each putc of a line
    # end, where Windows' buffers it in full, so a '\n' that took the place
    # of std::endl would not show here; lines held back otherwise, as by
    # C++'s streams taken off C's, do.
    if(NOT strace_refused)
        bitwise_check(one-write-per-line STATUS 0 ${BITWISE_WINE} LABELS program windows
            LINES "ok: standard output a file: each line in a write of its own"
                "ok: standard output a pipe: each line in a write of its own"
            COMMAND ${BITWISE_CHECK_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/python/wine_writes.py
                --strace=${STRACE} --sh=${SH}
                --exe=$<TARGET_FILE:${BITWISE_PROGRAM}> --expected=${BITWISE_EXPECTED}
                --work=${CMAKE_CURRENT_BINARY_DIR}/checks/one-write-per-line
                -- ${CMAKE_CROSSCOMPILING_EMULATOR})
        set_tests_properties(one-write-per-line PROPERTIES FIXTURES_REQUIRED wine)
    else()
        add_missing_tool_test("${strace_refused}" "the test one-write-per-line"
            LABELS program windows TESTS one-write-per-line)
    endif()
endif()
