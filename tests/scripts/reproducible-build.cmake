# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Builds the program twice more, from the same sources and with the same
# settings (an initial cache that holds every setting of the build under
# test, and its generator) in two other folders, and checks that all three
# builds made the same bytes, with no build folder named inside. The
# second rebuild runs under another clock, a year and a day from now, where
# FAKETIME names faketime; the settings make the compiler refuse __DATE__
# and its kin as well (-Werror=date-time), where it can.
#
#   cmake -DSOURCE=... -DWORK=... -DSETTINGS=... -DGENERATOR=... [-DPLATFORM=...]
#         [-DTOOLSET=...] [-DFAKETIME=...] -DBUILT=... -DNAME=... -P reproducible-build.cmake
#
# The two builds stay in WORK/one and WORK/another/place, for
# reproducible-package.cmake.
cmake_minimum_required(VERSION 3.25)

set(generator -G ${GENERATOR})
if(PLATFORM)
    list(APPEND generator -A ${PLATFORM})
endif()
if(TOOLSET)
    list(APPEND generator -T ${TOOLSET})
endif()

set(places ${WORK}/one ${WORK}/another/place)
file(REMOVE_RECURSE ${WORK})
set(files ${BUILT})
set(clock "")
foreach(place IN LISTS places)
    foreach(step IN ITEMS configure build)
        if(step STREQUAL "configure")
            set(command ${CMAKE_COMMAND} -C ${SETTINGS} ${generator} -S ${SOURCE} -B ${place}
                -DBUILD_TESTING=OFF)
        else()
            set(command ${CMAKE_COMMAND} --build ${place})
        endif()
        execute_process(COMMAND ${clock} ${command} OUTPUT_VARIABLE out ERROR_VARIABLE out
            RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${out}\nNot reproducible: the rebuild in ${place} did not ${step}"
                " (above)")
        endif()
    endforeach()
    list(APPEND files ${place}/${NAME})
    if(FAKETIME)
        set(clock ${FAKETIME} -f +366d)
    endif()
endforeach()

file(SHA256 ${BUILT} wanted)
get_filename_component(built_dir ${BUILT} DIRECTORY)
set(failures "")
foreach(file IN LISTS files)
    file(SHA256 ${file} hash)
    if(NOT hash STREQUAL wanted)
        string(APPEND failures "\n  ${file} differs from ${BUILT}")
    endif()
    file(STRINGS ${file} strings ENCODING UTF-8)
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
if(FAKETIME)
    set(clock ", the last a year and a day from now")
endif()
message(STATUS "${NAME}: the same ${wanted} from three folders${clock}")
