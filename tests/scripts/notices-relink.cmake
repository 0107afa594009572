# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Relinks the program with changed pieces of glibc as THIRD-PARTY-NOTICES
# says to (which must name the libc.a and crt1.o that the link took),
# running the command it prints: in a copy of the source as the
# source release holds it, below WORK, whose path has a space. First with a
# folder that holds a changed libc.a (one of the members the link took,
# with a section added) and a changed crt1.o:
# the relinked link's record must show that it took both from that folder,
# and no other libc.a; its configure must map the build folder out of the
# debug information, below a space too; and the relinked program, started
# with no terminal of the caller's to reach, must write the lines of
# tests/expected.txt, byte for byte. Then with a folder that holds the changed crt1.o and the libc.a
# under a misspelt name, which the command must refuse, naming that piece.
# Last with a folder that holds the very libc.a and crt1.o that the link
# took, unchanged, into a build folder made afresh: the relinked program,
# stripped, must be the program that ships (PROGRAM, as cmake --install
# --strip installs it from BUILD), byte for byte; where it is not, the
# message names both and shows where they differ, with diffoscope where
# DIFFOSCOPE names it, else by the first byte that differs:
#
#   cmake -DSOURCE=<source folder> -DBUILD=<build folder> -DWORK=<scratch folder>
#         -DRECORD=<the program's link record> -DNOTICES=<THIRD-PARTY-NOTICES>
#         -DPROGRAM=<the program's file name> -DAR=<ar> -DOBJCOPY=<objcopy> -DSH=<sh>
#         -DLAUNCH=<tests' launch> [-DEMULATOR=<emulator>] [-DDIFFOSCOPE=<diffoscope>]
#         -DEXPECTED=<tests/expected.txt> -P notices-relink.cmake

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/modules/link-record.cmake)

# What the program's link took of glibc: libc.a's first member, and crt1.o.
bitwise_link_record(files ${RECORD})
set(libc "")
set(crt1 "")
foreach(file IN LISTS files)
    if(NOT libc AND file MATCHES "^(.*/libc\\.a)\\(([^()]+)\\)$")
        set(libc ${CMAKE_MATCH_1})
        set(member ${CMAKE_MATCH_2})
    elseif(NOT crt1 AND file MATCHES "/crt1\\.o$")
        set(crt1 ${file})
    endif()
endforeach()
if(NOT libc OR NOT crt1)
    message(FATAL_ERROR "${RECORD} records no member of a libc.a or no crt1.o: the program is not"
        " linked statically with glibc")
endif()

# The notices name both, as what the link took.
file(READ ${NOTICES} notices)
foreach(piece IN ITEMS "${crt1}\n" "${libc}, ")
    string(FIND "${notices}" "\n    ${piece}" at)
    if(at EQUAL -1)
        string(STRIP "${piece}" piece)
        message(FATAL_ERROR "${NOTICES} does not name ${piece}, which ${RECORD} shows the link took")
    endif()
endforeach()

# The command, as the notices print it.
file(STRINGS ${NOTICES} command ENCODING UTF-8 REGEX "^    cmake -S \\. -B build-relinked ")
list(LENGTH command count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "${NOTICES} gives not one relink command (\"    cmake -S . -B build-relinked ...\") but ${count}")
endif()
string(STRIP "${command}" command)

set(folder "${WORK}/changed glibc")
set(tree "${WORK}/bitwise")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${folder}" "${tree}" "${WORK}/member")

