# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The tests that a build has registered, as ctest --show-only=json-v1 gives
# them, for the scripts that check the registration:
#
#   include(cmake/modules/registered-tests.cmake)
#   bitwise_registered_tests(<prefix> <build folder>)
#
# sets <prefix>_names to the tests' names, in ctest's order, and
# <prefix>_<name> to each one's JSON object. ctest is asked for a hundred
# tests at a time (-I): string(JSON) reads the whole of its document at
# each call, so that one document of every test would take a time that
# grows as the square of their number. A fixture's own tests come with
# each hundred that needs them, and are named once.
function(bitwise_registered_tests prefix build)
    set(show ${CMAKE_CTEST_COMMAND} --test-dir ${build} --show-only=json-v1)
    set(names "")
    set(first 1)
    set(more ON)
    while(more)
        math(EXPR end "${first} + 99")
        execute_process(COMMAND ${show} -I ${first},${end} OUTPUT_VARIABLE json
            RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "ctest --show-only=json-v1 -I ${first},${end} in ${build} ended"
                " with ${result}")
        endif()
        string(JSON count LENGTH "${json}" tests)
        if(count GREATER 0)
            math(EXPR last "${count} - 1")
            foreach(at RANGE ${last})
                string(JSON test GET "${json}" tests ${at})
                string(JSON name GET "${test}" name)
                list(APPEND names "${name}")
                set(${prefix}_${name} "${test}" PARENT_SCOPE)
            endforeach()
        else() # past the last
            set(more OFF)
        endif()
        math(EXPR first "${end} + 1")
    endwhile()
    list(REMOVE_DUPLICATES names)
    set(${prefix}_names "${names}" PARENT_SCOPE)
endfunction()
