# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The command that a script run with cmake -P is given after --, as the
# scripts that run one take it:
#
#   include(cmake/modules/script-command.cmake)
#   bitwise_script_command(<variable>)
#
# sets <variable> to the arguments after the first --, each one element of
# the list whatever it holds (a ; in it stays).
function(bitwise_script_command variable)
    set(command "")
    set(after_dashes FALSE)
    math(EXPR last "${CMAKE_ARGC} - 1")
    foreach(at RANGE ${last})
        if(after_dashes)
            string(REPLACE ";" "\\;" argument "${CMAKE_ARGV${at}}")
            list(APPEND command "${argument}")
        elseif(CMAKE_ARGV${at} STREQUAL "--")
            set(after_dashes TRUE)
        endif()
    endforeach()
    set(${variable} "${command}" PARENT_SCOPE)
endfunction()
