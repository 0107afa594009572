# Builds the program twice more, from the same sources in two other folders,
# and checks that all three builds made the same bytes, with no build folder
# named inside.
#
#   cmake -DSOURCE=... -DWORK=... -DBUILT=... -DNAME=... -DGENERATOR=...
#         -DBUILD_TYPE=... -DCXX=... -DSTATIC=ON|OFF [-DTOOLCHAIN=...] -P reproducible.cmake

set(places ${WORK}/one ${WORK}/another/place)
file(REMOVE_RECURSE ${WORK})
set(configure_args -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
    -DCMAKE_CXX_COMPILER=${CXX} -DBITWISE_STATIC=${STATIC} -DBUILD_TESTING=OFF)
if(TOOLCHAIN)
    list(APPEND configure_args -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()

set(files ${BUILT})
foreach(place IN LISTS places)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${place} ${configure_args}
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
