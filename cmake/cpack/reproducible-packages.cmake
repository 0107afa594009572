# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Writes each package that CPack made once more, a .zip with zip and a
# .tar.gz with GNU tar, so that its bytes depend on the commit and the
# toolchain alone: not on the folder, the clock, the time zone, the umask,
# the builder's user and group, or the times of the checkout's files. CPack
# runs it after packaging, however it was started.
#
# Every entry is dated by the commit (cmake/modules/commit-time.cmake says how) in
# UTC; the entries come in sorted order, with no owner (a zip) or owner and
# group 0 (a tar), and mode 644, or 755 for a file with any execute bit and
# for a folder.

include(${CPACK_BITWISE_SOURCE_DIR}/cmake/modules/commit-time.cmake)
include(${CPACK_BITWISE_SOURCE_DIR}/cmake/modules/reproducible-tar.cmake)

bitwise_commit_time(epoch ${CPACK_BITWISE_SOURCE_DIR} ${CPACK_TOPLEVEL_DIRECTORY})
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
string(TIMESTAMP date "%Y-%m-%d %H:%M:%S UTC" UTC)
string(TIMESTAMP stamp "%Y%m%d%H%M.%S" UTC)

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name ${package} NAME)
    if(package MATCHES "\\.zip$")
        if(NOT CPACK_BITWISE_ZIP)
            message(WARNING "No zip program, so ${name} is left as CPack wrote it,"
                " whose bytes change from build to build: install zip for a reproducible one.")
            continue()
        endif()
    elseif(package MATCHES "\\.tar\\.gz$")
        bitwise_find_tar(tar)
        if(NOT tar)
            message(WARNING "${name} is left as CPack wrote it, whose bytes change from build to"
                " build: ${tar_LACKS}; GNU tar 1.28 or newer makes a reproducible one.")
            continue()
        endif()
    else()
        continue()
    endif()

    set(stage ${package}.entries)
    file(REMOVE_RECURSE ${stage})
    file(ARCHIVE_EXTRACT INPUT ${package} DESTINATION ${stage})
    file(GLOB tops LIST_DIRECTORIES true RELATIVE ${stage} ${stage}/*)
    # Every entry is a file or a folder: a symbolic link (what the install
    # makes where CMAKE_INSTALL_MODE asks for links) would point out of the
    # package, into the build folder.
    file(GLOB_RECURSE all LIST_DIRECTORIES true RELATIVE ${stage} ${stage}/*)
    foreach(entry IN LISTS all)
        if(IS_SYMLINK ${stage}/${entry})
            file(READ_SYMLINK ${stage}/${entry} target)
            file(REMOVE_RECURSE ${stage} ${package})
            message(FATAL_ERROR "${name} holds ${entry} as a symbolic link to ${target}, not as"
                " a file: the install made links (CMAKE_INSTALL_MODE is"
                " \"$ENV{CMAKE_INSTALL_MODE}\"); package with CMAKE_INSTALL_MODE unset.")
        endif()
    endforeach()
    # Whatever the umask made of the modes, a file keeps its execute bit.
    execute_process(COMMAND chmod -R u+rw,go-w,a+rX ${stage} COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE ${package})
    if(package MATCHES "\\.zip$")
        file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE ${stage} ${stage}/*)
        list(SORT entries)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 touch -t ${stamp} ${entries}
            WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
        # Without the options that zip would read from ZIPOPT and ZIP.
        execute_process(COMMAND ${BITWISE_WITHOUT_ENVIRONMENT} TZ=UTC0
                ${CPACK_BITWISE_ZIP} -X -D -q ${package} ${entries}
            WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
    else()
        if(NOT tops MATCHES "^[^;]+$")
            message(FATAL_ERROR "${name} holds more than one top folder: ${tops}")
        endif()
        bitwise_tar_gz(${tar} ${stage} ${tops} ${epoch} ${package})
    endif()
    file(REMOVE_RECURSE ${stage})
    message(STATUS "${name}: entries dated ${date}, by ${epoch_BY}")
endforeach()
