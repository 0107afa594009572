# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Builds the program twice more, from the same sources and with the same
# settings in two other folders, and checks that all three builds made the
# same bytes, with no build folder named inside:
#
#   cmake -DSOURCE=... -DWORK=... -DSETTINGS=... -DGENERATOR=... -DBUILT=...
#         -DNAME=... -P reproducible.cmake
#
# Then, with -DPACKAGE, it makes the package in both of those folders, the
# second time from another time zone and with umask 077, and checks that the
# two are the same bytes:
#
#   cmake -DWORK=... -DPACKAGE=... -DZIP=... -DSH=... -P reproducible.cmake

set(places ${WORK}/one ${WORK}/another/place)

if(PACKAGE)
    if(NOT ZIP)
        if("$ENV{CI}")
            message(FATAL_ERROR "No zip program, which the package needs to be reproducible.")
        endif()
        message("SKIP: no zip program, which the package needs to be reproducible")
        return()
    endif()
    list(GET places 0 one)
    list(GET places 1 another)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${one} --target package
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=<+14>-14
            ${SH} -c "umask 077 && exec \"$0\" \"$@\"" ${CMAKE_COMMAND} --build ${another} --target package
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(SHA256 ${one}/${PACKAGE} wanted)
    file(SHA256 ${another}/${PACKAGE} hash)
    if(NOT hash STREQUAL wanted)
        message(FATAL_ERROR "Not reproducible: ${another}/${PACKAGE} differs from ${one}/${PACKAGE}")
    endif()
    message(STATUS "${PACKAGE}: the same ${wanted} from two folders, time zones and umasks")
    return()
endif()

file(REMOVE_RECURSE ${WORK})
set(files ${BUILT})
foreach(place IN LISTS places)
    execute_process(COMMAND ${CMAKE_COMMAND} -C ${SETTINGS} -G ${GENERATOR} -S ${SOURCE} -B ${place}
            -DBUILD_TESTING=OFF
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${place}
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND files ${place}/${NAME})
endforeach()

file(SHA256 ${BUILT} wanted)
get_filename_component(built_dir ${BUILT} DIRECTORY)
set(failures "")
foreach(file IN LISTS files)
    file(SHA256 ${file} hash)
    if(NOT hash STREQUAL wanted)
        string(APPEND failures "\n  ${file} differs from ${BUILT}")
    endif()
    file(STRINGS ${file} strings)
    foreach(dir IN ITEMS ${SOURCE} ${built_dir} ${places})
        string(FIND "${strings}" "${dir}" at)
        if(NOT at EQUAL -1)
            string(APPEND failures "\n  ${file} names the folder ${dir}")
        endif()
    endforeach()
endforeach()
if(failures)
    message(FATAL_ERROR "Not reproducible:${failures}")
endif()
message(STATUS "${NAME}: the same ${wanted} from three folders")
