# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Checks what the bitwise.exe that ships is made of, from the file itself: a
# 32-bit x86 console image, stripped, with no time in its header, which
# would change its bytes from build to build; the DLLs and the functions of
# KERNEL32.dll that it imports, SetConsoleTitleA among them; and, as Windows
# reads them through its own API, under wine (exe-resources.cpp), its
# version and copyright, which Explorer shows under Properties, Details, and
# its manifest: an identity in the form Windows requires, no elevation, and
# Windows 7 to 11. The .exe that ships is the one that installs with
# --strip, as into the zip; the one the build leaves keeps its symbols, for
# a debugger and for whoever packages it.
#
# What it must hold is written out here, not read from windows/, which makes
# it: a slip there shows here. The imports are those of a link with Debian
# 12's MinGW-w64, which makes the release: a new one is a decision, made
# here, and another toolchain that changes them fails, saying how.
#
#   cmake -DOBJDUMP=... -DEMULATOR=<wine> -DPROBE=<exe-resources.exe> -DBUILD=<build folder>
#         -DEXE=<built .exe> -DSHIPPED=<scratch folder> -DVERSION=<project version>
#         -P exe-facts.cmake

cmake_minimum_required(VERSION 3.25)

# The install goes where this says and as it says, whatever the caller's
# environment holds for a packager's install.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/modules/environment.cmake)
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

set(failures "")
function(want what regex)
    if(NOT dump MATCHES "${regex}")
        set(failures "${failures}\n  not ${what}" PARENT_SCOPE)
    endif()
endfunction()
# Two lists that must hold the same, in any order; where they do not, what
# is wanted and not found, and what is found and not wanted.
function(want_list what wanted found)
    set(missing ${wanted})
    set(extra ${found})
    list(REMOVE_ITEM missing ${found})
    list(REMOVE_ITEM extra ${wanted})
    list(SORT wanted)
    list(SORT found)
    if(NOT wanted STREQUAL found)
        list(JOIN missing ", " missing)
        list(JOIN extra ", " extra)
        list(JOIN found ", " found)
        set(failures "${failures}\n  not ${what}:\n    wanted, not found: ${missing}\n    found,\
 not wanted: ${extra}\n    found: ${found}" PARENT_SCOPE)
    endif()
endfunction()

want("a PE32 image for Intel 80386" "file format pei-i386\n.*Magic[\t ]+010b[\t ]+\\(PE32\\)")
want("a console program" "Subsystem[\t ]+00000003[\t ]+\\(Windows CUI\\)")
want("stripped" "symbols stripped")
want("without a time in its header, so that the same sources make the same .exe" "${no_time}")

# The imports, DLL by DLL, each function by its name (a hint, the number
# beside it, is the import library's and changes with it).
set(dlls "")
string(REGEX MATCHALL "\n\tDLL Name: [^\n]+\n[^\n]*\n([\t ]+[0-9a-f]+[\t ]+[0-9]+[\t ]+[^\n]+\n)*"
    tables "${dump}")
foreach(table IN LISTS tables)
    string(REGEX MATCH "DLL Name: ([^\n]+)" dll "${table}")
    set(dll ${CMAKE_MATCH_1})
    list(APPEND dlls ${dll})
    string(REGEX MATCHALL "\n[\t ]+[0-9a-f]+[\t ]+[0-9]+[\t ]+[^\n]+" functions "${table}")
    list(TRANSFORM functions REPLACE "^\n[\t ]+[0-9a-f]+[\t ]+[0-9]+[\t ]+" "")
    set(imports_${dll} ${functions})
endforeach()
want_list("importing only KERNEL32.dll and msvcrt.dll" "KERNEL32.dll;msvcrt.dll" "${dlls}")
set(kernel32
    CloseHandle CreateSemaphoreW DeleteCriticalSection EnterCriticalSection FormatMessageA
    FreeLibrary GetCurrentThreadId GetLastError GetModuleHandleA GetModuleHandleW GetProcAddress
    GetStartupInfoA InitializeCriticalSection IsDBCSLeadByteEx LeaveCriticalSection LoadLibraryA
    LoadLibraryW LocalFree MultiByteToWideChar ReleaseSemaphore SetConsoleTitleA SetLastError
    SetUnhandledExceptionFilter Sleep TlsAlloc TlsFree TlsGetValue TlsSetValue VirtualProtect
    VirtualQuery WaitForSingleObject WideCharToMultiByte)
want_list("importing from KERNEL32.dll just what a link with Debian 12's MinGW-w64 takes"
    "${kernel32}" "${imports_KERNEL32.dll}")

# The version and the manifest as Windows reads them.
set(names Comments CompanyName FileDescription FileVersion InternalName LegalCopyright
    LegalTrademarks OriginalFilename PrivateBuild ProductName ProductVersion SpecialBuild)
