# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Relinks the program against a copy of the libc.a that its link took, in a
# folder of its own, as THIRD-PARTY-NOTICES says to, and checks that the
# relinked program took the copy and writes the six lines, byte for byte:
#
#   cmake -DSOURCE=<source folder> -DWORK=<scratch folder> -DMAP=<the program's map>
#         "-DOPTIONS=<the configure options, with <folder>>" -DGENERATOR=<generator>
#         [-DEMULATOR=<emulator>] -DEXPECTED=<the six lines> -P relink.cmake

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${MAP} taken REGEX "[^ \t()]+/libc\\.a\\(")
list(GET taken 0 taken)
string(REGEX MATCH "[^ \t()]+/libc\\.a" libc "${taken}")
if(NOT libc)
    message(FATAL_ERROR "${MAP} records no libc.a: the program is not linked statically with glibc")
endif()
file(REAL_PATH ${libc} libc)

set(folder ${WORK}/another-libc)
set(build ${WORK}/build-relinked)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${folder})
file(COPY ${libc} DESTINATION ${folder})
list(TRANSFORM OPTIONS REPLACE "<folder>" "${folder}")
execute_process(COMMAND ${CMAKE_COMMAND} -G ${GENERATOR} -S ${SOURCE} -B ${build} ${OPTIONS}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

file(READ ${build}/bitwise.map map)
string(FIND "${map}" "${folder}/libc.a(" at)
if(at EQUAL -1)
    message(FATAL_ERROR "The relinked program did not take ${folder}/libc.a: ${build}/bitwise.map")
endif()
string(REPLACE "${folder}/libc.a(" "" others "${map}")
if(others MATCHES "[^ \t\n()]+/libc\\.a\\(")
    message(FATAL_ERROR "The relinked program took ${CMAKE_MATCH_0}, besides ${folder}/libc.a")
endif()

execute_process(COMMAND ${EMULATOR} ${build}/bitwise
    OUTPUT_FILE ${WORK}/stdout RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "The relinked program exited with status ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/stdout ${EXPECTED}
    RESULT_VARIABLE differ)
if(differ)
    file(READ ${WORK}/stdout written)
    message(FATAL_ERROR "The relinked program wrote, instead of the six lines of ${EXPECTED}:\n${written}")
endif()
message(STATUS "relinked against ${folder}/libc.a, a copy of ${libc}: the six lines, byte for byte")
