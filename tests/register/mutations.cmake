# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The table of mutations, tests/mutations.cmake, as tests (label
# mutations, with BITWISE_MUTATIONS: cmake --workflow --preset mutations):
# for each tree, mutations-tree-<tree>, and for each row, mutation-<row>,
# each run by tests/scripts/mutate.cmake.
option(BITWISE_MUTATIONS "Register the table of mutations (tests/mutations.cmake): each \
breaks a scratch copy of the sources, which the test it names must then fail." OFF)
if(NOT BITWISE_MUTATIONS)
    return()
endif()
# One test for each tree, and one for each row.
set(mutate_script ${CMAKE_CURRENT_SOURCE_DIR}/scripts/mutate.cmake)
set(mutations ${CMAKE_CURRENT_BINARY_DIR}/mutations)
set(mutate ${CMAKE_COMMAND} -DSCRATCH=${mutations}
    -DCHECK=${CMAKE_CURRENT_SOURCE_DIR}/scripts/check.cmake -DSOURCE=${PROJECT_SOURCE_DIR})
function(mutation_tree tree)
    bitwise_check(mutations-tree-${tree} STATUS 0 WITHIN 1800 LABELS mutations
        COMMAND ${mutate} -DACTION=tree -DTREE=${tree} -P ${mutate_script})
    set_tests_properties(mutations-tree-${tree} PROPERTIES FIXTURES_SETUP mutations-${tree}
        RESOURCE_LOCK mutations-${tree})
endfunction()
function(mutation row)
    read_row("TREE;TEST;FAILS;SAVE;RUN;COMMIT")
    bitwise_check(mutation-${row} STATUS 0 WITHIN 1800 LABELS mutations
        LINES "-- ${row}: ${row_TEST} failed, and passes again once the break is undone"
        COMMAND ${mutate} -DACTION=row -DROW=${row} -P ${mutate_script})
    set_tests_properties(mutation-${row} PROPERTIES FIXTURES_REQUIRED mutations-${row_TREE}
        RESOURCE_LOCK mutations-${row_TREE})
endfunction()
include(${CMAKE_CURRENT_SOURCE_DIR}/mutations.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/mutations.cmake)
