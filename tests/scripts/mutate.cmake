# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The table of mutations, tests/mutations.cmake, as tests: each row breaks a
# scratch copy of the sources in one small way, and the test it names must
# then fail, saying what the row says; with the break undone, the same test
# must pass. tests/register/mutations.cmake registers, for each tree of the
# table, mutations-tree-<tree>, which makes that copy afresh, configures and
# builds it, and for each row mutation-<row>, which runs in that tree, one
# row at a time, with an incremental build each time. This does one of
# these:
#
#   cmake -DACTION=tree -DTREE=<tree> -DSOURCE=<source> -DVERSION=<version>
#         -DSCRATCH=<folder> -P mutate.cmake
#   cmake -DACTION=row -DROW=<row> -DSOURCE=<source> -DVERSION=<version>
#         -DSCRATCH=<folder> -DPYTHON=<python> -DCHECK=<check.py> -P mutate.cmake
#   cmake -DACTION=rows -DSOURCE=<source> -DVERSION=<version> [-DPRESET=<preset>
#         -DBUILD=<build folder> -DCONDITIONS=<file>] -P mutate.cmake
#
# The third needs no build, and takes a second: it finds a row gone stale
# before a run of the table would. Every EDIT of every row must name a
# file of the sources that holds its text (an EDIT of a copy of the
# sources that the tree's SETUP makes, below its SOURCE_COPY, is read in the
# sources it is copied from); and with PRESET, the test of each row whose
# tree is of that configure preset must be one that ctest finds in BUILD,
# unless the build lacks something the row NEEDS: CONDITIONS, which
# configure writes (bitwise_condition() in tests/register.cmake), says of
# each condition that the build decides "<condition> ON" or "<condition>
# OFF", a line each. A row that NEEDS what the build lacks is passed over,
# and said so in one line for all; one that NEEDS a condition the build
# does not decide is stale.
#
# The table's rows read:
#
#   mutation_tree(<tree> PRESET <configure preset> [CONFIGURE <argument>...]
#                 [SETUP <test> [SOURCE_COPY <folder>]])
#   mutation(<row> TREE <tree> TEST <test> FAILS <regex>...
#            [EDIT <file> <text> <replacement>]... [SAVE <path>... RUN <command>...]
#            [COMMIT] [NEEDS <condition>...])
#
# A CONFIGURE argument may name the copy's folder as @SOURCE@. Each EDIT
# replaces every <text> in <file> (below the copy's top; a * in its path
# may stand for any part of one name, and the path must then name one
# file), which must hold it; FAILS are regular expressions that the failing
# test's output, with every run of white space read as one space, must each
# match.
#
# SETUP names a test that makes what a fixture of the same name gives the
# others, which the tree runs once, after its build; its rows then run
# their test on what it made, without it. A row that breaks what SETUP
# makes names the paths below the copy it changes (SAVE), which are put
# back after it, and the command that breaks them (RUN, in the copy's top).
# A row whose test makes something again from the committed tree (a second
# make of the release, which packs the commit) COMMITs its edits in the
# copy, and runs its test on what SETUP made before the edit, which it
# does not make again; the commit is dropped once the edits are undone.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/modules/facts.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/modules/registered-tests.cmake)
bitwise_read_facts(${SOURCE} ${VERSION})

# Running: the tree or the row asked for, which the table's own calls find;
# or, for rows, each row read and checked where it stands.
set(found FALSE)
if(ACTION STREQUAL "rows")
    set(found TRUE)
    set(rows 0)
    set(stale "")
    set(mine "")
    set(passed "")
    if(PRESET)
        bitwise_registered_tests(tests ${BUILD})
        set(registered "${tests_names}")
        # The build's conditions: those it decides, and those it has.
        file(STRINGS ${CONDITIONS} lines)
        set(decided "")
        set(held "")
        foreach(line IN LISTS lines)
            if(NOT line MATCHES "^([a-z0-9-]+) (ON|OFF)$")
                message(FATAL_ERROR "${CONDITIONS}: not \"<condition> ON\" or \"<condition> OFF\": ${line}")
            endif()
            list(APPEND decided ${CMAKE_MATCH_1})
            if(CMAKE_MATCH_2 STREQUAL "ON")
                list(APPEND held ${CMAKE_MATCH_1})
            endif()
        endforeach()
    endif()
