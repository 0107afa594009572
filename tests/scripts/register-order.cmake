# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The order in which tests/CMakeLists.txt registers the concerns changes
# nothing: the source, and a copy of it whose list of concerns is reversed,
# configured alike, register the same tests, each with the same command and
# properties (but for where it was registered, and the order of DEPENDS,
# which CTest makes from the fixtures).
#
#   cmake -DSOURCE=<source folder> -DWORK=<folder> -P register-order.cmake -- <configure argument>...
#
# The arguments go to both configures, after -S and -B.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/modules/script-command.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/modules/registered-tests.cmake)
bitwise_script_command(arguments)
if(NOT SOURCE OR NOT WORK)
    message(FATAL_ERROR "usage: cmake -DSOURCE=<source folder> -DWORK=<folder> -P"
        " register-order.cmake -- <configure argument>...")
endif()

file(REMOVE_RECURSE ${WORK})
set(copy ${WORK}/reversed)
file(MAKE_DIRECTORY ${copy})
# The source's files, less git's and every build folder in it: build/, a
# packager's (obj-<triplet>, with its CMakeCache.txt), and the one that
# holds WORK, which would otherwise be copied into itself.
file(GLOB top LIST_DIRECTORIES TRUE ${SOURCE}/* ${SOURCE}/.*)
set(copied "")
foreach(entry IN LISTS top)
    string(FIND "${WORK}/" "${entry}/" holds_work)
    if(entry MATCHES "/(build|\\.git)$" OR EXISTS ${entry}/CMakeCache.txt OR holds_work EQUAL 0)
        continue()
    endif()
    list(APPEND copied ${entry})
endforeach()
file(COPY ${copied} DESTINATION ${copy})

set(lists ${copy}/tests/CMakeLists.txt)
file(READ ${lists} text)
if(NOT text MATCHES "foreach\\(concern IN ITEMS ([^)]+)\\)")
    message(FATAL_ERROR "${lists} has no foreach(concern IN ITEMS ...) to reverse")
endif()
set(listed "${CMAKE_MATCH_0}")
string(REGEX MATCHALL "[a-z-]+" concerns "${CMAKE_MATCH_1}")
list(REVERSE concerns)
list(JOIN concerns " " reversed)
string(REPLACE "${listed}" "foreach(concern IN ITEMS ${reversed})" text "${text}")
file(WRITE ${lists} "${text}")

# <text> as a JSON string holds it, without the quotes: ctest writes a
# letter beyond ASCII, as in a folder named ç, as \u00e7.
function(json_escaped variable text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(JSON object SET "{}" text "\"${text}\"")
    string(REGEX REPLACE "^[^\"]*\"text\"[^\"]*\"(.*)\"[^\"]*$" "\\1" text "${object}")
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# Each test as its JSON text, named <prefix>_<name>, from a configure of
# <source> in <build>, with <source> and <build> read as SOURCE and BUILD.
# A file of the source that the arguments name (a compiler, say) is the
# copy's in the copy's configure.
function(registered prefix source build names)
    string(REPLACE "${SOURCE}/" "${source}/" arguments "${arguments}")
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${source} -B ${build} ${arguments}
        OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${out}\n${source} did not configure in ${build} (above)")
    endif()
    bitwise_registered_tests(tests ${build})
    json_escaped(build_text "${build}")
    json_escaped(source_text "${source}")
    foreach(name IN LISTS tests_names)
        set(test "${tests_${name}}")
        string(REPLACE "${build_text}" "BUILD" test "${test}")
        string(REPLACE "${source_text}" "SOURCE" test "${test}")
        string(JSON test REMOVE "${test}" backtrace)
        string(JSON properties ERROR_VARIABLE none LENGTH "${test}" properties)
        if(none)
            set(properties 0)
        endif()
        math(EXPR last_property "${properties} - 1")
        foreach(property RANGE ${last_property} 0 -1)
            if(property LESS 0)
                break()
            endif()
            string(JSON property_name GET "${test}" properties ${property} name)
            if(property_name STREQUAL "DEPENDS")
                string(JSON test REMOVE "${test}" properties ${property})
            endif()
        endforeach()
        set(${prefix}_${name} "${test}" PARENT_SCOPE)
    endforeach()
    set(${names} ${tests_names} PARENT_SCOPE)
endfunction()

registered(listed ${SOURCE} ${WORK}/as-listed listed_names)
registered(reversed ${copy} ${WORK}/reversed-build reversed_names)

# A test registered in one order alone, or otherwise in each.
set(differ "")
foreach(name IN LISTS listed_names reversed_names)
    if(NOT DEFINED listed_${name} OR NOT DEFINED reversed_${name}
            OR NOT listed_${name} STREQUAL reversed_${name})
        list(APPEND differ ${name})
    endif()
endforeach()
list(REMOVE_DUPLICATES differ)
list(LENGTH listed_names count)
if(differ)
    list(JOIN differ " " differ)
    message(FATAL_ERROR "Registered otherwise when the concerns are registered in the reverse"
        " order (${reversed}): ${differ}")
endif()
list(JOIN concerns " " shown)
message(STATUS "the same ${count} tests, registered in the order listed and in the reverse: ${shown}")
