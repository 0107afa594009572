# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# What of others' code the program holds, said by the link itself: the link
# writes a map of what it took (bitwise.map), and from it and the table in
# third-party.cmake the build writes THIRD-PARTY-NOTICES, which the packages
# carry where a licence of what was taken asks for it. Included by
# CMakeLists.txt once the target and the packages' names are set.
#
# Sets BITWISE_NOTICES_INSTALLED, the path below the prefix that the notices
# install to where the link is static, for the install-layout test.

include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

# The map: GNU ld, gold, lld and mold take -Map, Apple's ld -map.
set(BITWISE_MAP ${PROJECT_BINARY_DIR}/bitwise.map)
check_linker_flag(CXX LINKER:-Map=${PROJECT_BINARY_DIR}/CMakeFiles/probe.map BITWISE_LINKER_MAP)
set(BITWISE_NOTICES_MAP_OPTION "")
if(BITWISE_LINKER_MAP)
    set(BITWISE_NOTICES_MAP_OPTION LINKER:-Map=)
else()
    check_linker_flag(CXX LINKER:-map,${PROJECT_BINARY_DIR}/CMakeFiles/probe.map BITWISE_LINKER_MAP_APPLE)
    if(BITWISE_LINKER_MAP_APPLE)
        set(BITWISE_NOTICES_MAP_OPTION LINKER:-map,)
    endif()
endif()
if(BITWISE_NOTICES_MAP_OPTION)
    target_link_options(bitwise PRIVATE ${BITWISE_NOTICES_MAP_OPTION}${BITWISE_MAP})
    set(map ${BITWISE_MAP})
    message(STATUS "bitwise: the link writes its map, bitwise.map, and the notices name what it took")
else()
    set(map "")
    message(STATUS "bitwise: the linker writes no map (-Map or -map), so the notices cannot name what the link took")
endif()

# Where each piece comes from: the package that owns it, where dpkg-query
# can say, as PATH finds it.
find_program(BITWISE_DPKG_QUERY dpkg-query NO_CACHE NO_CMAKE_PATH NO_CMAKE_ENVIRONMENT_PATH NO_CMAKE_SYSTEM_PATH)
if(BITWISE_DPKG_QUERY)
    message(STATUS "bitwise: the notices give each library's version from its package (dpkg-query)")
else()
    message(STATUS "bitwise: no dpkg-query, so the notices give the compiler's version for its own"
        " libraries and none for the others")
endif()

# Where it cannot, the compiler says which C runtime it builds for, and
# which version, as its headers define them.
set(runtime "")
if(NOT BITWISE_DPKG_QUERY)
    set(probe ${PROJECT_BINARY_DIR}/CMakeFiles/runtime-version.cpp)
    file(WRITE ${probe} "#include <cstdio>\n#if defined __GLIBC__\nruntime: glibc __GLIBC__.__GLIBC_MINOR__\n"
        "#elif defined __MINGW64_VERSION_STR\nruntime: MinGW-w64 __MINGW64_VERSION_STR\n#endif\n")
    separate_arguments(flags NATIVE_COMMAND "${CMAKE_CXX_FLAGS}")
    if(CMAKE_SYSROOT)
        list(APPEND flags --sysroot=${CMAKE_SYSROOT})
    endif()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${flags} -E -P ${probe}
        OUTPUT_VARIABLE said ERROR_QUIET RESULT_VARIABLE result)
    if(result EQUAL 0 AND said MATCHES "\nruntime: ([^\n]+)")
        string(REGEX REPLACE "[\" ]+" " " runtime "${CMAKE_MATCH_1}")
        string(REGEX REPLACE " \\. " "." runtime "${runtime}")
        string(STRIP "${runtime}" runtime)
        message(STATUS "bitwise: the compiler builds for ${runtime}, which the notices say")
    endif()
endif()

# The command that relinks the program against another libc.a, where it is
# linked statically with glibc, which the LGPL asks to be possible (and
# the test of it, where the link's map can show what it took).
set(BITWISE_RELINKS_GLIBC OFF)
if(BITWISE_LINKS_STATIC AND NOT WIN32 AND BITWISE_NOTICES_MAP_OPTION)
    check_cxx_source_compiles("#include <cstdio>\n#ifndef __GLIBC__\n#error not glibc\n#endif\nint main() {}"
        BITWISE_GLIBC)
    set(BITWISE_RELINKS_GLIBC ${BITWISE_GLIBC})
