# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Every case runs the built program as a user meets it; run-case.sh holds
# the table of the cases, how each one starts the program and what it must
# then see. Each is a test of its own name, which prints "ok: <case>".

# The six lines as this target writes them: Windows' C runtime ends each
# line with carriage return and line feed.
file(READ expected.txt report)
if(WIN32)
    set(target windows)
    string(REPLACE "\n" "\r\n" report "${report}")
else()
    set(target posix)
endif()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/expected.txt "${report}")

# The cases of this target, each with what it needs.
execute_process(COMMAND ${SH} ${CMAKE_CURRENT_SOURCE_DIR}/run-case.sh --list ${target}
    OUTPUT_VARIABLE listed RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT listed)
    message(FATAL_ERROR "run-case.sh --list ${target} gave no cases: ${result}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/run-case.sh)
string(REGEX MATCHALL "[^\n]+" listed "${listed}")

find_tool(TMUX tmux)
# strace, where it may trace a program: a sandbox may refuse it ptrace.
find_tool(STRACE strace)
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
set(cases "")           # every case of the target
set(terminal_cases "")  # those in a terminal
set(run_cases "")       # those that can run here
set(no_full "")
set(no_strace "")
foreach(entry IN LISTS listed)
    string(REPLACE " " ";" needs "${entry}")
    list(POP_FRONT needs case)
    list(APPEND cases ${case})
    if("tmux" IN_LIST needs)
        list(APPEND terminal_cases ${case})
        if(NOT TMUX)
            continue()
        endif()
    endif()
    if("/dev/full" IN_LIST needs AND NOT EXISTS /dev/full)
        list(APPEND no_full ${case})
        continue()
    endif()
    if("strace" IN_LIST needs AND strace_refused)
        list(APPEND no_strace ${case})
        continue()
    endif()
    list(APPEND run_cases ${case})
endforeach()
if(NOT TMUX)
    add_missing_tool_test("no tmux on PATH" "the cases in a terminal" LABELS terminal
        TESTS ${terminal_cases})
endif()
if(no_full)
    add_missing_tool_test("no /dev/full" "the full-disk case" LABELS program TESTS ${no_full})
endif()
if(no_strace)
    add_missing_tool_test("${strace_refused}" "the case that sees the program's writes"
        LABELS program TESTS ${no_strace})
endif()

# A case kills a program still running after case_limit seconds and fails,
# cleaning up after itself, well before the runner would kill the case
# without its clean-up.
set(case_limit 60)
math(EXPR case_within "${case_limit} * 2")
set(run_case ${SH} ${CMAKE_CURRENT_SOURCE_DIR}/run-case.sh --shell=${SH} --tmux=${TMUX}
    --strace=${STRACE})
if(WIN32)
    # The Windows build runs its cases under wine, in a prefix of the build
    # tree's own that a fixture sets up first and whose wineserver it stops
    # at the end, with wine's own diagnostics kept off standard error. Wine
    # leaves nothing outside the build tree: its temporary files, and its
    # server's socket, go to a folder here, and its menu builder, which
    # would add menus and file types to the user's desktop, is turned off
    # with the parts it needs from the internet. The server outlives each
    # test that starts it (DETACHED), until the fixture's end stops it.
    find_tool(WINESERVER wineserver REQUIRED)
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tmp)
    set(wine_environment
        WINEPREFIX=${CMAKE_CURRENT_BINARY_DIR}/wine WINEARCH=win32 WINEDEBUG=-all
        WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d
        TMPDIR=${CMAKE_CURRENT_BINARY_DIR}/tmp)
    set(wine ENVIRONMENT ${wine_environment} DETACHED)
    bitwise_check(wine-prefix STATUS 0 ${wine} LABELS windows
        COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init)
    # --kill fails where no server runs, which is fine; --wait returns once
    # none does, so a server that cannot be stopped fails this by its bound.
    bitwise_check(wine-stop STATUS 0 ${wine} WITHIN 60 LABELS windows
        COMMAND ${SH} -c "\"$0\" --kill; exec \"$0\" --wait" ${WINESERVER})
    set_tests_properties(wine-prefix PROPERTIES FIXTURES_SETUP wine)
    set_tests_properties(wine-stop PROPERTIES FIXTURES_CLEANUP wine)
else()
    set(wine "")
endif()
foreach(case IN LISTS run_cases)
    if(case IN_LIST terminal_cases)
        set(label terminal)
    else()
        set(label program)
    endif()
    if(WIN32)
        set(place ${wine})
        list(APPEND label windows)
    else()
        set(place TMPDIR ${CMAKE_CURRENT_BINARY_DIR}/checks/${case})
    endif()
    bitwise_check(${case} STATUS 0 LINES "ok: ${case}" WITHIN ${case_within} ${place}
        LABELS ${label}
        COMMAND ${run_case} --limit=${case_limit} ${target} ${case}
            ${CMAKE_CURRENT_BINARY_DIR}/expected.txt ${launch} ${CMAKE_CROSSCOMPILING_EMULATOR}
            $<TARGET_FILE:bitwise>)
    if(WIN32)
        set_tests_properties(${case} PROPERTIES FIXTURES_REQUIRED wine)
    endif()
endforeach()

if(WIN32)
    # Each line in a write of its own, under wine: wine writes through a
    # copy of the descriptor, which wine-writes.cmake finds. Wine's own
    # msvcrt.dll writes out standard output's buffer at each putc of a line
    # end, where Windows' buffers it in full, so a '\n' that took the place
    # of std::endl would not show here; lines held back otherwise, as by
    # C++'s streams taken off C's, do.
    if(NOT strace_refused)
        bitwise_check(one-write-per-line STATUS 0 ${wine} LABELS program windows
            LINES "ok: standard output a file: each line in a write of its own"
                "ok: standard output a pipe: each line in a write of its own"
            COMMAND ${CMAKE_COMMAND} -DSTRACE=${STRACE} -DLAUNCH=${launch} -DSH=${SH}
                -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR} -DEXE=$<TARGET_FILE:bitwise>
                -DEXPECTED=${CMAKE_CURRENT_BINARY_DIR}/expected.txt
                -DWORK=${CMAKE_CURRENT_BINARY_DIR}/checks/one-write-per-line
                -P ${CMAKE_CURRENT_SOURCE_DIR}/wine-writes.cmake)
        set_tests_properties(one-write-per-line PROPERTIES FIXTURES_REQUIRED wine)
    else()
        add_missing_tool_test("${strace_refused}" "the test one-write-per-line"
            LABELS program windows TESTS one-write-per-line)
    endif()
endif()
