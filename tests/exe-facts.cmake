# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Checks what the bitwise.exe that ships is made of, from the file itself: a
# 32-bit x86 console image, stripped, that needs no DLL but KERNEL32.dll and
# msvcrt.dll, names its window with the real SetConsoleTitleA, and tells
# Windows its version and copyright and, in its manifest, that it runs as
# whoever starts it, on Windows 7 to 11; with no time in its header, which
# would change its bytes from build to build. The .exe that ships is the one
# that installs with --strip, as into the zip; the one the build leaves keeps
# its symbols, for a debugger and for whoever packages it.
#
# The copyright and the Windows versions that the manifest names are read
# from the files in windows/ that make them.
#
#   cmake -DOBJDUMP=... -DWINDRES=... -DBUILD=<build folder> -DEXE=<built .exe>
#         -DSHIPPED=<scratch folder> -DVERSION=... -DWINDOWS=<windows/ of the source>
#         -P exe-facts.cmake

cmake_minimum_required(VERSION 3.25)

# The install goes where this says and as it says, whatever the caller's
# environment holds for a packager's install.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/environment.cmake)
bitwise_clear_environment()

# The image's headers as objdump shows them, dates in UTC, into `dump`.
function(read_headers exe)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 ${OBJDUMP} -p ${exe}
        OUTPUT_VARIABLE headers RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} -p ${exe} failed: ${result}")
    endif()
    set(dump "${headers}" PARENT_SCOPE)
endfunction()

# The time in the header, as the link wrote it and as strip leaves it.
set(no_time "\nTime/Date[\t ]+Thu Jan  1 00:00:00 1970\n")
read_headers(${EXE})
if(dump MATCHES "symbols stripped")
    message(FATAL_ERROR "${EXE} is stripped as built: the packages should strip it, not the link")
endif()
if(NOT dump MATCHES "${no_time}")
    string(REGEX MATCH "Time/Date[^\n]*" time "${dump}")
    message(FATAL_ERROR "${EXE} has a time in its header as linked (${time}): the same sources"
        " would not make the same .exe")
endif()

file(REMOVE_RECURSE ${SHIPPED})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --strip --prefix ${SHIPPED}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(name ${EXE} NAME)
set(EXE ${SHIPPED}/${name})
read_headers(${EXE})
# windres reads the resources back out of the image, as resource script.
execute_process(COMMAND ${WINDRES} --input-format=coff --output-format=rc -i ${EXE}
    OUTPUT_VARIABLE resources RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${WINDRES} could not read the resources of ${EXE}: ${result}")
endif()

set(failures "")
function(want what regex)
    if(NOT dump MATCHES "${regex}")
        set(failures "${failures}\n  not ${what}" PARENT_SCOPE)
    endif()
endfunction()
function(want_resource what text)
    string(FIND "${resources}" "${text}" at)
    if(at EQUAL -1)
        set(failures "${failures}\n  without ${what}: ${text}" PARENT_SCOPE)
    endif()
endfunction()

want("a PE32 image for Intel 80386" "file format pei-i386\n.*Magic[\t ]+010b[\t ]+\\(PE32\\)")
want("a console program" "Subsystem[\t ]+00000003[\t ]+\\(Windows CUI\\)")
want("stripped" "symbols stripped")
want("without a time in its header, so that the same sources make the same .exe" "${no_time}")
want("calling KERNEL32.dll's SetConsoleTitleA"
    "DLL Name: KERNEL32.dll\n[^\n]*\n([\t ]+[0-9a-f]+[\t ]+[0-9]+[\t ]+[A-Za-z0-9_]+\n)*[\t ]+[0-9a-f]+[\t ]+[0-9]+[\t ]+SetConsoleTitleA\n")

string(REPLACE "." ", " version_numbers "${VERSION}")
want_resource("its version in numbers" "FILEVERSION ${version_numbers}, 0\n")
want_resource("its product version in numbers" "PRODUCTVERSION ${version_numbers}, 0\n")
want_resource("a description" "VALUE \"FileDescription\", \"Shows ")
file(STRINGS ${WINDOWS}/bitwise.rc.in copyright REGEX "VALUE \"LegalCopyright\", \"[^\"]+\"")
if(NOT copyright)
    message(FATAL_ERROR "${WINDOWS}/bitwise.rc.in gives no LegalCopyright")
endif()
string(STRIP "${copyright}" copyright)
string(REPLACE "\\;" ";" copyright "${copyright}") # one line, not a list
want_resource("a copyright" "${copyright}\n")
foreach(value IN ITEMS "FileVersion\", \"${VERSION}" "ProductVersion\", \"${VERSION}"
        "ProductName\", \"bitwise" "OriginalFilename\", \"bitwise.exe")
    want_resource("its version strings" "VALUE \"${value}\"\n")
endforeach()
want_resource("a manifest" "1 24 /* RT_MANIFEST */")
want_resource("a manifest asking for no elevation" "requestedExecutionLevel level=\"\"asInvoker\"\"")
file(STRINGS ${WINDOWS}/bitwise.exe.manifest.in systems REGEX "<supportedOS Id=")
list(TRANSFORM systems REPLACE ".*<supportedOS Id=\"({[-0-9a-f]+})\"/>.*" "\\1")
list(LENGTH systems count)
if(count LESS 1)
    message(FATAL_ERROR "${WINDOWS}/bitwise.exe.manifest.in names no supportedOS")
endif()
foreach(os IN LISTS systems)
    want_resource("a manifest naming each Windows of ${WINDOWS}/bitwise.exe.manifest.in"
        "supportedOS Id=\"\"${os}\"\"")
endforeach()

string(REGEX MATCHALL "DLL Name: [^\n]+" dlls "${dump}")
list(TRANSFORM dlls REPLACE "DLL Name: " "")
if(NOT dlls STREQUAL "KERNEL32.dll;msvcrt.dll")
    string(APPEND failures "\n  importing only KERNEL32.dll and msvcrt.dll, but: ${dlls}")
endif()

if(failures)
    message(FATAL_ERROR "${EXE} is${failures}")
endif()
message(STATUS "${EXE}: PE32, console, stripped, no time in its header as linked or stripped,"
    " imports ${dlls}, ${count} Windows versions in its manifest")
