# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Each file given is ASCII only, or starts with a UTF-8 byte-order mark, so
# that every Notepad shows it as written (without the mark, the Notepad of
# Windows 7 reads bytes beyond ASCII in the ANSI code page):
#
#   cmake "-DFILES=<file>|..." -P text-encoding.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT FILES)
    message(FATAL_ERROR "usage: cmake \"-DFILES=<file>|...\" -P text-encoding.cmake")
endif()
string(REPLACE "|" ";" FILES "${FILES}")
set(failures "")
set(said "")
foreach(file IN LISTS FILES)
    file(READ ${file} hex HEX)
    string(SUBSTRING "${hex}" 0 6 start)
    if(start STREQUAL "efbbbf")
        list(APPEND said "${file}: UTF-8, with a byte-order mark")
        continue()
    endif()
    # A byte from 80 to ff, each byte's two digits on their own.
    string(REGEX REPLACE "(..)" " \\1" bytes "${hex}")
    if(bytes MATCHES " [89a-f]")
        list(APPEND failures "${file} holds bytes beyond ASCII, with no UTF-8 byte-order mark")
    else()
        list(APPEND said "${file}: ASCII only")
    endif()
endforeach()
if(failures)
    list(JOIN failures "\n  " failures)
    message(FATAL_ERROR "Not every Notepad would show these as written:\n  ${failures}")
endif()
list(JOIN said "\n  " said)
message(STATUS "Every Notepad shows them as written:\n  ${said}")
