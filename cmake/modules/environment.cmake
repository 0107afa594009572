# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The settings of a caller's environment that would change what a build
# makes, or where an install puts it: CMake's own, the compiler's and its
# search paths (GCC reads headers and libraries from these too), make's,
# the packers' (tar, gzip and zip read options from them) and those that
# would point git at another repository or settings. Whatever builds,
# installs, packs or asks git for the tests, the benchmark or the release
# goes without them, so that it makes what it means to. The one list of
# them:
set(BITWISE_ENVIRONMENT CC CXX CFLAGS CXXFLAGS LDFLAGS RC RCFLAGS CMAKE_BUILD_TYPE
    CMAKE_CONFIGURATION_TYPES CMAKE_TOOLCHAIN_FILE CMAKE_GENERATOR CMAKE_GENERATOR_PLATFORM
    CMAKE_GENERATOR_TOOLSET CMAKE_GENERATOR_INSTANCE DESTDIR CMAKE_INSTALL_MODE
    CPATH C_INCLUDE_PATH CPLUS_INCLUDE_PATH LIBRARY_PATH COMPILER_PATH GCC_EXEC_PREFIX
    MAKEFLAGS TAR_OPTIONS GZIP ZIPOPT ZIP
    GIT_DIR GIT_WORK_TREE GIT_INDEX_FILE GIT_OBJECT_DIRECTORY GIT_ALTERNATE_OBJECT_DIRECTORIES
    GIT_COMMON_DIR GIT_CONFIG_PARAMETERS GIT_CONFIG_COUNT GIT_TEMPLATE_DIR)
#
#   include(cmake/modules/environment.cmake)
#   bitwise_clear_environment([<who>])
#       clears them in this CMake process; with <who>, says of each it
#       clears: "<who>: <variable> from the environment is not used".
#   ${BITWISE_WITHOUT_ENVIRONMENT} <command>...
#       runs a command (in a COMMAND of CMake's) without them.
#
# (cmake -P cmake/scripts/without-environment.cmake -- <command>... runs a
# command without them from a shell.)

function(bitwise_clear_environment)
    foreach(variable IN LISTS BITWISE_ENVIRONMENT)
        if(DEFINED ENV{${variable}})
            if(ARGV0)
                message(STATUS "${ARGV0}: ${variable} from the environment is not used")
            endif()
            unset(ENV{${variable}})
        endif()
    endforeach()
endfunction()

set(BITWISE_WITHOUT_ENVIRONMENT ${CMAKE_COMMAND} -E env)
foreach(variable IN LISTS BITWISE_ENVIRONMENT)
    list(APPEND BITWISE_WITHOUT_ENVIRONMENT --unset=${variable})
endforeach()
