# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Runs a command as on a machine without some programs: with PATH one new
# folder, FARM, of links to every program on PATH but those named.
#
#   cmake "-DWITHOUT=<program>;..." -DFARM=<folder> -P without.cmake -- COMMAND...
#
# It fails (exit status 1) where the command fails, after its output.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/modules/script-command.cmake)
bitwise_script_command(command)
if(NOT command OR NOT WITHOUT OR NOT FARM)
    message(FATAL_ERROR "usage: cmake -DWITHOUT=... -DFARM=... -P without.cmake -- COMMAND...")
endif()

file(REMOVE_RECURSE ${FARM})
file(MAKE_DIRECTORY ${FARM})
# The links are made by the shell: a program may have a name, such as [,
# that a CMake list would not keep whole.
find_program(SH sh REQUIRED NO_CACHE)
execute_process(COMMAND ${SH} -c [[
    farm=$1
    shift
    IFS=:
    for dir in $PATH; do
        for program in "$dir"/*; do
            name=${program##*/}
            for left_out; do
                [ "$name" != "$left_out" ] || continue 2
            done
            [ -e "$farm/$name" ] || [ -L "$farm/$name" ] || ln -s "$program" "$farm/$name" || exit 1
        done
    done]] sh ${FARM} ${WITHOUT} COMMAND_ERROR_IS_FATAL ANY)
set(ENV{PATH} ${FARM})
execute_process(COMMAND ${command} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    list(JOIN WITHOUT ", " WITHOUT)
    message(FATAL_ERROR "Without ${WITHOUT}, the command failed: ${result}")
endif()
