# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The table of mutations, tests/mutations.toml, as tests (label
# mutations, with BITWISE_MUTATIONS: cmake --workflow --preset mutations):
# for each tree, mutations-tree-<tree>, and for each row, mutation-<row>,
# each run by tests/mutate.py, which lists them for configure. In every
# build but one of the source release, harness-mutation-rows finds a stale
# row in a second, with no build: its edits must hold in the sources as
# they are, and in a build of a preset, the tests of the rows built with it
# must be registered here, but those of rows that NEED what this build
# lacks; harness-mutation-rows-shared runs that check in a build that
# cannot link statically, made below.
# (The table is the developers'; a build of the source release, as the
# release's own workflows and packagers make, has no use for it, and the
# release of a row that commits its break is of a tree where that row's own
# edit is gone.)
option(BITWISE_MUTATIONS "Register the table of mutations (tests/mutations.toml): each \
breaks a scratch copy of the sources, which the test it names must then fail." OFF)
set(mutate ${BITWISE_CHECK_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/mutate.py --version=${PROJECT_VERSION}
    --cmake=${CMAKE_COMMAND} --ctest=${CMAKE_CTEST_COMMAND})

set(preset "")
if(BITWISE_PRESET)
    set(preset --preset=${BITWISE_PRESET} --build=${PROJECT_BINARY_DIR} --conditions=${BITWISE_CONDITIONS})
endif()
# In the groups of the presets that run one label alone, too.
set(labels harness)
foreach(group IN ITEMS MUTATIONS RELEASE_CHECKS)
    if(BITWISE_${group})
        string(TOLOWER ${group} label)
        string(REPLACE "_" "-" label ${label})
        list(APPEND labels ${label})
    endif()
endforeach()
include(${PROJECT_SOURCE_DIR}/cmake/modules/commit-time.cmake)
set(rows_checked ON)
if(BITWISE_ARCHIVED_COMMIT_TIME MATCHES "^[0-9]+$") # git archive fills it in
    set(rows_checked OFF)
endif()
if(rows_checked)
    bitwise_check(harness-mutation-rows STATUS 0 WITHIN 60 LABELS ${labels}
        LINES "ok: the edits of the rows of the table of mutations hold in the sources"
        COMMAND ${mutate} ${preset} rows)
endif()
if(NOT rows_checked AND NOT BITWISE_MUTATIONS)
    return()
endif()

# With BITWISE_MUTATIONS, one test for each tree, and one for each row, as
# the runner lists them (mutate.py list); and where the rows are checked,
# what the rows check's build below needs: the tests of the rows built with
# the preset default, and what those rows NEED.
execute_process(COMMAND ${mutate} list OUTPUT_VARIABLE listed ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${error}tests/mutate.py did not list the table of mutations (above)")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/mutations.toml ${CMAKE_CURRENT_SOURCE_DIR}/mutate.py)
set(mutations ${CMAKE_CURRENT_BINARY_DIR}/mutations)
set(default_tests "")
set(default_needs "")
set(missing_rows 0)
string(REPLACE "\n" ";" listed "${listed}")
foreach(line IN LISTS listed)
    if(line STREQUAL "")
        continue() # past the last line's end
    endif()
    string(REPLACE " " ";" fields "${line}")
    list(POP_FRONT fields kind name)
    if(kind STREQUAL "tree")
        set(${name}_PRESET ${fields})
        if(BITWISE_MUTATIONS)
            bitwise_check(mutations-tree-${name} STATUS 0 WITHIN 1800 LABELS mutations
                COMMAND ${mutate} --scratch=${mutations} tree ${name})
            set_tests_properties(mutations-tree-${name} PROPERTIES FIXTURES_SETUP mutations-${name}
                RESOURCE_LOCK mutations-${name})
        endif()
    elseif(kind STREQUAL "row")
        list(POP_FRONT fields tree test) # and what it NEEDS
        if(${tree}_PRESET STREQUAL "default")
            list(APPEND default_tests ${test})
            list(APPEND default_needs ${fields})
            if(test STREQUAL "notices-unknown-archive")
                math(EXPR missing_rows "${missing_rows} + 1")
            endif()
        endif()
        if(BITWISE_MUTATIONS)
            bitwise_check(mutation-${name} STATUS 0 WITHIN 1800 LABELS mutations
                LINES "${name}: ${test} failed, and passes again once the break is undone"
                COMMAND ${mutate} --scratch=${mutations} row ${name})
            set_tests_properties(mutation-${name} PROPERTIES FIXTURES_REQUIRED mutations-${tree}
                RESOURCE_LOCK mutations-${tree})
        endif()
    endif()
endforeach()
if(NOT rows_checked)
    return()
endif()

# The rows check in a build of the preset default that cannot link
# statically, and so has no relink either: its CTestTestfile.cmake registers
# the tests of the rows built with that preset but program-account and
# relink-glibc, whose rows it passes over, saying so; and, a fault, but
# notices-unknown-archive too, which it has what it needs for, whose rows
# it fails. Every other thing those rows NEED it has.
set(shared ${CMAKE_CURRENT_BINARY_DIR}/mutation-rows-shared)
list(REMOVE_DUPLICATES default_tests)
list(REMOVE_ITEM default_tests program-account relink-glibc notices-unknown-archive)
list(TRANSFORM default_tests REPLACE "(.+)" "add_test(\\1 true)")
list(JOIN default_tests "\n" registered)
file(CONFIGURE OUTPUT ${shared}/CTestTestfile.cmake CONTENT "${registered}\n" @ONLY)
list(REMOVE_DUPLICATES default_needs)
list(REMOVE_ITEM default_needs static relink)
list(TRANSFORM default_needs APPEND " ON")
list(JOIN default_needs "\n" conditions)
file(CONFIGURE OUTPUT ${shared}/conditions.txt CONTENT "static OFF\nrelink OFF\n${conditions}\n" @ONLY)
bitwise_check(harness-mutation-rows-shared STATUS 1 LABELS harness
    MATCHES "passed over [0-9]+ rows, whose tests this build rightly does not register, as it lacks what they NEED: program-account \\(static\\), relink-glibc \\(relink\\) "
        "FAIL: [a-z0-9-]+: its test, notices-unknown-archive, is not registered in ${shared}, a build of the preset default"
        "Rows of tests/mutations\\.toml are stale, at ${missing_rows} places"
    COMMAND ${mutate} --preset=default --build=${shared} --conditions=${shared}/conditions.txt rows)
