# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Cross-builds bitwise for Linux on another processor with a GNU cross
# toolchain named by its triplet, and runs the tests under qemu's user-mode
# emulator, on the target's own C library:
#
#   cmake -B build/s390x -DCMAKE_TOOLCHAIN_FILE=cmake/linux-cross.cmake \
#         -DBITWISE_CROSS_TRIPLET=s390x-linux-gnu
#
# BITWISE_CROSS_TRIPLET (cache, required): the target, as the compiler is
#   named, <triplet>-g++: s390x-linux-gnu, arm-linux-gnueabihf,
#   aarch64-linux-gnu, powerpc64le-linux-gnu, i686-linux-gnu,
#   riscv64-linux-gnu, mips64el-linux-gnuabi64, ...
# BITWISE_CROSS_ROOT (cache): the folder that holds the target's lib/ with
#   its dynamic loader and shared libraries, given to qemu as -L; by default
#   CMAKE_SYSROOT where that is set to a folder other than /, else
#   /usr/<triplet>.
# CMAKE_CXX_COMPILER and CMAKE_CROSSCOMPILING_EMULATOR, given on the command
#   line, override <triplet>-g++ and qemu.
#
# Without <triplet>-g++ configure stops; without qemu-<arch> (or
# qemu-<arch>-static) on PATH there is no emulator, and configure stops unless
# BUILD_TESTING is OFF.

set(BITWISE_CROSS_TRIPLET "" CACHE STRING
    "The target of the Linux cross build, as its compiler <triplet>-g++ is named")
set(triplet ${BITWISE_CROSS_TRIPLET})
if(NOT triplet MATCHES "^([a-z0-9_]+)-([a-z0-9_]+-)?linux(-[a-z0-9_]+)?$")
    message(FATAL_ERROR "linux-cross.cmake needs the target's triplet, as its compiler is named:"
        " -DBITWISE_CROSS_TRIPLET=s390x-linux-gnu, for example (now \"${triplet}\").")
endif()
set(cpu ${CMAKE_MATCH_1})
# The try_compile projects that configure runs read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BITWISE_CROSS_TRIPLET BITWISE_CROSS_ROOT)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${cpu})

# qemu names each emulator for its processor family.
if(cpu MATCHES "^i[3-6]86$")
    set(qemu_cpu i386)
elseif(cpu MATCHES "^arm.*eb$")
    set(qemu_cpu armeb)
elseif(cpu MATCHES "^arm")
    set(qemu_cpu arm)
elseif(cpu STREQUAL "powerpc64le")
    set(qemu_cpu ppc64le)
elseif(cpu STREQUAL "powerpc64")
    set(qemu_cpu ppc64)
elseif(cpu STREQUAL "powerpc")
    set(qemu_cpu ppc)
elseif(cpu MATCHES "^mips64" AND triplet MATCHES "abin32$")
    string(REPLACE mips64 mipsn32 qemu_cpu ${cpu})
else()
    set(qemu_cpu ${cpu})
endif()

if(NOT CMAKE_CXX_COMPILER)
    find_program(cross_cxx ${triplet}-g++ NO_CACHE)
    if(NOT cross_cxx)
        message(FATAL_ERROR "No ${triplet}-g++ on PATH: install the GNU C++ cross compiler for"
            " ${triplet}, or name one with -DCMAKE_CXX_COMPILER.")
    endif()
    set(CMAKE_CXX_COMPILER ${cross_cxx})
endif()

if(CMAKE_SYSROOT AND NOT CMAKE_SYSROOT STREQUAL "/")
    set(root_default ${CMAKE_SYSROOT})
else()
    set(root_default /usr/${triplet})
endif()
set(BITWISE_CROSS_ROOT ${root_default} CACHE PATH
    "The folder with the target's lib/, its dynamic loader and shared libraries, for qemu -L")

set(CMAKE_FIND_ROOT_PATH ${BITWISE_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

find_program(cross_qemu NAMES qemu-${qemu_cpu} qemu-${qemu_cpu}-static NO_CACHE)
if(cross_qemu AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${cross_qemu} -L ${BITWISE_CROSS_ROOT})
endif()
