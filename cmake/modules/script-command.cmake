# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The command that a script run with cmake -P is given after --, as the
# scripts that run one take it:
#
#   include(cmake/modules/script-command.cmake)
#   bitwise_script_command(<variable> [PLUS])
#
# sets <variable> to the arguments after the first --, each one element of
# the list whatever it holds (a ; in it stays). PLUS: each argument has a +
# before it, which is taken off; the caller puts it there so that cmake
# takes no argument for its own option (it would take qemu's -L, even
# after --).
function(bitwise_script_command variable)
    set(command "")
    set(after_dashes FALSE)
    math(EXPR last "${CMAKE_ARGC} - 1")
    foreach(at RANGE ${last})
        if(after_dashes)
            string(REPLACE ";" "\\;" argument "${CMAKE_ARGV${at}}")
            if(ARGV1 STREQUAL "PLUS")
                string(REGEX REPLACE "^\\+" "" argument "${argument}")
            endif()
            list(APPEND command "${argument}")
        elseif(CMAKE_ARGV${at} STREQUAL "--")
            set(after_dashes TRUE)
        endif()
    endforeach()
    set(${variable} "${command}" PARENT_SCOPE)
endfunction()
