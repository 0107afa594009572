# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Checks the bitwise.exe that ships as Windows reads it through its own API,
# under wine (exe-resources.cpp): its version and copyright, which Explorer
# shows under Properties, Details, and that the loader finds its manifest.
# What the file itself holds, headers, imports, the version resource and the
# manifest, is the account's (tests/python/account.py).
#
# What it must hold is written out here, not read from windows/, which makes
# it: a slip there shows here.
#
#   cmake -DEMULATOR=<wine> -DPROBE=<exe-resources.exe> -DEXE=<shipped .exe>
#         -DVERSION=<project version> -P exe-facts.cmake

cmake_minimum_required(VERSION 3.25)

get_filename_component(name ${EXE} NAME)
get_filename_component(SHIPPED ${EXE} DIRECTORY)
set(failures "")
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

if(manifest STREQUAL "none\n")
    string(APPEND failures "\n  without a manifest (RT_MANIFEST 1) that Windows finds")
endif()

if(failures)
    message(FATAL_ERROR "${EXE} is${failures}")
endif()
message(STATUS "${EXE}: version ${VERSION}.0 and a manifest, as Windows reads them")
