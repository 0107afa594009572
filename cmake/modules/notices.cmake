# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# What of others' code the program holds, said by the link itself: the
# linker, given --trace twice, names each object and archive member it takes,
# and the target's linker launcher (record-link.cmake) keeps that record,
# bitwise.trace, wherever the linker takes --trace. From it, the package
# database and the table of licences (licences.py), the build writes
# THIRD-PARTY-NOTICES (cmake/scripts/write-notices.py, in Python 3 with
# python3-debian, which configure finds): a summary of what the link took
# from each package, under which licences and how the program meets them,
# then each package's own copyright file and the licence texts that apply
# or that file refers to. A static install carries it. Included by
# CMakeLists.txt once the target and the packages' names are set.
#
# Sets BITWISE_NOTICES_INSTALLED, the path below the prefix that the notices
# install to, where a static link makes notices, for the install-layout
# test; BITWISE_NOTICES_COMMAND, how write-notices.py is run, for the
# tests; and BITWISE_RELINKS_GLIBC.

include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(${CMAKE_CURRENT_LIST_DIR}/python.cmake)

# The record: GNU ld, gold, lld and mold all take --trace, and name the
# archive members too where it is given twice.
set(BITWISE_RECORD ${PROJECT_BINARY_DIR}/${BITWISE_PROGRAM}.trace)
check_linker_flag(CXX LINKER:--trace,--trace BITWISE_LINKER_TRACE)

# Where each piece comes from: the package that owns it, as dpkg-query says,
# found on PATH.
find_program(BITWISE_DPKG_QUERY dpkg-query NO_CACHE NO_CMAKE_PATH NO_CMAKE_ENVIRONMENT_PATH NO_CMAKE_SYSTEM_PATH)

set(BITWISE_NOTICES_INSTALLED "")
set(BITWISE_NOTICES_COMMAND "")
set(BITWISE_RELINKS_GLIBC OFF)
if(NOT BITWISE_LINKER_TRACE)
    message(STATUS "bitwise: this build makes no notices: its linker takes no --trace, which would say what the link took")
    return()
endif()

# Has <target>'s link keep its record in <file>.
function(bitwise_record_link target file)
    target_link_options(${target} PRIVATE LINKER:--trace,--trace)
    set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -DRECORD=${file}
        -P ${PROJECT_SOURCE_DIR}/cmake/scripts/record-link.cmake --)
endfunction()
# The record is kept wherever the linker can say what it took, with a
# package database or without: the relink checks its pieces against it.
bitwise_record_link(${BITWISE_PROGRAM} ${BITWISE_RECORD})
if(NOT BITWISE_DPKG_QUERY)
    message(STATUS "bitwise: the link keeps its record, bitwise.trace")
    message(STATUS "bitwise: this build makes no notices: there is no package database (dpkg-query) to say whose files the link took")
    return()
elseif(BITWISE_LINKS_STATIC)
    message(STATUS "bitwise: the link keeps its record, bitwise.trace, and the install carries the notices of the packages it took from")
else()
    message(STATUS "bitwise: the link keeps its record, bitwise.trace; linked against the shared libraries, the install carries no notices")
endif()
# The notices' writer: Python 3 with Debian's reader of copyright files.
bitwise_python_lacks(missing debian.copyright)
if(missing)
    list(JOIN missing " " missing)
    message(FATAL_ERROR "bitwise: to write the notices, install ${missing}")
endif()

# The command that relinks the program against another glibc, where it is
# linked statically with it, which the LGPL asks to be possible (and the
# test of it). It runs from the source release, as the notices give it and
# the relink test runs it: the settings that make this target, with <folder>
# for the one that holds the pieces of glibc to take first (-B for the start
# files, -L for the archives, which not every compiler's -B reaches); then
# the check that the link took every piece in that folder.
if(BITWISE_LINKS_STATIC AND NOT WIN32)
    check_cxx_source_compiles("#include <cstdio>\n#ifndef __GLIBC__\n#error not glibc\n#endif\nint main() {}"
        BITWISE_GLIBC)
    set(BITWISE_RELINKS_GLIBC ${BITWISE_GLIBC})
