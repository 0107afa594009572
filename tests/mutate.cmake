# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The table of mutations, mutations.cmake, as tests: each row breaks a
# scratch copy of the sources in one small way, and the test it names must
# then fail, saying what the row says; with the break undone, the same test
# must pass. Included by tests/CMakeLists.txt (with BITWISE_MUTATIONS), it
# registers, for each tree of the table, mutations-tree-<tree>, which makes
# that copy afresh, configures and builds it, and for each row
# mutation-<row>, which runs in that tree, one row at a time, with an
# incremental build each time. Run as a script, it does one of these:
#
#   cmake -DACTION=tree -DTREE=<tree> -DSOURCE=<source> -DSCRATCH=<folder> -P mutate.cmake
#   cmake -DACTION=row -DROW=<row> -DSCRATCH=<folder> -DCHECK=<check.cmake> -P mutate.cmake
#
# The table's rows read:
#
#   mutation_tree(<tree> PRESET <configure preset> [CONFIGURE <argument>...])
#   mutation(<row> TREE <tree> TEST <test> FAILS <regex>...
#            EDIT <file> <text> <replacement> [EDIT <file> <text> <replacement>]...)
#
# A CONFIGURE argument may name the copy's folder as @SOURCE@. Each EDIT
# replaces every <text> in <file> (below the copy's top), which must hold
# it; FAILS are regular expressions that the failing test's output, with
# every run of white space read as one space, must each match.

cmake_minimum_required(VERSION 3.25)

# The arguments of the row being read, those of the function that calls
# this, as variables of its: row_<KEYWORD> for each keyword's values, and
# row_EDITS, the number of EDITs, with row_EDIT<n>_FILE, _TEXT and
# _REPLACEMENT. Read argument by argument, as ARGV<n>, so that a ; in a
# text stays in it.
macro(read_row keywords)
    set(row_EDITS 0)
    set(keyword "")
    set(edit_parts FILE TEXT REPLACEMENT)
    set(row_keywords "${keywords}")
    set(count_variable ARGC) # the function's, not this macro's
    math(EXPR last "${${count_variable}} - 1")
    foreach(at RANGE 1 ${last})
        set(argument "${ARGV${at}}")
        if(argument IN_LIST row_keywords OR argument STREQUAL "EDIT")
            set(keyword "${argument}")
            set(part 0)
            if(keyword STREQUAL "EDIT")
                math(EXPR row_EDITS "${row_EDITS} + 1")
            else()
                set(row_${keyword} "")
            endif()
        elseif(keyword STREQUAL "EDIT")
            list(GET edit_parts ${part} name)
            set(row_EDIT${row_EDITS}_${name} "${argument}")
            math(EXPR part "${part} + 1")
        elseif(keyword)
            string(REPLACE ";" "\\;" argument "${argument}")
            list(APPEND row_${keyword} "${argument}")
        else()
            message(FATAL_ERROR "A row of mutations.cmake: ${argument} before any keyword")
        endif()
    endforeach()
endmacro()

if(NOT CMAKE_SCRIPT_MODE_FILE)
    # Registering: one test for each tree, and one for each row.
    set(mutations ${CMAKE_CURRENT_BINARY_DIR}/mutations)
    set(mutate ${CMAKE_COMMAND} -DSCRATCH=${mutations} -DCHECK=${CMAKE_CURRENT_SOURCE_DIR}/check.cmake
        -DSOURCE=${PROJECT_SOURCE_DIR})
    function(mutation_tree tree)
        bitwise_check(mutations-tree-${tree} STATUS 0 WITHIN 600 LABELS mutations
            COMMAND ${mutate} -DACTION=tree -DTREE=${tree}
                -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE})
        set_tests_properties(mutations-tree-${tree} PROPERTIES FIXTURES_SETUP mutations-${tree}
            RESOURCE_LOCK mutations-${tree})
    endfunction()
    function(mutation row)
        read_row("TREE;TEST;FAILS")
        bitwise_check(mutation-${row} STATUS 0 WITHIN 900 LABELS mutations
            LINES "-- ${row}: ${row_TEST} failed, and passes again once the break is undone"
            COMMAND ${mutate} -DACTION=row -DROW=${row} -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE})
        set_tests_properties(mutation-${row} PROPERTIES FIXTURES_REQUIRED mutations-${row_TREE}
            RESOURCE_LOCK mutations-${row_TREE})
    endfunction()
    include(${CMAKE_CURRENT_LIST_DIR}/mutations.cmake)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_LIST_DIR}/mutations.cmake)
    return()
endif()

