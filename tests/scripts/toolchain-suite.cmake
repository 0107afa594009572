# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The suite of a build that another toolchain or other settings made, run
# as its own ctest runs it. Its output is not shown again: each of its
# tests that failed has already said why in a run of the same test here, so
# a failure says, one line each, which of its tests failed and where its
# log is.
#
#   cmake -DBUILD=<build folder> -P toolchain-suite.cmake -- <ctest> <argument>...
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
file(STRINGS ${failed_log} failed)
foreach(entry IN LISTS failed)
    string(REGEX REPLACE "^[0-9]+:" "" name "${entry}")
    message("FAIL: ${name}, in ${BUILD}: its output is in ${BUILD}/Testing/Temporary/LastTest.log")
endforeach()
message(FATAL_ERROR "The suite in ${BUILD}: ${closing}")
