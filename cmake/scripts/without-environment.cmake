# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Runs a command without the settings of the caller's environment that
# cmake/modules/environment.cmake lists, from a shell:
#
#   cmake -P cmake/scripts/without-environment.cmake -- <command>...
#
# It exits with 0 where the command does, and with 1 otherwise.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../modules/environment.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../modules/script-command.cmake)
bitwise_script_command(command)
if(NOT command)
    message(FATAL_ERROR "usage: cmake -P cmake/scripts/without-environment.cmake -- COMMAND...")
endif()
bitwise_clear_environment()
execute_process(COMMAND ${command} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    list(JOIN command " " shown)
    message(FATAL_ERROR "${shown}: ${result}")
endif()