# Running: the tree or the row asked for, which the table's own calls find.
set(found FALSE)
function(run step)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out
        WORKING_DIRECTORY ${copy})
    set(step_output "${out}" PARENT_SCOPE)
    set(step_failed FALSE PARENT_SCOPE)
    if(NOT result EQUAL 0)
        set(step_failed TRUE PARENT_SCOPE)
    endif()
endfunction()

function(mutation_tree tree)
    read_row("PRESET;CONFIGURE")
    set(${tree}_PRESET ${row_PRESET} PARENT_SCOPE)
    if(NOT ACTION STREQUAL "tree" OR NOT tree STREQUAL TREE)
        return()
    endif()
    set(found TRUE PARENT_SCOPE)
    set(copy ${SCRATCH}/${tree})
    file(REMOVE_RECURSE ${copy})
    file(MAKE_DIRECTORY ${copy})
    file(GLOB top LIST_DIRECTORIES TRUE ${SOURCE}/* ${SOURCE}/.*)
    list(REMOVE_ITEM top ${SOURCE}/build)
    file(COPY ${top} DESTINATION ${copy})
    list(TRANSFORM row_CONFIGURE REPLACE "@SOURCE@" "${copy}")
    run(configure ${CMAKE_COMMAND} --preset ${row_PRESET} ${row_CONFIGURE})
    if(step_failed)
        message(FATAL_ERROR "${step_output}\nThe copy in ${copy} did not configure (above)")
    endif()
    run(build ${CMAKE_COMMAND} --build --preset ${row_PRESET})
    if(step_failed)
        message(FATAL_ERROR "${step_output}\nThe copy in ${copy} did not build (above)")
    endif()
    message(STATUS "${tree}: ${copy}, configured with the preset ${row_PRESET} and built")
endfunction()

function(mutation row)
    if(NOT ACTION STREQUAL "row" OR NOT row STREQUAL ROW)
        return()
    endif()
    set(found TRUE PARENT_SCOPE)
    read_row("TREE;TEST;FAILS")
    set(copy ${SCRATCH}/${row_TREE})
    set(preset ${${row_TREE}_PRESET})
    if(NOT EXISTS ${copy}/build/${preset}/CMakeCache.txt)
        message(FATAL_ERROR "No tree ${row_TREE} in ${copy}: mutations-tree-${row_TREE} makes it")
    endif()
    set(test ${CMAKE_CTEST_COMMAND} --test-dir ${copy}/build/${preset} -R "^${row_TEST}$"
        --no-tests=error --output-on-failure)

    # Undoes every edit, even after a failure.
    macro(undo)
        foreach(edit RANGE 1 ${row_EDITS})
            if(DEFINED original_${edit})
                file(WRITE ${copy}/${row_EDIT${edit}_FILE} "${original_${edit}}")
            endif()
        endforeach()
    endmacro()
    macro(fail why)
        undo()
        message(FATAL_ERROR "${row}: ${why}")
    endmacro()

    foreach(edit RANGE 1 ${row_EDITS})
        set(file ${copy}/${row_EDIT${edit}_FILE})
        file(READ ${file} text)
        string(FIND "${text}" "${row_EDIT${edit}_TEXT}" at)
        if(at EQUAL -1)
            fail("${row_EDIT${edit}_FILE} does not hold \"${row_EDIT${edit}_TEXT}\"")
        endif()
        set(original_${edit} "${text}")
        string(REPLACE "${row_EDIT${edit}_TEXT}" "${row_EDIT${edit}_REPLACEMENT}" text "${text}")
        file(WRITE ${file} "${text}")
    endforeach()
    run(build ${CMAKE_COMMAND} --build --preset ${preset})
    if(step_failed)
        fail("${step_output}\nthe broken copy did not build (above)")
    endif()
    # The test fails (ctest's status 8), saying what the row says.
    run(test ${CMAKE_COMMAND} -DSTATUS=8 "-DMATCHES=${row_FAILS}" -DKILL_LEFT=ON -P ${CHECK}
        -- ${test})
    message("${step_output}")
    if(step_failed)
        fail("the break escaped ${row_TEST}, or it failed for another reason (above)")
    endif()
    undo()
    run(build ${CMAKE_COMMAND} --build --preset ${preset})
    if(step_failed)
        message(FATAL_ERROR "${step_output}\n${row}: the mended copy did not build (above)")
    endif()
    run(test ${CMAKE_COMMAND} -DSTATUS=0 -P ${CHECK} -- ${test})
    if(step_failed)
        message(FATAL_ERROR "${step_output}\n${row}: with the break undone, ${row_TEST} fails (above)")
    endif()
    message(STATUS "${row}: ${row_TEST} failed, and passes again once the break is undone")
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/mutations.cmake)
if(NOT found)
    message(FATAL_ERROR "mutations.cmake has no ${ACTION} ${TREE}${ROW}")
endif()
