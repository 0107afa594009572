# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The release, in one command, from a git checkout or from the extracted
# source release:
#
#   cmake -P cmake/release.cmake
#
# writes build/release/ afresh, and nothing else there:
#   bitwise-<version>.tar.gz                 the source: the commit's tracked files
#   bitwise-<version>-win32.zip              the Windows package
#   bitwise-<version>-linux-<processor>.tar.gz  the Linux package, linked statically
#   SHA256SUMS                               for sha256sum -c
#
# The source tarball holds what git archive selects from HEAD (in an
# extracted source release: the tree, less build/), packed reproducibly and
# dated by the commit. Both binary packages are then built from that
# tarball, extracted in build/release-work/, and tested there before they
# are packed: the windows and linux workflow presets, strict, so that a test
# that cannot run fails the release, as does a file the tarball lacks.
# Everything runs with SOURCE_DATE_EPOCH set to the commit's time and
# without the caller's compiler settings, so that every file has the same
# bytes whoever makes it, wherever and whenever, with the same toolchain.
#
# It needs what the windows and linux workflows need (CMake, make, g++ and
# the static C and C++ runtimes, MinGW-w64's i686 g++, 32-bit wine, tmux,
# zip), and GNU tar 1.28 or newer with gzip; git in a checkout.

cmake_minimum_required(VERSION 3.25)

get_filename_component(source ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(out ${source}/build/release)
set(work ${source}/build/release-work)
include(${CMAKE_CURRENT_LIST_DIR}/commit-time.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/reproducible-tar.cmake)

file(STRINGS ${source}/CMakeLists.txt project REGEX "^project\\([A-Za-z0-9_]+ VERSION [0-9.]+")
string(REGEX REPLACE "^project\\(([A-Za-z0-9_]+) VERSION ([0-9.]+).*" "\\1-\\2" name "${project}")
if(NOT name MATCHES "^[A-Za-z0-9_]+-[0-9.]+$")
    message(FATAL_ERROR "No project name and version in ${source}/CMakeLists.txt")
endif()

# What the release needs, all told at once.
set(missing "")
bitwise_find_tar(tar)
if(NOT tar)
    list(APPEND missing "GNU tar 1.28 or newer (${tar_LACKS})")
endif()
set(tools zip i686-w64-mingw32-g++ wine tmux)
if(EXISTS ${source}/.git)
    list(PREPEND tools git)
elseif(NOT BITWISE_ARCHIVED_COMMIT_TIME MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${source} is neither a git checkout nor an extracted source release,"
        " so the release could not say which commit it is.")
endif()
foreach(tool IN LISTS tools)
    find_program(found_${tool} ${tool} NO_CACHE)
    if(NOT found_${tool})
        list(APPEND missing ${tool})
    endif()
endforeach()
if(missing)
    list(JOIN missing ", " missing)
    message(FATAL_ERROR "The release needs, and this machine lacks: ${missing}.")
endif()

# The date of every file: the commit's, whatever the caller's
# SOURCE_DATE_EPOCH says.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    message(STATUS "release: SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH} is not used; the commit dates the release")
    unset(ENV{SOURCE_DATE_EPOCH})
endif()
file(REMOVE_RECURSE ${out} ${work})
file(MAKE_DIRECTORY ${out} ${work}/stage)
bitwise_commit_time(epoch ${source} ${work})
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
string(TIMESTAMP date "%Y-%m-%d %H:%M:%S UTC" UTC)
message(STATUS "release: ${name}, dated ${date} by ${epoch_BY}")

# Settings of the caller's that would change what the builds make.
foreach(variable IN ITEMS CC CXX CFLAGS CXXFLAGS LDFLAGS RC RCFLAGS CMAKE_BUILD_TYPE
        CMAKE_CONFIGURATION_TYPES CMAKE_TOOLCHAIN_FILE CMAKE_GENERATOR CMAKE_GENERATOR_PLATFORM
        CMAKE_GENERATOR_TOOLSET CMAKE_GENERATOR_INSTANCE)
    if(DEFINED ENV{${variable}})
        message(STATUS "release: ${variable} from the environment is not used")
        unset(ENV{${variable}})
    endif()
endforeach()
set(ENV{BITWISE_STRICT} ON)

# The source tarball.
set(stage ${work}/stage)
if(EXISTS ${source}/.git)
    bitwise_git(${source} ${work} OUTPUT_VARIABLE changes status --porcelain --untracked-files=no)
    if(changes)
        message(WARNING "Changes that are not committed are not in the release:\n${changes}")
    endif()
    bitwise_git(${source} ${work} OUTPUT_FILE ${work}/archive.tar
        archive --format=tar --prefix=${name}/ HEAD)
    execute_process(COMMAND ${tar} -x -p -f ${work}/archive.tar -C ${stage}
        COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE ${work}/archive.tar)
else()
    file(GLOB files LIST_DIRECTORIES true RELATIVE ${source} ${source}/* ${source}/.*)
    list(REMOVE_ITEM files build)
    file(MAKE_DIRECTORY ${stage}/${name})
    execute_process(COMMAND ${tar} -c -f - -C ${source} ${files}
        COMMAND ${tar} -x -p -f - -C ${stage}/${name}
        COMMAND_ERROR_IS_FATAL ANY)
endif()
bitwise_tar_gz(${tar} ${stage} ${name} ${epoch} ${out}/${name}.tar.gz)
file(REMOVE_RECURSE ${stage})
message(STATUS "release: ${name}.tar.gz")

# The binary packages, built and tested from the source tarball alone.
file(ARCHIVE_EXTRACT INPUT ${out}/${name}.tar.gz DESTINATION ${work})
set(tree ${work}/${name})
file(STRINGS ${tree}/cmake/commit-time.cmake archived REGEX "COMMIT_TIME \"[0-9]+\"")
if(NOT archived MATCHES "\"${epoch}\"")
    message(FATAL_ERROR "${name}.tar.gz does not carry the commit's time in cmake/commit-time.cmake"
        " (export-subst in .gitattributes)")
endif()
set(packages "")
foreach(preset IN ITEMS windows linux)
    message(STATUS "release: the ${preset} workflow, in ${tree}")
    execute_process(COMMAND ${CMAKE_COMMAND} --workflow --preset ${preset}
        WORKING_DIRECTORY ${tree} OUTPUT_FILE ${work}/${preset}.log ERROR_FILE ${work}/${preset}.log
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        file(READ ${work}/${preset}.log log)
        message(FATAL_ERROR "${log}\nThe ${preset} workflow failed in ${tree} (log above, and in"
            " ${work}/${preset}.log).")
    endif()
    file(GLOB package ${tree}/build/${preset}/${name}-*.zip ${tree}/build/${preset}/${name}-*.tar.gz)
    list(LENGTH package count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "The ${preset} workflow made ${count} packages, not one: ${package}")
    endif()
    file(COPY ${package} DESTINATION ${out})
    get_filename_component(package ${package} NAME)
    list(APPEND packages ${package})
    message(STATUS "release: ${package}")
endforeach()

set(sums "")
set(files ${name}.tar.gz ${packages})
list(SORT files)
foreach(file IN LISTS files)
    file(SHA256 ${out}/${file} hash)
    string(APPEND sums "${hash}  ${file}\n")
endforeach()
file(WRITE ${out}/SHA256SUMS "${sums}")
message(STATUS "release: in ${out}\n${sums}")
