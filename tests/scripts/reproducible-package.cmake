# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Makes the package in the two folders that reproducible-build.cmake built
# the program in, the second time from another time zone, with umask 077
# and with options for zip in the environment (ZIPOPT, ZIP: store, do not
# compress), and checks that the two are the same bytes:
#
#   cmake -DWORK=... -DPACKAGE=... -DSH=... -P reproducible-package.cmake
cmake_minimum_required(VERSION 3.25)

set(one ${WORK}/one)
set(another ${WORK}/another/place)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${one} --target package
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=<+14>-14 ZIPOPT=-0 ZIP=-0
        ${SH} -c "umask 077 && exec \"$0\" \"$@\"" ${CMAKE_COMMAND} --build ${another} --target package
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(SHA256 ${one}/${PACKAGE} wanted)
file(SHA256 ${another}/${PACKAGE} hash)
if(NOT hash STREQUAL wanted)
    message(FATAL_ERROR "Not reproducible: ${another}/${PACKAGE} differs from ${one}/${PACKAGE}")
endif()
message(STATUS "${PACKAGE}: the same ${wanted} from two folders, time zones and umasks")
