# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The settings of a caller's environment that would change what a build
# makes, or where an install puts it, which whatever builds, installs, packs
# or asks git for the tests, the benchmark or the release goes without:
# BITWISE_ENVIRONMENT, read from their one list, environment.txt (a name a
# line; environment.py reads it for Python).
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/environment.txt BITWISE_ENVIRONMENT REGEX "^[A-Z_]+$")
if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/environment.txt)
endif()
#
#   include(cmake/modules/environment.cmake)
#   bitwise_clear_environment([<who>])
#       clears them in this CMake process; with <who>, says of each it
#       clears: "<who>: <variable> from the environment is not used".
#   ${BITWISE_WITHOUT_ENVIRONMENT} <command>...
#       runs a command (in a COMMAND of CMake's) without them.
#
# (python3 cmake/modules/environment.py -- <command>... runs a command
# without them from a shell.)

function(bitwise_clear_environment)
    foreach(variable IN LISTS BITWISE_ENVIRONMENT)
        if(DEFINED ENV{${variable}})
            if(ARGV0)
                message(STATUS "${ARGV0}: ${variable} from the environment is not used")
            endif()
            unset(ENV{${variable}})
        endif()
    endforeach()
endfunction()

set(BITWISE_WITHOUT_ENVIRONMENT ${CMAKE_COMMAND} -E env)
foreach(variable IN LISTS BITWISE_ENVIRONMENT)
    list(APPEND BITWISE_WITHOUT_ENVIRONMENT --unset=${variable})
endforeach()
