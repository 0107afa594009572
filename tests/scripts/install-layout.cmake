# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Installs the build as a distribution does, with DESTDIR and a prefix, and
# checks that exactly the files named install there, each with its mode:
#
#   cmake -DBUILD=<build folder> -DDESTDIR=<scratch folder> -DPREFIX=/usr
#         "-DFILES=<mode> <path below the prefix>;..." [-DUNINSTALL=<README.md>]
#         -P install-layout.cmake
#
# With UNINSTALL, it then installs again as the README does, with no
# DESTDIR, into the prefix <DESTDIR>-readme/usr/local, and uninstalls as the
# README says, its lines run as they are written but for its build folder,
# build/install, which is BUILD here, and its prefix, /usr/local: that must
# leave no file, and no folder of bitwise's own.

cmake_minimum_required(VERSION 3.25)

# The install goes where this says and as it says, whatever the caller's
# environment holds for a packager's install.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/modules/environment.cmake)
bitwise_clear_environment()

file(REMOVE_RECURSE ${DESTDIR})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${DESTDIR}
        ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

# What is there, as "<mode> <path>": find tells the two modes a file may
# have, and anything else shows as "other".
function(entries variable)
    execute_process(COMMAND find . ${ARGN} WORKING_DIRECTORY ${DESTDIR}
        OUTPUT_VARIABLE found COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "\n$" "" found "${found}")
    string(REPLACE "\n" ";" found "${found}")
    list(TRANSFORM found REPLACE "^\\./" "")
    set(${variable} ${found} PARENT_SCOPE)
endfunction()
entries(all ! -type d)
entries(executable -type f -perm 755)
entries(plain -type f -perm 644)
entries(folders -type d)
set(found "")
foreach(path IN LISTS all)
    if(path IN_LIST executable)
        list(APPEND found "755 ${path}")
    elseif(path IN_LIST plain)
        list(APPEND found "644 ${path}")
    else()
        list(APPEND found "other ${path}")
    endif()
endforeach()
# A folder that holds no file shows as itself.
list(REMOVE_ITEM folders .)
foreach(folder IN LISTS folders)
    set(holds_file FALSE)
    foreach(path IN LISTS all)
        string(FIND "${path}" "${folder}/" at)
        if(at EQUAL 0)
            set(holds_file TRUE)
            break()
        endif()
    endforeach()
    if(NOT holds_file)
        list(APPEND found "${folder}")
    endif()
endforeach()

string(REGEX REPLACE "^/" "" prefix "${PREFIX}")
set(wanted "")
foreach(file IN LISTS FILES)
    string(REGEX REPLACE "^([0-9]+) (.*)" "\\1 ${prefix}/\\2" file "${file}")
    list(APPEND wanted "${file}")
endforeach()
list(SORT found)
list(SORT wanted)
if(NOT found STREQUAL wanted)
    list(JOIN wanted "\n  " wanted)
    list(JOIN found "\n  " found)
    message(FATAL_ERROR "DESTDIR=${DESTDIR} cmake --install ${BUILD} --prefix ${PREFIX} should"
        " install, with these modes:\n  ${wanted}\nand installed:\n  ${found}")
endif()
list(JOIN wanted ", " wanted)
message(STATUS "installed below ${DESTDIR}: ${wanted}")

if(UNINSTALL)
    # The README's block after "To uninstall", which goes on from its Install
    # block (fenced as ```sh continues).
    file(READ ${UNINSTALL} readme)
    string(FIND "${readme}" "To uninstall" at)
    string(SUBSTRING "${readme}" ${at} -1 readme)
    if(at EQUAL -1 OR NOT readme MATCHES "\n```sh continues\n(([^`][^\n]*\n)+)```\n")
        message(FATAL_ERROR "${UNINSTALL} has no block of lines after \"To uninstall\"")
    endif()
    set(lines "${CMAKE_MATCH_1}")
    set(DESTDIR ${DESTDIR}-readme)
    set(prefix ${DESTDIR}/usr/local)
    file(REMOVE_RECURSE ${DESTDIR})
    execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    # Each folder quoted for sh: the build's may have a space in its path.
    foreach(folder IN ITEMS BUILD prefix)
        string(REPLACE "'" "'\\''" quoted_${folder} "${${folder}}")
    endforeach()
    string(REPLACE "build/install/" "'${quoted_BUILD}'/" lines "${lines}")
    string(REPLACE "/usr/local" "'${quoted_prefix}'" lines "${lines}")
    execute_process(COMMAND sh -e -c "${lines}" RESULT_VARIABLE result)
    entries(left ! -type d)
    set(own "")
    if(EXISTS ${prefix}/share/doc/bitwise)
        set(own share/doc/bitwise)
    endif()
    if(NOT result EQUAL 0 OR left OR own)
        message(FATAL_ERROR "${UNINSTALL}'s uninstall, as\n${lines}ended with ${result}, and left"
            " these below ${prefix}: ${left} ${own}")
    endif()
    file(REMOVE_RECURSE ${DESTDIR})
    message(STATUS "uninstalled as README.md says: no file left below ${prefix}")
endif()
