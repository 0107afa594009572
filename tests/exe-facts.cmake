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
#   cmake -DOBJDUMP=... -DWINDRES=... -DBUILD=<build folder> -DEXE=<built .exe>
#         -DSHIPPED=<scratch folder> -DVERSION=... -P exe-facts.cmake

cmake_minimum_required(VERSION 3.25)

# The install goes where this says and as it says, whatever the caller's
# environment holds for a packager's install.
unset(ENV{DESTDIR})
unset(ENV{CMAKE_INSTALL_MODE})

# The image's headers as objdump shows them, dates in UTC, into `dump`.
function(read_headers exe)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 ${OBJDUMP} -p ${exe}
        OUTPUT_VARIABLE headers RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} -p ${exe} failed: ${result}")
    endif()
    set(dump "${headers}" PARENT_SCOPE)
endfunction()

read_headers(${EXE})
if(dump MATCHES "symbols stripped")
    message(FATAL_ERROR "${EXE} is stripped as built: the packages should strip it, not the link")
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
want("without a time in its header, so that the same sources make the same .exe"
    "\nTime/Date[\t ]+Thu Jan  1 00:00:00 1970\n")
want("calling KERNEL32.dll's SetConsoleTitleA"
    "DLL Name: KERNEL32.dll\n[^\n]*\n([\t ]+[0-9a-f]+[\t ]+[0-9]+[\t ]+[A-Za-z0-9_]+\n)*[\t ]+[0-9a-f]+[\t ]+[0-9]+[\t ]+SetConsoleTitleA\n")

string(REPLACE "." ", " version_numbers "${VERSION}")
want_resource("its version in numbers" "FILEVERSION ${version_numbers}, 0\n")
want_resource("its product version in numbers" "PRODUCTVERSION ${version_numbers}, 0\n")
want_resource("a description" "VALUE \"FileDescription\", \"Shows ")
want_resource("a copyright" "VALUE \"LegalCopyright\", \"Copyright (c) 2026 The bitwise authors; MIT License\"\n")
foreach(value IN ITEMS "FileVersion\", \"${VERSION}" "ProductVersion\", \"${VERSION}"
        "ProductName\", \"bitwise" "OriginalFilename\", \"bitwise.exe")
    want_resource("its version strings" "VALUE \"${value}\"\n")
endforeach()
want_resource("a manifest" "1 24 /* RT_MANIFEST */")
want_resource("a manifest asking for no elevation" "requestedExecutionLevel level=\"\"asInvoker\"\"")
foreach(os IN ITEMS 35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38
        1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a)
    want_resource("a manifest naming Windows 7, 8, 8.1, 10 and 11" "supportedOS Id=\"\"{${os}}\"\"")
endforeach()

string(REGEX MATCHALL "DLL Name: [^\n]+" dlls "${dump}")
list(TRANSFORM dlls REPLACE "DLL Name: " "")
if(NOT dlls STREQUAL "KERNEL32.dll;msvcrt.dll")
    string(APPEND failures "\n  importing only KERNEL32.dll and msvcrt.dll, but: ${dlls}")
endif()

if(failures)
    message(FATAL_ERROR "${EXE} is${failures}")
endif()
message(STATUS "${EXE}: PE32, console, stripped, imports ${dlls}")