endif()
set(relink "")
if(BITWISE_RELINKS_GLIBC)
    set(options -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DBITWISE_STATIC=ON)
    if(CMAKE_TOOLCHAIN_FILE)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${CMAKE_TOOLCHAIN_FILE}" NORMALIZE in_source)
        if(in_source)
            file(RELATIVE_PATH toolchain ${PROJECT_SOURCE_DIR} ${CMAKE_TOOLCHAIN_FILE})
        else()
            set(toolchain ${CMAKE_TOOLCHAIN_FILE})
        endif()
        list(APPEND options -DCMAKE_TOOLCHAIN_FILE=${toolchain})
        if(BITWISE_CROSS_TRIPLET)
            list(APPEND options -DBITWISE_CROSS_TRIPLET=${BITWISE_CROSS_TRIPLET})
        endif()
    elseif(CMAKE_CROSSCOMPILING OR CMAKE_CXX_COMPILER_TARGET)
        # A cross build given on the command line: the system, the compiler
        # and its target, as given.
        list(APPEND options -DCMAKE_SYSTEM_NAME=${CMAKE_SYSTEM_NAME}
            -DCMAKE_SYSTEM_PROCESSOR=${CMAKE_SYSTEM_PROCESSOR} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER})
        foreach(variable IN ITEMS CMAKE_CXX_COMPILER_TARGET CMAKE_SYSROOT)
            if(${variable})
                list(APPEND options -D${variable}=${${variable}})
            endif()
        endforeach()
    endif()
    # The flags this build was configured with (a packager's, from CXXFLAGS
    # and LDFLAGS), so that the relink makes the same program; where they
    # ask for debug information, it names the relink's source folder as it
    # names this one, after the last map of the flags that matches it.
    foreach(variable IN ITEMS CMAKE_CXX_FLAGS CMAKE_INTERPROCEDURAL_OPTIMIZATION
            CMAKE_POSITION_INDEPENDENT_CODE)
        if(NOT "${${variable}}" STREQUAL "")
            list(APPEND options "-D${variable}=${${variable}}")
        endif()
    endforeach()
    set(flags "${CMAKE_CXX_FLAGS}")
    if(CMAKE_BUILD_TYPE)
        string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
        string(APPEND flags " ${CMAKE_CXX_FLAGS_${type}}")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(debug OFF)
    set(source_as "${PROJECT_SOURCE_DIR}")
    if(NOT BITWISE_SOURCE_FOLDER_AS STREQUAL "")
        set(source_as "${BITWISE_SOURCE_FOLDER_AS}")
    endif()
    foreach(flag IN LISTS flags)
        if(flag STREQUAL "-g0")
            set(debug OFF)
        elseif(flag MATCHES "^-g")
            set(debug ON)
        elseif(BITWISE_SOURCE_FOLDER_AS STREQUAL "" AND flag MATCHES "^-f(file|debug)-prefix-map=([^=]*)=(.*)$")
            set(to "${CMAKE_MATCH_3}")
            string(LENGTH "${CMAKE_MATCH_2}" length)
            string(SUBSTRING "${PROJECT_SOURCE_DIR}" 0 ${length} start)
            if(start STREQUAL CMAKE_MATCH_2)
                string(SUBSTRING "${PROJECT_SOURCE_DIR}" ${length} -1 rest)
                set(source_as "${to}${rest}")
            endif()
        endif()
    endforeach()
    if(debug AND BITWISE_MAPS_BUILD_FOLDER)
        list(APPEND options "-DBITWISE_SOURCE_FOLDER_AS=${source_as}")
    endif()
    # The folder goes on every link, configure's trial links too, and those
    # link statically as well: a dynamic one would take that libc.a in place
    # of the shared C library, which some targets' libgcc cannot link with.
    string(STRIP "${CMAKE_EXE_LINKER_FLAGS}" linker_flags)
    if(NOT linker_flags STREQUAL "")
        string(APPEND linker_flags " ")
    endif()
    list(APPEND options -DBUILD_TESTING=OFF
        "-DCMAKE_EXE_LINKER_FLAGS=${linker_flags}-static \"-B<folder>/\" \"-L<folder>\"")
    set(relink "cmake -S . -B build-relinked")
    foreach(option IN LISTS options)
        # Quoted for sh where it holds more than letters, digits and
        # ./=:,+@%_-, a ' in it as '\''.
        if(option MATCHES "[^A-Za-z0-9./=:,+@%_-]")
            string(REPLACE "'" "'\\''" option "${option}")
            string(APPEND relink " '${option}'")
        else()
            string(APPEND relink " ${option}")
        endif()
    endforeach()
    string(APPEND relink " && cmake --build build-relinked")
    # Then the check, from the relinked link's record, that it took every
    # piece in the folder.
    string(APPEND relink " && cmake -DRECORD=build-relinked/${BITWISE_PROGRAM}.trace \"-DFOLDER=<folder>\""
        " -P cmake/scripts/record-link.cmake")