execute_process(COMMAND ${EMULATOR} ${PROBE} ${name} ${names} WORKING_DIRECTORY ${SHIPPED}
    OUTPUT_VARIABLE probed ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${probed}${errors}\n${EMULATOR} ${PROBE} ${name} failed: ${result}")
endif()
# The probe gives the version's lines first, then the manifest's.
string(REPLACE "\r\n" "\n" probed "${probed}")
string(FIND "${probed}" "manifest: " at)
if(at EQUAL -1)
    message(FATAL_ERROR "${probed}\n${PROBE} gave no manifest: lines")
endif()
string(SUBSTRING "${probed}" 0 ${at} found_version)
string(SUBSTRING "${probed}" ${at} -1 manifest)
string(REGEX REPLACE "(^|\n)manifest: " "\\1" manifest "${manifest}")

# The version: VS_FIXEDFILEINFO's numbers, the one translation, and each
# string that Explorer, the zip's README or the notices rely on, looked up
# through it, and no other of the names that Windows knows.
set(version_lines "\
fixed: signature feef04bd, structure 1.0, file ${VERSION}.0, product ${VERSION}.0, flags 0 of mask 3f, \
os 40004, type 1, subtype 0, date 0 0
translation: 0409 04b0
040904b0 Comments: none
040904b0 CompanyName: none
040904b0 FileDescription: \"Shows what the six bitwise operators of C++ make of 60 and 13\"
040904b0 FileVersion: \"${VERSION}\"
040904b0 InternalName: \"bitwise\"
040904b0 LegalCopyright: \"Copyright (c) 2026 The bitwise authors; MIT License\"
040904b0 LegalTrademarks: none
040904b0 OriginalFilename: \"bitwise.exe\"
040904b0 PrivateBuild: none
040904b0 ProductName: \"bitwise\"
040904b0 ProductVersion: \"${VERSION}\"
040904b0 SpecialBuild: none
")
if(NOT found_version STREQUAL version_lines)
    string(REPLACE "\n" "\n    " wanted "${version_lines}")
    string(REPLACE "\n" "\n    " found "${found_version}")
    string(APPEND failures "\n  without the version that Windows should read:\n    wanted:\n    ${wanted}"
        "found:\n    ${found}")
endif()

# The manifest, without its comments: the first tag of each element named,
# as <element>_count and <element>.<attribute> for each of its attributes.
string(REGEX REPLACE "<!--([^-]|-[^-])*-->" "" manifest "${manifest}")
function(read_element element)
    string(REGEX MATCHALL "<${element}([ \t\r\n][^>]*)?/?>" tags "${manifest}")
    list(LENGTH tags count)
    set(${element}_count ${count} PARENT_SCOPE)
    if(count GREATER 0)
        list(GET tags 0 tag)
        string(REGEX MATCHALL "[A-Za-z_:][-A-Za-z0-9_:.]*[ \t\r\n]*=[ \t\r\n]*(\"[^\"]*\"|'[^']*')"
            attributes "${tag}")
        foreach(attribute IN LISTS attributes)
            string(REGEX MATCH "^([^ \t\r\n=]+)[ \t\r\n]*=[ \t\r\n]*.(.*).$" attribute "${attribute}")
            set(${element}.${CMAKE_MATCH_1} "${CMAKE_MATCH_2}" PARENT_SCOPE)
        endforeach()
    endif()
endfunction()
function(want_attribute what element attribute value)
    if(NOT ${element}_count GREATER 0)
        set(failures "${failures}\n  without a manifest with ${what}: no ${element} in it" PARENT_SCOPE)
    elseif(NOT "${${element}.${attribute}}" STREQUAL "${value}")
        string(APPEND failures "\n  without a manifest with ${what}: ${element} ${attribute}=\"${value}\","
            " but \"${${element}.${attribute}}\"")
        set(failures "${failures}" PARENT_SCOPE)
    endif()
endfunction()
foreach(element IN ITEMS assembly assemblyIdentity requestedExecutionLevel)
    read_element(${element})
endforeach()
if(manifest STREQUAL "none\n")
    string(APPEND failures "\n  without a manifest (RT_MANIFEST 1) that Windows finds")
endif()
# What Windows requires of an application's manifest: the assembly, in the
# namespace of side-by-side assemblies, manifestVersion 1.0, and its
# identity: of the type win32, in lower case, with a name, and a version of
# four numbers, each 0 to 65535; processorArchitecture, where given, the
# image's, x86 for this one. An .exe whose manifest Windows cannot take does
# not start.
want_attribute("the namespace that Windows reads" assembly xmlns "urn:schemas-microsoft-com:asm.v1")
want_attribute("the version of manifests that Windows reads" assembly manifestVersion 1.0)
want_attribute("an identity of the type Windows requires" assemblyIdentity type win32)
want_attribute("an identity for this processor" assemblyIdentity processorArchitecture x86)
set(form "^(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)$")
set(numbers "")
if("${assemblyIdentity.version}" MATCHES "${form}")
    set(numbers ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
endif()
set(in_range TRUE)
foreach(number IN LISTS numbers)
    string(LENGTH "${number}" digits)
    if(digits GREATER 5 OR number GREATER 65535)
        set(in_range FALSE)
    endif()
endforeach()
if(NOT numbers OR NOT in_range)
    string(APPEND failures "\n  without a manifest with an identity in the form Windows requires:"
        " version=\"${assemblyIdentity.version}\" is not four numbers, each 0 to 65535")
endif()
want_attribute("the name of this program" assemblyIdentity name bitwise)
want_attribute("the version of this program" assemblyIdentity version ${VERSION}.0)
want_attribute("no elevation" requestedExecutionLevel level asInvoker)
want_attribute("no access to other programs' windows" requestedExecutionLevel uiAccess false)
# Windows 7, 8, 8.1, and 10 and 11.
string(REGEX MATCHALL "<supportedOS[ \t\r\n]+Id[ \t\r\n]*=[ \t\r\n]*\"[^\"]*\"" systems "${manifest}")
list(TRANSFORM systems REPLACE ".*\"([^\"]*)\"$" "\\1")
want_list("supporting Windows 7 to 11 in its manifest"
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a};{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38};\
{1f676c76-80e1-4239-95bb-83d0f6d0da78};{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}" "${systems}")

if(failures)
    message(FATAL_ERROR "${EXE} is${failures}")
endif()
list(LENGTH kernel32 functions)
message(STATUS "${EXE}: PE32, console, stripped, no time in its header as linked or stripped,"
    " imports ${functions} functions of KERNEL32.dll and msvcrt.dll's, version ${VERSION}.0"
    " and the manifest of ${assemblyIdentity.name} ${assemblyIdentity.version} as Windows reads them")