endif()
# (Its arguments read with PARSE_ARGV, which keeps a ; inside one whole, as
# in a regular expression of a row's FAILS.)
function(run step)
    cmake_parse_arguments(PARSE_ARGV 1 run "" "" "")
    execute_process(COMMAND ${run_UNPARSED_ARGUMENTS} RESULT_VARIABLE result OUTPUT_VARIABLE out
        ERROR_VARIABLE out WORKING_DIRECTORY ${copy})
    set(step_output "${out}" PARENT_SCOPE)
    set(step_failed FALSE PARENT_SCOPE)
    if(NOT result EQUAL 0)
        set(step_failed TRUE PARENT_SCOPE)
    endif()
endfunction()

function(mutation_tree tree)
    read_row("PRESET;CONFIGURE;SETUP;SOURCE_COPY")
    set(${tree}_PRESET ${row_PRESET} PARENT_SCOPE)
    set(${tree}_SETUP "${row_SETUP}" PARENT_SCOPE)
    set(${tree}_SOURCE_COPY "${row_SOURCE_COPY}" PARENT_SCOPE)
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
    if(row_SETUP)
        run(setup ${CMAKE_CTEST_COMMAND} --test-dir ${copy}/build/${row_PRESET} -R "^${row_SETUP}$"
            --no-tests=error --output-on-failure)
        if(step_failed)
            message(FATAL_ERROR "${step_output}\nIn the copy in ${copy}, ${row_SETUP} failed (above)")
        endif()
    endif()
    message(STATUS "${tree}: ${copy}, configured with the preset ${row_PRESET} and built")
endfunction()

# A stale row: its edit's file, taken in the sources, is not there or does
# not hold the edit's text, it NEEDS a condition that the build where its
# tree is built does not decide, or its test is not registered there, which
# has all it NEEDS. Each is said on a line of its own, naming the row.
# A macro of mutation()'s, so that read_row reads that function's arguments.
macro(check_row)
    read_row("TREE;TEST;FAILS;SAVE;RUN;COMMIT;NEEDS")
    math(EXPR rows "${rows} + 1")
    set(edits "")
    if(row_EDITS GREATER 0)
        foreach(edit RANGE 1 ${row_EDITS})
            list(APPEND edits ${edit})
        endforeach()
    endif()
    foreach(edit IN LISTS edits)
        set(path "${row_EDIT${edit}_FILE}")
        set(copy_of_source "${${row_TREE}_SOURCE_COPY}")
        if(copy_of_source)
            # The copy's folder as a pattern: a * in it stands for any part of one name.
            string(REGEX REPLACE [=[([][\.+?^$()|\\])]=] [[\\\1]] pattern "${copy_of_source}")
            string(REPLACE "*" "[^/]*" pattern "${pattern}")
            string(REGEX REPLACE "^${pattern}/" "" path "${path}")
        endif()
        file(GLOB file ${SOURCE}/${path})
        if(NOT file MATCHES "^[^;]+$")
            list(APPEND stale "${row}: ${path} is not one file of the sources (${SOURCE}/${path})")
        else()
            file(READ ${file} text)
            string(FIND "${text}" "${row_EDIT${edit}_TEXT}" at)
            if(at EQUAL -1)
                string(REPLACE "\n" "\\n" shown "${row_EDIT${edit}_TEXT}")
                list(APPEND stale "${row}: ${path} does not hold its edit's text, \"${shown}\"")
            endif()
        endif()
    endforeach()
    if(PRESET AND ${row_TREE}_PRESET STREQUAL PRESET)
        set(lacks "")
        foreach(condition IN LISTS row_NEEDS)
            if(NOT condition IN_LIST decided)
                list(APPEND stale "${row}: it NEEDS ${condition}, which ${BUILD} does not decide (${CONDITIONS})")
            elseif(NOT condition IN_LIST held)
                list(APPEND lacks ${condition})
            endif()
        endforeach()
        if(lacks)
            list(JOIN lacks " " lacks)
            list(APPEND passed "${row_TEST} (${lacks})")
        elseif(NOT row_TEST IN_LIST registered)
            string(CONCAT line "${row}: its test, ${row_TEST}, is not registered in ${BUILD}, a build"
                " of the preset ${PRESET} that its tree ${row_TREE} is built with")
            list(APPEND stale "${line}")
        else()
            list(APPEND mine ${row})
        endif()
    endif()
