# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The Python 3 that imports what a reader or writer needs: for the notices'
# writer (notices.cmake) and the tests' readers (tests/python/).
#
#   include(cmake/modules/python.cmake)
#   bitwise_python(<variable> [SAYING <words>] <module>=<Debian package>...)
#
# sets <variable> to the one that find_package(Python3) finds
# (-DPython3_EXECUTABLE=<path> names another), or else Debian's own,
# BITWISE_FALLBACK_PYTHON (/usr/bin/python3), since the first on PATH may be
# one without Debian's modules. Configure says which it took, after
# <words> ("bitwise tests: reading with", unless given). Where none imports
# them all, <variable> is empty and <variable>_MISSING names the packages
# that the first lacks (python3 too, where there is no Python at all).

set(BITWISE_FALLBACK_PYTHON /usr/bin/python3 CACHE FILEPATH
    "Debian's own Python 3, which bitwise_python takes where find_package(Python3)'s cannot import the modules")

function(bitwise_python variable)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" SAYING "")
    set(saying "bitwise tests: reading with")
    if(DEFINED arg_SAYING)
        set(saying "${arg_SAYING}")
    endif()
    find_package(Python3 COMPONENTS Interpreter QUIET)
    set(candidates ${Python3_EXECUTABLE})
    if(EXISTS "${BITWISE_FALLBACK_PYTHON}")
        list(APPEND candidates ${BITWISE_FALLBACK_PYTHON})
    endif()
    list(REMOVE_DUPLICATES candidates)
    set(modules "")
    set(first_missing "")
    foreach(python IN LISTS candidates)
        set(missing "")
        foreach(pair IN LISTS arg_UNPARSED_ARGUMENTS)
            string(REPLACE "=" ";" pair "${pair}")
            list(GET pair 0 module)
            list(GET pair 1 package)
            list(APPEND modules ${module})
            execute_process(COMMAND ${python} -c "import ${module}" RESULT_VARIABLE result
                OUTPUT_QUIET ERROR_QUIET)
            if(NOT result EQUAL 0)
                list(APPEND missing ${package})
            endif()
        endforeach()
        if(NOT missing)
            list(REMOVE_DUPLICATES modules)
            list(JOIN modules ", " modules)
            if(modules)
                set(modules ", which imports ${modules}")
            endif()
            message(STATUS "${saying} ${python}${modules}")
            set(${variable} ${python} PARENT_SCOPE)
            return()
        endif()
        if(NOT first_missing)
            set(first_missing ${missing})
        endif()
    endforeach()
    if(NOT candidates)
        foreach(pair IN LISTS arg_UNPARSED_ARGUMENTS)
            string(REGEX REPLACE "^[^=]*=" "" package "${pair}")
            list(APPEND first_missing ${package})
        endforeach()
        set(first_missing python3 ${first_missing})
    endif()
    set(${variable} "" PARENT_SCOPE)
    set(${variable}_MISSING ${first_missing} PARENT_SCOPE)
endfunction()