endif()

# The notices: THIRD-PARTY-NOTICES here, and the copy that installs, in
# notices/, for a static link.
if(WIN32)
    set(shipped THIRD-PARTY-NOTICES.txt)
    set(destination .)
else()
    set(shipped THIRD-PARTY-NOTICES)
    set(destination ${CMAKE_INSTALL_DOCDIR})
endif()
if(BITWISE_LINKS_STATIC)
    set(BITWISE_NOTICES_INSTALLED ${destination}/${shipped})
    string(REGEX REPLACE "^\\./" "" BITWISE_NOTICES_INSTALLED ${BITWISE_NOTICES_INSTALLED})
endif()

# What the release names for whoever passes the Linux package on: the two
# sources, each as "<SHA-256>  <file>", which it knows before it builds.
set(BITWISE_RELEASE_SOURCES "" CACHE STRING "The release's sources that the notices name, each \
as \"<SHA-256>  <file>\"; cmake/release.py sets it")

set(sources "")
foreach(source IN LISTS BITWISE_RELEASE_SOURCES)
    list(APPEND sources "--source=${source}")
endforeach()
set(kind "")
if(WIN32)
    list(APPEND kind --windows)
endif()
if(BITWISE_LINKS_STATIC)
    list(APPEND kind --static)
endif()

set(BITWISE_NOTICES ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES)
set(BITWISE_NOTICES_COMMAND ${BITWISE_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/scripts/write-notices.py
    --record=${BITWISE_RECORD} "--objects=$<JOIN:$<TARGET_OBJECTS:${BITWISE_PROGRAM}>,|>"
    ${kind} --program=$<TARGET_FILE_NAME:${BITWISE_PROGRAM}>
    --version=${PROJECT_VERSION} --package=${PROJECT_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}
    "--relink=${relink}" ${sources} --dpkg-query=${BITWISE_DPKG_QUERY}
    --compiler-id=${CMAKE_CXX_COMPILER_ID} --compiler-version=${CMAKE_CXX_COMPILER_VERSION}
    --compiler-path=${CMAKE_CXX_COMPILER})
# Written after every link, and a change of the writer or its table links
# again: a step of the program's own, since a command with outputs of its
# own could not live in a folder with a # in its path.
set_property(TARGET ${BITWISE_PROGRAM} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/scripts/write-notices.py
    ${PROJECT_SOURCE_DIR}/cmake/modules/licences.py ${PROJECT_SOURCE_DIR}/cmake/modules/package_owners.py)
add_custom_command(TARGET ${BITWISE_PROGRAM} POST_BUILD
    COMMAND ${BITWISE_NOTICES_COMMAND} --output=${BITWISE_NOTICES}
        --ship=${PROJECT_BINARY_DIR}/notices/${shipped}
    COMMENT "Writing THIRD-PARTY-NOTICES from the link's record"
    VERBATIM)
if(BITWISE_LINKS_STATIC)
    install(FILES ${PROJECT_BINARY_DIR}/notices/${shipped} DESTINATION ${destination})
endif()
