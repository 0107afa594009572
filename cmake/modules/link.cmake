# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# How bitwise is compiled and linked beyond its warnings: which runtimes go
# into the executable, and the options that only some compilers and linkers
# take, each where this toolchain takes it. Configure says what it decided.
# Sets BITWISE_LINKS_STATIC, and BITWISE_MAPS_BUILD_FOLDER: ON where the
# build folder is mapped out of the debug information.

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
set(CMAKE_REQUIRED_QUIET ON)

# A static image needs no shared library but the system's own: on Windows
# nothing beyond KERNEL32.dll and msvcrt.dll, on Linux nothing at all, so
# that starting it loads nothing (bench/run sets its start-up beside a C
# program's). Not every toolchain has static C and C++ runtimes, so the
# build asks this one whether it can.
string(TOUPPER "${BITWISE_STATIC}" link_request)
if(MINGW)
    set(link_request ON) # on Windows always: nothing but the system's DLLs
elseif(NOT link_request STREQUAL "AUTO")
    if(BITWISE_STATIC)
        set(link_request ON)
    else()
        set(link_request OFF)
    endif()
endif()
if(NOT link_request STREQUAL "OFF")
    set(CMAKE_REQUIRED_LINK_OPTIONS -static)
    check_cxx_source_compiles("#include <iostream>\nint main() { std::cout << 1 << std::endl; }"
        BITWISE_CAN_LINK_STATIC)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()
set(no_static "this toolchain cannot link a C++ program with -static")
if(link_request STREQUAL "OFF")
    set(BITWISE_LINKS_STATIC OFF)
    message(STATUS "bitwise: linking against the shared C and C++ libraries, as BITWISE_STATIC=OFF asks")
elseif(BITWISE_CAN_LINK_STATIC)
    set(BITWISE_LINKS_STATIC ON)
    if(WIN32)
        message(STATUS "bitwise: linking statically, with no DLL but Windows' own")
    else()
        message(STATUS "bitwise: linking statically, with no shared library at all")
    endif()
elseif(link_request STREQUAL "ON")
    message(FATAL_ERROR "A static link was asked for (BITWISE_STATIC=ON, always so for Windows),"
        " and it is not possible: ${no_static}. What is typically missing are the static archives"
        " of the C and C++ runtimes (on Fedora: the packages glibc-static and libstdc++-static)."
        " Install them and configure afresh (cmake --fresh), or configure with -DBITWISE_STATIC=OFF.")
else()
    set(BITWISE_LINKS_STATIC OFF)
    message(STATUS "bitwise: linking against the shared C and C++ libraries: ${no_static}"
        " (no static C or C++ runtime)")
endif()
if(BITWISE_LINKS_STATIC)
    target_link_options(${BITWISE_PROGRAM} PRIVATE -static)
endif()

# The options that only some linkers take, static link or shared, each where
# this one does. The linker leaves out what nothing calls, of the runtimes
# too in a static link: GNU ld and lld with --gc-sections, Apple's ld with
# -dead_strip.
set(options "")
check_linker_flag(CXX LINKER:--gc-sections BITWISE_LINKER_GC_SECTIONS)
if(BITWISE_LINKER_GC_SECTIONS)
    set(unused_sections --gc-sections)
else()
    check_linker_flag(CXX LINKER:-dead_strip BITWISE_LINKER_DEAD_STRIP)
    if(BITWISE_LINKER_DEAD_STRIP)
        set(unused_sections -dead_strip)
    endif()
endif()
if(unused_sections)
    target_compile_options(${BITWISE_PROGRAM} PRIVATE -ffunction-sections -fdata-sections)
    target_link_options(${BITWISE_PROGRAM} PRIVATE LINKER:${unused_sections})
    list(APPEND options ${unused_sections})
endif()
# The same sources make the same .exe: no link time in its header.
check_linker_flag(CXX LINKER:--no-insert-timestamp BITWISE_LINKER_OMITS_TIMESTAMP)
if(BITWISE_LINKER_OMITS_TIMESTAMP)
    target_link_options(${BITWISE_PROGRAM} PRIVATE LINKER:--no-insert-timestamp)
    list(APPEND options --no-insert-timestamp)
endif()
if(options)
    list(JOIN options " " options)
    message(STATUS "bitwise: the linker takes ${options}")
else()
    message(STATUS "bitwise: the linker takes none of --gc-sections, -dead_strip and --no-insert-timestamp")
endif()

# Debug information, where the flags ask for it (-g in CXXFLAGS, the Debug
# and RelWithDebInfo build types), names the folder that the compiler ran
# in: the build folder, which is "." in it here, at the compile and at the
# link, where link-time optimisation writes the debug information afresh.
# The source folder is the packager's to map (-ffile-prefix-map=<source>=...,
# as dpkg-buildflags and makepkg do); the last map that matches wins, and
# this one comes after the flags.
# The checks ask for the option with a folder of no space: they pass the
# flags they try on as one string, which a space in the folder would part.
set(build_map -fdebug-prefix-map=${PROJECT_BINARY_DIR}=.)
check_cxx_compiler_flag(-fdebug-prefix-map=/bitwise-build=. BITWISE_COMPILER_MAPS_PREFIX)
if(BITWISE_COMPILER_MAPS_PREFIX)
    check_linker_flag(CXX -fdebug-prefix-map=/bitwise-build=. BITWISE_LINK_MAPS_PREFIX)
endif()
# A relink, from the source release in a folder of its own, names that
# folder as the build that it relinks named its own (the notices' relink
# command gives BITWISE_SOURCE_FOLDER_AS where the flags ask for debug
# information), so that the two make the same bytes; before the build
# folder's map, which wins for what is below the build folder.
set(BITWISE_SOURCE_FOLDER_AS "" CACHE STRING "The folder that the debug information names in \
place of the source folder; the notices' relink command sets it")
if(BITWISE_COMPILER_MAPS_PREFIX AND BITWISE_LINK_MAPS_PREFIX)
    set(BITWISE_MAPS_BUILD_FOLDER ON)
    if(NOT BITWISE_SOURCE_FOLDER_AS STREQUAL "")
        set(source_map -fdebug-prefix-map=${PROJECT_SOURCE_DIR}=${BITWISE_SOURCE_FOLDER_AS})
        target_compile_options(${BITWISE_PROGRAM} PRIVATE ${source_map})
        target_link_options(${BITWISE_PROGRAM} PRIVATE ${source_map})
    endif()
    target_compile_options(${BITWISE_PROGRAM} PRIVATE ${build_map})
    target_link_options(${BITWISE_PROGRAM} PRIVATE ${build_map})
    message(STATUS "bitwise: debug information names the build folder as . (-fdebug-prefix-map)")
else()
    set(BITWISE_MAPS_BUILD_FOLDER OFF)
    message(STATUS "bitwise: debug information names the build folder: the compiler does not take"
        " -fdebug-prefix-map")
endif()