endif()

# It runs from the source release, as the notices give it and the relink
# test runs it: this build's settings, with <folder> for the one that holds
# the libc.a.
set(BITWISE_RELINK_OPTIONS -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DBITWISE_STATIC=ON)
if(CMAKE_TOOLCHAIN_FILE)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${CMAKE_TOOLCHAIN_FILE}" NORMALIZE in_source)
    if(in_source)
        file(RELATIVE_PATH toolchain ${PROJECT_SOURCE_DIR} ${CMAKE_TOOLCHAIN_FILE})
    else()
        set(toolchain ${CMAKE_TOOLCHAIN_FILE})
    endif()
    list(APPEND BITWISE_RELINK_OPTIONS -DCMAKE_TOOLCHAIN_FILE=${toolchain})
endif()
if(BITWISE_CROSS_TRIPLET)
    list(APPEND BITWISE_RELINK_OPTIONS -DBITWISE_CROSS_TRIPLET=${BITWISE_CROSS_TRIPLET})
endif()
# The folder goes on every link, configure's trial links too, and those
# link statically as well: a dynamic one would take that libc.a in place of
# the shared C library, which some targets' libgcc cannot link with.
list(APPEND BITWISE_RELINK_OPTIONS -DBUILD_TESTING=OFF "-DCMAKE_EXE_LINKER_FLAGS=-static -L<folder>")
set(relink "cmake -S . -B build-relinked")
foreach(option IN LISTS BITWISE_RELINK_OPTIONS)
    if(option MATCHES " ")
        string(APPEND relink " \"${option}\"")
    else()
        string(APPEND relink " ${option}")
    endif()
endforeach()
string(APPEND relink " && cmake --build build-relinked")

# The notices: THIRD-PARTY-NOTICES here, and the copy that installs, in
# notices/, written only where the link took what asks for it.
string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" system)
if(CPACK_SYSTEM_NAME)
    set(system ${CPACK_SYSTEM_NAME})
endif()
if(WIN32)
    set(shipped THIRD-PARTY-NOTICES.txt)
    set(BITWISE_NOTICES_INSTALLED ${shipped})
    set(destination .)
else()
    set(shipped THIRD-PARTY-NOTICES)
    set(BITWISE_NOTICES_INSTALLED ${CMAKE_INSTALL_DOCDIR}/${shipped})
    set(destination ${CMAKE_INSTALL_DOCDIR})
endif()
# GCC's version, where GCC builds, for its own libraries.
set(gcc "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(gcc "GCC ${CMAKE_CXX_COMPILER_VERSION}")
endif()
set(BITWISE_NOTICES ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES)
set(BITWISE_NOTICES_ARGUMENTS -DSOURCE=${PROJECT_SOURCE_DIR} -DMAP=${map}
    -DWINDOWS=${WIN32} -DSTATIC=${BITWISE_LINKS_STATIC} -DPROGRAM=$<TARGET_FILE_NAME:bitwise>
    -DVERSION=${PROJECT_VERSION} -DPACKAGE=${PROJECT_NAME}-${PROJECT_VERSION}-${system}
    "-DRELINK=${relink}" "-DCOMPILER=${gcc}" "-DRUNTIME=${runtime}"
    -DDPKG_QUERY=${BITWISE_DPKG_QUERY})
# Written after every link, and a change of the table or of a text links
# again: a step of the program's own, since a command with outputs of its
# own could not live in a folder with a # in its path.
file(GLOB notice_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/notices/* ${PROJECT_SOURCE_DIR}/LICENSES/*)
set_property(TARGET bitwise APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/write-notices.cmake
    ${PROJECT_SOURCE_DIR}/cmake/third-party.cmake ${PROJECT_SOURCE_DIR}/cmake/packages.cmake
    ${notice_sources})
add_custom_command(TARGET bitwise POST_BUILD
    COMMAND ${CMAKE_COMMAND} ${BITWISE_NOTICES_ARGUMENTS} -DOUTPUT=${BITWISE_NOTICES}
        -DSHIP=${PROJECT_BINARY_DIR}/notices/${shipped}
        -P ${PROJECT_SOURCE_DIR}/cmake/write-notices.cmake
    COMMENT "Writing THIRD-PARTY-NOTICES from the link's map"
    VERBATIM)
install(FILES ${PROJECT_BINARY_DIR}/notices/${shipped} DESTINATION ${destination} OPTIONAL)
