# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The table of mutations, tests/mutations.cmake, as tests (label
# mutations, with BITWISE_MUTATIONS: cmake --workflow --preset mutations):
# for each tree, mutations-tree-<tree>, and for each row, mutation-<row>,
# each run by tests/scripts/mutate.cmake. In every build but one of the
# source release, harness-mutation-rows finds a stale row in a second, with
# no build: its edits must hold in the sources as they are, and in a build
# of a preset, the tests of the rows built with it must be registered here.
# (The table is the developers'; a build of the source release, as the
# release's own workflows and packagers make, has no use for it, and the
# release of a row that commits its break is of a tree where that row's own
# edit is gone.)
option(BITWISE_MUTATIONS "Register the table of mutations (tests/mutations.cmake): each \
breaks a scratch copy of the sources, which the test it names must then fail." OFF)
set(mutate_script ${CMAKE_CURRENT_SOURCE_DIR}/scripts/mutate.cmake)
set(mutate ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION})

set(preset "")
if(BITWISE_PRESET)
    set(preset -DPRESET=${BITWISE_PRESET} -DBUILD=${PROJECT_BINARY_DIR})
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
if(NOT BITWISE_ARCHIVED_COMMIT_TIME MATCHES "^[0-9]+$") # git archive fills it in
    bitwise_check(harness-mutation-rows STATUS 0 WITHIN 60 LABELS ${labels}
        LINES "ok: the edits of the rows of the table of mutations hold in the sources"
        COMMAND ${mutate} -DACTION=rows ${preset} -P ${mutate_script})
endif()

if(NOT BITWISE_MUTATIONS)
    return()
endif()
# One test for each tree, and one for each row.
set(mutations ${CMAKE_CURRENT_BINARY_DIR}/mutations)
list(APPEND mutate -DSCRATCH=${mutations} -DCHECK=${CMAKE_CURRENT_SOURCE_DIR}/scripts/check.cmake)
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
include(${PROJECT_SOURCE_DIR}/cmake/modules/facts.cmake)
bitwise_read_facts(${PROJECT_SOURCE_DIR} ${PROJECT_VERSION})
include(${CMAKE_CURRENT_SOURCE_DIR}/mutations.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/mutations.cmake ${CMAKE_CURRENT_SOURCE_DIR}/expected.txt
    ${CMAKE_CURRENT_SOURCE_DIR}/title.txt)
