# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The link's own record of what it took: runs the link command given after
# --, as the target's linker launcher, and keeps what the linker writes to
# its standard output, which --trace given twice makes a line for each
# object and each archive member that it took:
#
#   cmake -DRECORD=<file> -P record-link.cmake -- <link command>...
#
# RECORD gets, first, the folder that the link ran in (a line of its own,
# "linked in <folder>", against which the relative paths count), then the
# linker's lines as it wrote them. What the link writes to standard error
# goes on to the build's, and a link that fails fails this.

cmake_minimum_required(VERSION 3.25)

set(command "")
set(after_dashes FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(at RANGE ${last})
    if(after_dashes)
        list(APPEND command "${CMAKE_ARGV${at}}")
    elseif(CMAKE_ARGV${at} STREQUAL "--")
        set(after_dashes TRUE)
    endif()
endforeach()
if(NOT RECORD OR NOT command)
    message(FATAL_ERROR "usage: cmake -DRECORD=<file> -P record-link.cmake -- <link command>...")
endif()

execute_process(COMMAND ${command} OUTPUT_VARIABLE taken RESULT_VARIABLE result)
file(WRITE ${RECORD} "linked in ${CMAKE_CURRENT_BINARY_DIR}\n${taken}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The link failed (${result}); what it took until then is in ${RECORD}.")
endif()
