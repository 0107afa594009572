# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# One Python 3 for everything of ours that runs in Python: the notices'
# writer (notices.cmake), the tests' runner and their readers (tests/),
# chosen once, where this is first included, and named by configure.
#
#   include(cmake/modules/python.cmake)
#   bitwise_python_lacks(<variable> <module>...)
#
# BITWISE_PYTHON is the first of find_package(Python3)'s
# (-DPython3_EXECUTABLE=<path> names another) and Debian's own,
# BITWISE_FALLBACK_PYTHON (/usr/bin/python3), that imports every module of
# BITWISE_PYTHON_MODULES; where neither does, the one that imports more,
# Debian's where they import as many, since the first on PATH may be one
# without Debian's modules. It is the interpreter itself, which a launcher
# on PATH (pyenv's shim, a shell script) would otherwise start again for
# every test; empty where there is no Python 3 at all.
# bitwise_python_lacks sets <variable> to the Debian packages of those
# modules that it cannot import (each of which brings python3, where there
# is none), or to nothing.

include_guard(GLOBAL)

set(BITWISE_FALLBACK_PYTHON /usr/bin/python3 CACHE FILEPATH
    "Debian's own Python 3, which configure takes where find_package(Python3)'s imports fewer of the modules")

# Each module that a writer or a check imports, with its Debian package.
set(BITWISE_PYTHON_MODULES tomllib=python3 debian.copyright=python3-debian elftools=python3-pyelftools
    pefile=python3-pefile pyflakes=python3-pyflakes)

# Sets <variable> to <module>'s Debian package; a module that the list
# above lacks is a mistake of the caller's, which would never skip.
function(bitwise_python_package variable module)
    foreach(pair IN LISTS BITWISE_PYTHON_MODULES)
        string(REPLACE "=" ";" pair "${pair}")
        list(GET pair 0 name)
        if(name STREQUAL module)
            list(GET pair 1 package)
            set(${variable} ${package} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "bitwise_python_package: ${module} is not in BITWISE_PYTHON_MODULES")
endfunction()

function(bitwise_choose_python)
    find_package(Python3 COMPONENTS Interpreter QUIET)
    set(candidates ${Python3_EXECUTABLE})
    if(EXISTS "${BITWISE_FALLBACK_PYTHON}")
        list(APPEND candidates ${BITWISE_FALLBACK_PYTHON})
    endif()
    list(REMOVE_DUPLICATES candidates)
    set(modules "")
    foreach(pair IN LISTS BITWISE_PYTHON_MODULES)
        string(REGEX REPLACE "=.*" "" module "${pair}")
        list(APPEND modules ${module})
    endforeach()
    # Prints the interpreter, then each module it cannot import.
    set(probe "import importlib, sys\nprint(sys.executable)\n")
    string(APPEND probe "for module in sys.argv[1:]:\n    try:\n        importlib.import_module(module)\n"
        "    except ImportError:\n        print(module)\n")
    set(chosen "")
    foreach(python IN LISTS candidates)
        execute_process(COMMAND ${python} -c "${probe}" ${modules} RESULT_VARIABLE result
            OUTPUT_VARIABLE output ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT result EQUAL 0)
            continue()
        endif()
        string(REPLACE "\n" ";" output "${output}")
        list(POP_FRONT output interpreter)
        if(NOT IS_ABSOLUTE "${interpreter}" OR NOT EXISTS "${interpreter}")
            set(interpreter ${python})
        endif()
        list(LENGTH output lacks)
        if(chosen STREQUAL "" OR lacks LESS chosen_lacks
                OR (lacks EQUAL chosen_lacks AND python STREQUAL BITWISE_FALLBACK_PYTHON))
            set(chosen ${interpreter})
            set(chosen_lacks ${lacks})
            set(chosen_missing ${output})
        endif()
    endforeach()
    set(BITWISE_PYTHON "${chosen}" PARENT_SCOPE)
    set(BITWISE_PYTHON_CANNOT_IMPORT "${chosen_missing}" PARENT_SCOPE)
    if(chosen STREQUAL "")
        message(STATUS "bitwise: no Python 3, for the notices and the checks")
        return()
    endif()
    set(imports ${modules})
    set(lacking "")
    foreach(module IN LISTS chosen_missing)
        list(REMOVE_ITEM imports ${module})
        bitwise_python_package(package ${module})
        list(APPEND lacking "${module} (${package})")
    endforeach()
    list(JOIN imports ", " imports)
    list(JOIN lacking ", " lacking)
    set(saying "bitwise: Python for the notices and the checks: ${chosen}")
    if(imports)
        string(APPEND saying ", which imports ${imports}")
    endif()
    if(lacking)
        string(APPEND saying "; it cannot import ${lacking}")
    endif()
    message(STATUS "${saying}")
endfunction()

function(bitwise_python_lacks variable)
    set(packages "")
    if(NOT BITWISE_PYTHON AND NOT ARGN)
        set(packages python3)
    endif()
    foreach(module IN LISTS ARGN)
        if(NOT BITWISE_PYTHON OR module IN_LIST BITWISE_PYTHON_CANNOT_IMPORT)
            bitwise_python_package(package ${module})
            list(APPEND packages ${package})
        endif()
    endforeach()
    set(${variable} "${packages}" PARENT_SCOPE)
endfunction()

bitwise_choose_python()
