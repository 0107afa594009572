# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The suite of a build that another toolchain or other settings made, run
# as its own ctest runs it. The whole suite's output is not shown again:
# each of its tests that failed has said why in a run of the same test in
# the build under test, so a failure says, one line each, which of its
# tests failed and where its log is. A build that runs a few tests of its
# own choosing (OUTPUT=ON) shows what each that failed wrote too: there,
# what it finds is its own.
#
#   cmake -DBUILD=<build folder> [-DOUTPUT=ON] -P toolchain-suite.cmake -- <ctest> <argument>...
#
# It prints ctest's closing line, "100% tests passed, ...", or a "FAIL:"
# line for each test that failed, and exits with 1.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/modules/script-command.cmake)
bitwise_script_command(command)
if(NOT command OR NOT BUILD)
    message(FATAL_ERROR "usage: cmake -DBUILD=<build folder> -P toolchain-suite.cmake -- <ctest> <argument>...")
endif()

set(failed_log ${BUILD}/Testing/Temporary/LastTestsFailed.log)
file(REMOVE ${failed_log})
execute_process(COMMAND ${command} --test-dir ${BUILD} RESULT_VARIABLE result
    OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX MATCH "[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+" closing "${out}")
if(result EQUAL 0)
    message("${closing}")
    return()
endif()
if(NOT EXISTS ${failed_log})
    message(FATAL_ERROR "${out}\nThe suite in ${BUILD} did not run (above): ${result}")
endif()
set(log ${BUILD}/Testing/Temporary/LastTest.log)
file(STRINGS ${failed_log} failed)
file(READ ${log} logged)
foreach(entry IN LISTS failed)
    string(REGEX REPLACE "^[0-9]+:" "" name "${entry}")
    message("FAIL: ${name}, in ${BUILD}: its output is in ${log}")
    if(OUTPUT)
        # Its part of the log: from its "Testing: <name>" on, what comes
        # between "Output:" and "<end of output>".
        string(FIND "${logged}" " Testing: ${name}\n" at)
        string(SUBSTRING "${logged}" ${at} -1 part)
        string(FIND "${part}" "\nOutput:\n" start)
        string(FIND "${part}" "\n<end of output>\n" end)
        if(NOT at EQUAL -1 AND NOT start EQUAL -1 AND end GREATER start)
            math(EXPR length "${end} - ${start}")
            string(SUBSTRING "${part}" ${start} ${length} part)
            string(REGEX REPLACE "^\nOutput:\n-+\n" "" part "${part}")
            message("${part}")
        endif()
    endif()
endforeach()
message(FATAL_ERROR "The suite in ${BUILD}: ${closing}")