# The source, as the source release holds it: without git's folder and the
# build folders.
file(GLOB entries LIST_DIRECTORIES TRUE RELATIVE ${SOURCE} ${SOURCE}/* ${SOURCE}/.*)
list(REMOVE_ITEM entries .git build)
foreach(entry IN LISTS entries)
    cmake_path(IS_PREFIX SOURCE "${BUILD}" NORMALIZE build_inside)
    if(build_inside)
        file(RELATIVE_PATH below ${SOURCE} ${BUILD})
        string(REGEX REPLACE "/.*" "" below "${below}")
        if(entry STREQUAL below)
            continue()
        endif()
    endif()
    file(COPY ${SOURCE}/${entry} DESTINATION "${tree}")
endforeach()

# The changed pieces: a section of our own added to the member and to crt1.o.
file(WRITE "${WORK}/changed" "changed for the relink test\n")
file(COPY_FILE ${libc} "${folder}/libc.a")
file(COPY_FILE ${crt1} "${folder}/crt1.o")
foreach(step IN ITEMS extract change replace change-crt1)
    if(step STREQUAL "extract")
        set(run ${AR} x "${folder}/libc.a" ${member})
    elseif(step STREQUAL "change")
        set(run ${OBJCOPY} "--add-section=.note.bitwise-relink=${WORK}/changed" ${member})
    elseif(step STREQUAL "replace")
        set(run ${AR} r "${folder}/libc.a" ${member})
    else()
        set(run ${OBJCOPY} "--add-section=.note.bitwise-relink=${WORK}/changed" "${folder}/crt1.o")
    endif()
    execute_process(COMMAND ${run} WORKING_DIRECTORY "${WORK}/member" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${run}: ${result}")
    endif()
endforeach()

# The relink, run by the shell as a user would run it, with a folder, and
# with no terminal to reach. Sets <result> to its exit status and <log> to
# what it wrote.
function(relink folder result log)
    string(REPLACE "<folder>" "${folder}" run "${command}")
    message(STATUS "in ${tree}: ${run}")
    execute_process(COMMAND ${ARGN} ${SH} -c "${run}" WORKING_DIRECTORY "${tree}" INPUT_FILE /dev/null
        OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
    set(${result} "${status}" PARENT_SCOPE)
    set(${log} "${out}" PARENT_SCOPE)
endfunction()

# The folder as it should be.
relink("${folder}" result log)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${log}\nThe relink command of ${NOTICES} failed (${result}) in ${tree}:"
        " ${command}")
endif()

# Below a folder with a space, the build folder is still mapped out of the
# debug information.
set(mapped "-- bitwise: debug information names the build folder as . (-fdebug-prefix-map)")
string(FIND "${log}" "${mapped}\n" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${log}\nThe relink's configure, in ${tree}, did not say: ${mapped}")
endif()

set(relinked_record "${tree}/build-relinked/bitwise.trace")
if(NOT EXISTS "${relinked_record}")
    message(FATAL_ERROR "The relink command of ${NOTICES} made no ${relinked_record}: it did not link"
        " the program: ${command}")
endif()
bitwise_link_record(files "${relinked_record}")
foreach(wanted IN ITEMS "${folder}/libc.a(${member})" "${folder}/crt1.o")
    if(NOT wanted IN_LIST files)
        message(FATAL_ERROR "The relinked program did not take ${wanted}: ${relinked_record}")
    endif()
endforeach()
foreach(file IN LISTS files)
    if(file MATCHES "^(.*/libc\\.a)\\(" AND NOT CMAKE_MATCH_1 STREQUAL "${folder}/libc.a")
        message(FATAL_ERROR "The relinked program took ${file}, besides ${folder}/libc.a")
    endif()
endforeach()

# Started in a session of its own, with no controlling terminal, no TERM and
# no terminal for its input: it can reach none of the caller's.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=TERM ${LAUNCH} --session ${EMULATOR}
        "${tree}/build-relinked/bitwise"
    INPUT_FILE /dev/null OUTPUT_FILE "${WORK}/stdout" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "The relinked program exited with status ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/stdout" ${EXPECTED}
    RESULT_VARIABLE differ)
if(differ)
    file(READ "${WORK}/stdout" written)
    message(FATAL_ERROR "The relinked program wrote, instead of the lines of ${EXPECTED}:\n${written}")
endif()
# A folder whose libc.a has a misspelt name, which the link does not take:
# the command must fail, and name it.
set(misspelt "${WORK}/misspelt glibc")
file(MAKE_DIRECTORY "${misspelt}")
file(COPY_FILE "${folder}/crt1.o" "${misspelt}/crt1.o")
file(COPY_FILE "${folder}/libc.a" "${misspelt}/lic.a")
relink("${misspelt}" result log)
string(FIND "${log}" " ${misspelt}/lic.a\n" named)
string(FIND "${log}" " ${misspelt}/crt1.o\n" wrongly)
if(result EQUAL 0 OR named EQUAL -1 OR NOT wrongly EQUAL -1)
    message(FATAL_ERROR "${log}\nThe relink command of ${NOTICES}, given ${misspelt}, which holds a"
        " libc.a misspelt as lic.a, ended with ${result}, and did not name that piece alone as not"
        " taken: ${command}")
endif()

