# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Which package of the system's holds a file, and its version, as dpkg-query
# says: for the release's BUILDINFO, what made its bytes, and for its
# checks. (The notices' writer asks dpkg-query itself, with
# cmake/modules/package_owners.py.)
#
#   include(cmake/modules/packages.cmake)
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

# Asks <dpkg-query> -S, once, which packages hold <paths> (full paths, as
# the database may know them): sets <prefix>_OWNERS to every package named,
# and <prefix>_<MD5 of a path> to the packages that hold that path.
function(bitwise_path_owners prefix dpkg_query)
    set(lines "")
    if(ARGN)
        execute_process(COMMAND ${dpkg_query} -S ${ARGN} OUTPUT_VARIABLE said ERROR_QUIET)
        string(REGEX MATCHALL "[^\n]+" lines "${said}")
    endif()
    set(owners "")
    foreach(line IN LISTS lines)
        string(FIND "${line}" ": /" at)
        if(at LESS 0 OR line MATCHES "^diversion by ")
            continue()
        endif()
        string(SUBSTRING "${line}" 0 ${at} names)
        math(EXPR at "${at} + 2")
        string(SUBSTRING "${line}" ${at} -1 path)
        string(REPLACE ", " ";" names "${names}")
        string(MD5 id "${path}")
        set(${prefix}_${id} ${names} PARENT_SCOPE)
        list(APPEND owners ${names})
    endforeach()
    set(${prefix}_OWNERS ${owners} PARENT_SCOPE)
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
    bitwise_path_owners(owner ${dpkg_query} ${asked})
    set(owners ${owner_OWNERS})
    set(none "")
    foreach(file IN LISTS ARGN)
        bitwise_known_paths(paths ${file})
        set(held FALSE)
        foreach(path IN LISTS paths)
            string(MD5 id "${path}")
            if(DEFINED owner_${id})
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
