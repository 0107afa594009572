# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# A link's record, as cmake/scripts/record-link.cmake keeps it, read:
#
#   bitwise_link_record(<variable> <record>)
#
# sets <variable> to the files the link took, with full paths: each as
# "<file>" for an object, a shared library, or an archive or linker script
# that it opened, and as "<archive>(<member>)" for an archive's member,
# whichever way the linker wrote it: "(<archive>)<member>" (GNU ld), or
# "<archive>(<member>)" (gold, lld, mold), with "trace: " before it (mold).

function(bitwise_link_record variable record)
    # As UTF-8: otherwise file(STRINGS) ends a line at its first byte beyond
    # ASCII, as in a folder named ç.
    file(STRINGS ${record} lines ENCODING UTF-8)
    list(POP_FRONT lines first)
    if(NOT first MATCHES "^linked in (.+)$")
        message(FATAL_ERROR "${record} is not a link's record: it does not start with \"linked in <folder>\"")
    endif()
    set(linked_in "${CMAKE_MATCH_1}")
    set(files "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^trace: " "" line "${line}")
        set(member "")
        if(line STREQUAL "")
            continue()
        elseif(line MATCHES "^\\(([^()]+)\\)([^()]+)$")
            set(file "${CMAKE_MATCH_1}")
            set(member "(${CMAKE_MATCH_2})")
        elseif(line MATCHES "^(.+)\\(([^()]+)\\)$")
            set(file "${CMAKE_MATCH_1}")
            set(member "(${CMAKE_MATCH_2})")
        else()
            set(file "${line}")
        endif()
        cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${linked_in}" NORMALIZE)
        list(APPEND files "${file}${member}")
    endforeach()
    set(${variable} "${files}" PARENT_SCOPE)
endfunction()