# Last, with the very pieces the link took, unchanged, and a build folder
# made afresh: the relink must make the program that ships, byte for byte,
# both stripped as `cmake --install --strip` strips them.
set(same "${WORK}/unchanged glibc")
file(MAKE_DIRECTORY "${same}")
file(COPY_FILE ${libc} "${same}/libc.a")
file(COPY_FILE ${crt1} "${same}/crt1.o")
file(REMOVE_RECURSE "${tree}/build-relinked")
relink("${same}" result log)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${log}\nThe relink command of ${NOTICES}, given ${same}, which holds the"
        " libc.a and crt1.o that the link took, failed (${result}) in ${tree}: ${command}")
endif()
# Sets <variable> to the program as <build> installs it, stripped, below
# <prefix>: the file of its name in what the install lists. The component is
# named, so that the list goes to a file of its own, not to the one that an
# install of the whole build writes there, which the README's uninstall reads.
function(installed variable build prefix)
    file(REMOVE_RECURSE "${prefix}")
    execute_process(COMMAND ${CMAKE_COMMAND} --install "${build}" --strip --component Unspecified
            --prefix "${prefix}"
        OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${out}\ncmake --install ${build} --strip failed (${result})")
    endif()
    file(STRINGS "${build}/install_manifest_Unspecified.txt" files ENCODING UTF-8)
    set(found "")
    foreach(file IN LISTS files)
        get_filename_component(name "${file}" NAME)
        if(name STREQUAL PROGRAM)
            list(APPEND found "${file}")
        endif()
    endforeach()
    list(LENGTH found count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "cmake --install ${build} installed not one ${PROGRAM} but ${count}: ${found}")
    endif()
    set(${variable} "${found}" PARENT_SCOPE)
endfunction()
installed(shipped "${BUILD}" "${WORK}/shipped")
installed(relinked "${tree}/build-relinked" "${WORK}/relinked")
file(SHA256 "${shipped}" shipped_sum)
file(SHA256 "${relinked}" relinked_sum)
if(NOT shipped_sum STREQUAL relinked_sum)
    # Where they differ: the start of diffoscope's account, kept whole in a
    # file, or the first byte that differs.
    if(DIFFOSCOPE)
        set(report "${WORK}/diffoscope.txt")
        execute_process(COMMAND ${DIFFOSCOPE} --text "${report}" "${shipped}" "${relinked}"
            OUTPUT_QUIET ERROR_QUIET)
        file(READ "${report}" account LIMIT 6000)
        message(NOTICE "${account}...")
        set(where "(above, the start of diffoscope's account; the whole is in ${report})")
    else()
        file(READ "${shipped}" one HEX)
        file(READ "${relinked}" other HEX)
        string(LENGTH "${one}" one_length)
        string(LENGTH "${other}" other_length)
        math(EXPR one_size "${one_length} / 2")
        math(EXPR other_size "${other_length} / 2")
        # The longest prefix, in bytes, that the two share, found by halves.
        set(low 0)
        if(one_size LESS other_size)
            set(high ${one_size})
        else()
            set(high ${other_size})
        endif()
        while(low LESS high)
            math(EXPR middle "(${low} + ${high} + 1) / 2")
            math(EXPR digits "${middle} * 2")
            string(SUBSTRING "${one}" 0 ${digits} one_prefix)
            string(SUBSTRING "${other}" 0 ${digits} other_prefix)
            if(one_prefix STREQUAL other_prefix)
                set(low ${middle})
            else()
                math(EXPR high "${middle} - 1")
            endif()
        endwhile()
        string(CONCAT where "(no diffoscope) the first byte that differs is at offset ${low};"
            " the shipped program has ${one_size} bytes, the relinked one ${other_size}")
    endif()
    message(FATAL_ERROR "${where}\nThe relink command of ${NOTICES}, given ${same}, which holds the"
        " libc.a and crt1.o that the link took, did not make the program that ships: ${relinked},"
        " stripped, differs from ${shipped}, as cmake --install ${BUILD} --strip installs it: ${command}")
endif()

message(STATUS "relinked with ${folder}/libc.a(${member}) and ${folder}/crt1.o, changed: the lines it writes, byte for byte")
message(STATUS "the relink, given a misspelt lic.a, failed, naming ${misspelt}/lic.a")
message(STATUS "relinked with the libc.a and crt1.o that the link took: ${relinked}, stripped, is the program that ships, byte for byte (SHA-256 ${shipped_sum})")
