# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Which package of the system's holds a file, and its version, as dpkg-query
# says: for the notices, where each library the link took comes from, and for
# the release's BUILDINFO, what made its bytes.
#
#   include(cmake/packages.cmake)
#   bitwise_packages(<variable> <dpkg-query> <file>...)

# The names by which the package database may know <file>: its real path,
# and, where / and /usr are merged, its path without the /usr.
function(bitwise_known_paths variable file)
    file(REAL_PATH ${file} real)
    set(paths ${real})
    if(real MATCHES "^/usr(/.+)$")
        file(REAL_PATH ${CMAKE_MATCH_1} merged)
        if(merged STREQUAL real)
            list(APPEND paths ${CMAKE_MATCH_1})
        endif()
    endif()
    set(${variable} ${paths} PARENT_SCOPE)
endfunction()

# Sets <variable> to "<package> <version>" for each package that holds one
# of <files> (<dpkg-query> -S), in sorted order, and <variable>_NONE to the
# files in no package.
function(bitwise_packages variable dpkg_query)
    set(asked "")
    foreach(file IN LISTS ARGN)
        if(NOT IS_ABSOLUTE "${file}")
            message(FATAL_ERROR "bitwise_packages: ${file} is not a full path")
        endif()
        bitwise_known_paths(paths ${file})
        list(APPEND asked ${paths})
    endforeach()
    list(REMOVE_DUPLICATES asked)
    execute_process(COMMAND ${dpkg_query} -S ${asked} OUTPUT_VARIABLE said ERROR_QUIET)
    string(REGEX MATCHALL "[^\n]+" lines "${said}")
    set(owners "")
    set(found "")
    foreach(line IN LISTS lines)
        string(FIND "${line}" ": /" at)
        if(at LESS 0 OR line MATCHES "^diversion by ")
            continue()
        endif()
        string(SUBSTRING "${line}" 0 ${at} names)
        math(EXPR at "${at} + 2")
        string(SUBSTRING "${line}" ${at} -1 path)
        string(REPLACE ", " ";" names "${names}")
        list(APPEND owners ${names})
        list(APPEND found ${path})
    endforeach()
    set(none "")
    foreach(file IN LISTS ARGN)
        bitwise_known_paths(paths ${file})
        set(held FALSE)
        foreach(path IN LISTS paths)
            if(path IN_LIST found)
                set(held TRUE)
            endif()
        endforeach()
        if(NOT held)
            list(APPEND none ${file})
        endif()
    endforeach()
    set(packages "")
    if(owners)
        list(REMOVE_DUPLICATES owners)
        execute_process(COMMAND ${dpkg_query} -W "-f=\${Package} \${Version}\n" ${owners}
            OUTPUT_VARIABLE packages COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX MATCHALL "[^\n]+" packages "${packages}")
        list(REMOVE_DUPLICATES packages)
        list(SORT packages)
    endif()
    set(${variable} "${packages}" PARENT_SCOPE)
    set(${variable}_NONE "${none}" PARENT_SCOPE)
endfunction()