endmacro()

function(mutation row)
    if(ACTION STREQUAL "rows")
        check_row()
        set(rows ${rows} PARENT_SCOPE)
        set(stale "${stale}" PARENT_SCOPE)
        set(mine "${mine}" PARENT_SCOPE)
        set(passed "${passed}" PARENT_SCOPE)
        return()
    endif()
    if(NOT ACTION STREQUAL "row" OR NOT row STREQUAL ROW)
        return()
    endif()
    set(found TRUE PARENT_SCOPE)
    read_row("TREE;TEST;FAILS;SAVE;RUN;COMMIT;NEEDS")
    set(copy ${SCRATCH}/${row_TREE})
    set(preset ${${row_TREE}_PRESET})
    set(setup "${${row_TREE}_SETUP}")
    if(NOT EXISTS ${copy}/build/${preset}/CMakeCache.txt)
        message(FATAL_ERROR "No tree ${row_TREE} in ${copy}: mutations-tree-${row_TREE} makes it")
    endif()
    set(test ${CMAKE_CTEST_COMMAND} --test-dir ${copy}/build/${preset} -R "^${row_TEST}$"
        --no-tests=error --output-on-failure)
    # On what the tree's SETUP made.
    if(setup)
        list(APPEND test -FS "^${setup}$")
    endif()
    if(DEFINED row_COMMIT)
        find_program(GIT git REQUIRED)
        if(NOT IS_DIRECTORY ${copy}/.git)
            message(FATAL_ERROR "${row}: ${copy}/.git is not a repository of the copy's own, to commit in")
        endif()
        execute_process(COMMAND ${GIT} -C ${copy} rev-parse --verify HEAD OUTPUT_VARIABLE head
            OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    endif()

    # Undoes every edit, the commit and the RUN, even after a failure.
    # Last edit first, so that a file edited twice ends as it was before
    # its first edit.
    macro(undo)
        set(edits "")
        foreach(edit RANGE ${row_EDITS})
            list(PREPEND edits ${edit})
        endforeach()
        foreach(edit IN LISTS edits)
            if(DEFINED original_${edit})
                file(WRITE ${edit_${edit}} "${original_${edit}}")
            endif()
        endforeach()
        if(DEFINED row_COMMIT)
            execute_process(COMMAND ${GIT} -C ${copy} reset -q --mixed ${head} COMMAND_ERROR_IS_FATAL ANY)
        endif()
        foreach(path IN LISTS row_SAVE)
            if(EXISTS ${copy}/${path}.saved)
                file(REMOVE_RECURSE ${copy}/${path})
                file(RENAME ${copy}/${path}.saved ${copy}/${path})
            endif()
        endforeach()
    endmacro()
    macro(fail why)
        undo()
        message(FATAL_ERROR "${row}: ${why}")
    endmacro()

    foreach(edit RANGE ${row_EDITS})
        if(edit EQUAL 0)
            continue() # the EDITs count from 1
        endif()
        file(GLOB file ${copy}/${row_EDIT${edit}_FILE})
        if(NOT file MATCHES "^[^;]+$")
            fail("${row_EDIT${edit}_FILE} names not one file in ${copy}, but: ${file}")
        endif()
        set(edit_${edit} ${file})
        file(READ ${file} text)
        string(FIND "${text}" "${row_EDIT${edit}_TEXT}" at)
        if(at EQUAL -1)
            fail("${row_EDIT${edit}_FILE} does not hold \"${row_EDIT${edit}_TEXT}\"")
        endif()
        set(original_${edit} "${text}")
        string(REPLACE "${row_EDIT${edit}_TEXT}" "${row_EDIT${edit}_REPLACEMENT}" text "${text}")
        file(WRITE ${file} "${text}")
    endforeach()
    foreach(path IN LISTS row_SAVE)
        file(REMOVE_RECURSE ${copy}/${path}.saved)
        execute_process(COMMAND cp -a ${copy}/${path} ${copy}/${path}.saved COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    if(row_RUN)
        run(break ${row_RUN})
        if(step_failed)
            fail("${step_output}\nits RUN failed (above)")
        endif()
    endif()
    if(DEFINED row_COMMIT)
        run(commit ${GIT} -c user.name=mutation -c user.email=mutation@bitwise.invalid
            -c commit.gpgSign=false commit -q -a --no-verify -m "mutation ${row}")
        if(step_failed)
            fail("${step_output}\nits edits could not be committed (above)")
        endif()
    endif()
    run(build ${CMAKE_COMMAND} --build --preset ${preset})
    if(step_failed)
        fail("${step_output}\nthe broken copy did not build (above)")
    endif()
    # The test fails (ctest's status 8), saying what the row says.
    # Within the row's own bound: a second make of the release takes a minute.
    set(matches "")
    foreach(regex IN LISTS row_FAILS)
        string(REPLACE ";" "\\;" regex "${regex}")
        list(APPEND matches "--matches=${regex}")
    endforeach()
    run(test ${PYTHON} ${CHECK} --status=8 ${matches} --kill-left --within=1500 -- ${test})
    message("${step_output}")
    if(step_failed)
        fail("the break escaped ${row_TEST}, or it failed for another reason (above)")
    endif()
    undo()
    run(build ${CMAKE_COMMAND} --build --preset ${preset})
    if(step_failed)
        message(FATAL_ERROR "${step_output}\n${row}: the mended copy did not build (above)")
    endif()
    run(test ${PYTHON} ${CHECK} --status=0 --within=1500 -- ${test})
    if(step_failed)
        message(FATAL_ERROR "${step_output}\n${row}: with the break undone, ${row_TEST} fails (above)")
    endif()
    message(STATUS "${row}: ${row_TEST} failed, and passes again once the break is undone")
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/../mutations.cmake)
if(ACTION STREQUAL "rows")
    if(passed)
        list(LENGTH passed count)
        list(REMOVE_DUPLICATES passed)
        list(JOIN passed ", " passed)
        message("passed over ${count} rows, whose tests this build rightly does not register, as it"
            " lacks what they NEED: ${passed}")
    endif()
    if(stale)
        foreach(line IN LISTS stale)
            message("FAIL: ${line}")
        endforeach()
        list(LENGTH stale count)
        message(FATAL_ERROR "Rows of tests/mutations.cmake are stale, at ${count} places (above): mend each"
            " to the sources as they are now")
    endif()
    message("ok: the edits of the rows of the table of mutations hold in the sources")
    if(PRESET)
        list(LENGTH mine count)
        message("ok: of its ${rows} rows, the ${count} built with the preset ${PRESET} name tests"
            " registered here")
    endif()
endif()
if(NOT found)
    message(FATAL_ERROR "mutations.cmake has no ${ACTION} ${TREE}${ROW}")
endif()
