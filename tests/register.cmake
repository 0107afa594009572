# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# How a test is registered: the tools it runs, found once; the one runner,
# check.cmake, that every test goes through; and the skip (or, strict, the
# failure) of a test whose tool is missing.

# Every program the tests run is found this way, once, and kept in the
# cache: on PATH, then in the system's folders, as find_program looks.
# -D<VARIABLE>=<path> names another, and -D<VARIABLE>= (empty) none.
function(find_tool variable program)
    find_program(${variable} ${program} ${ARGN} DOC "${program}, which the tests run")
endfunction()

find_tool(SH sh REQUIRED)
find_tool(MKFIFO mkfifo)

# bitwise_check(<name> STATUS <exit status> [LINES <line>...] [MATCHES <regex>...]
#               [WITHIN <seconds>] [TMPDIR <folder>] [HOME <folder>] [HELD <fifo>]
#               [STDOUT <line>...] [STDERR <line>... | EMPTY_STDERR]
#               [DETACHED] [LABELS <label>...] [ENVIRONMENT <VAR=value>...]
#               COMMAND <command>...)
# registers the test <name>: check.cmake runs the command and fails unless
# it ends with that status, its output holds each line whole and matches
# each regex, its standard output and its standard error each hold their
# own lines (and with EMPTY_STDERR, nothing comes on standard error), it ends within the bound (default 120 s, and CTest's timeout
# a minute past it), it leaves nothing in TMPDIR or HOME and nothing
# holding HELD, and, unless DETACHED, no process of its own running.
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
    set(options "")
    foreach(option IN ITEMS TMPDIR HOME)
        if(check_${option})
            list(APPEND options -D${option}=${check_${option}})
        endif()
    endforeach()
    if(check_HELD)
        list(APPEND options -DHELD=${check_HELD} -DSH=${SH} -DMKFIFO=${MKFIFO})
    endif()
    foreach(option IN ITEMS DETACHED EMPTY_STDERR)
        if(check_${option})
            list(APPEND options -D${option}=ON)
        endif()
    endforeach()
    foreach(stream IN ITEMS STDOUT STDERR)
        if(check_${stream})
            list(APPEND options "-D${stream}=${check_${stream}}")
        endif()
    endforeach()
    # A + before each argument (see QUOTED in check.cmake), and a ; in one
    # kept as it is: list(TRANSFORM) would split the argument there.
    string(ASCII 1 kept)
    string(REPLACE "\\;" "${kept}" command "${check_COMMAND}")
    string(REPLACE ";" ";+" command "+${command}")
    string(REPLACE "${kept}" "\\;" check_COMMAND "${command}")
    add_test(NAME ${name}
        COMMAND ${CMAKE_COMMAND} -DSTATUS=${check_STATUS} "-DLINES=${check_LINES}"
            "-DMATCHES=${check_MATCHES}" -DWITHIN=${check_WITHIN} ${options} -DQUOTED=ON
            -P ${BITWISE_TESTS_SOURCE_DIR}/check.cmake -- ${check_COMMAND})
    math(EXPR timeout "${check_WITHIN} + 60")
    set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout})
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
if(BITWISE_STRICT)
    set(missing "will fail (BITWISE_STRICT)")
else()
    set(missing "will skip")
endif()
# add_missing_tool_test(<reason> <what> [LABELS <label>...] [TESTS] <name>...)
function(add_missing_tool_test reason what)
    cmake_parse_arguments(PARSE_ARGV 2 skip "" "" "LABELS;TESTS")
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
