# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Writes the notices of the code of others that a link took, from the link's
# record (record-link.cmake) and the package database, or checks them:
#
#   cmake -DRECORD=<the link's record> "-DOBJECTS=<the program's objects, each after a |>"
#         -DOUTPUT=<file>
#         [-DSHIP=<file>] [-DWINDOWS=ON] [-DSTATIC=ON] [-DPROGRAM=<file name>]
#         [-DVERSION=<version>] [-DPACKAGE=<package file name>] [-DRELINK=<command>]
#         ["-DSOURCES=<SHA-256>  <file>|..."] [-DCOMPILER=<compiler id> <version>]
#         -DDPKG_QUERY=<dpkg-query> [-DCHECK=ON]
#         [-DDOC=<folder, for /usr/share/doc>] [-DLICENCES=<table>] -P write-notices.cmake
#
# Every object and archive member that the link took is either the
# program's own (one of OBJECTS, or a temporary of link-time optimisation)
# or a file of an installed package. The notices open with a summary: for
# each package, what the link took from it, and from the row of the
# licences' table (licences.cmake, or LICENCES) for the source package it
# is built from, the licences of that, what they ask and how the program
# meets it. Then, for each package, its name and version, what the link
# took from it, and its copyright file, /usr/share/doc/<package>/copyright,
# as it is, followed by each licence text in /usr/share/common-licenses/
# that the file refers to or its row names.
#
# OUTPUT gets the notices; SHIP, where STATIC is set, the copy that installs
# (with Windows' line ends where WINDOWS is set, and, as OUTPUT, a UTF-8
# byte-order mark first). A link against the shared libraries ships none:
# see start_files below. With CHECK, nothing is written: it fails, naming
# each, on a piece that is neither the program's own nor a package's, on a
# package without a copyright file, on one whose source package has no row
# in the table, on a piece that its row does not cover, on a licence name
# of the row that the copyright file does not hold, on a licence text that
# is missing, on a shared link that took more than start files, and on an
# OUTPUT that is not what the link makes now or lacks one of the files word
# for word. Otherwise these are warnings.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/record-link.cmake)
if(NOT DOC)
    set(DOC /usr/share/doc)
endif()
if(NOT LICENCES)
    set(LICENCES ${CMAKE_CURRENT_LIST_DIR}/licences.cmake)
endif()

# The licences' table: its rows, and for each row <row>, row_<row>_<FIELD>
# for each of its fields; row_source_<source package> names the row of
# that source package.
set(rows "")
function(licence_row row)
    set(fields SOURCES FILES BUT SPDX NAMED TEXTS ASKS MEETS)
    set(field "")
    foreach(field_name IN LISTS fields)
        set(row_${row}_${field_name} "")
    endforeach()
    # Argument by argument, so that a ; in a text stays in it.
    math(EXPR last "${ARGC} - 1")
    foreach(at RANGE 1 ${last})
        set(argument "${ARGV${at}}")
        if(argument IN_LIST fields)
            set(field ${argument})
        elseif(field MATCHES "^(ASKS|MEETS|SPDX|FILES|BUT)$")
            string(APPEND row_${row}_${field} "${argument}")
        elseif(field)
            list(APPEND row_${row}_${field} "${argument}")
        else()
            message(FATAL_ERROR "${LICENCES}: the row ${row} has ${argument} before any field")
        endif()
    endforeach()
    foreach(field_name IN LISTS fields)
        set(row_${row}_${field_name} "${row_${row}_${field_name}}" PARENT_SCOPE)
    endforeach()
    foreach(source IN LISTS row_${row}_SOURCES)
        set(row_source_${source} ${row} PARENT_SCOPE)
    endforeach()
    set(rows ${rows} ${row} PARENT_SCOPE)
endfunction()
include(${LICENCES})

# What a link against the shared libraries takes into the program, and
# nothing else: start files whose licences ask nothing of a program linked
# with them, so that its install needs no notices. glibc's crt1.o (and its
# variants), crti.o, crtn.o and libc_nonshared.a: their sources give, beyond
# the LGPL, unlimited permission to link them into any program and to
# distribute it. GCC's crtbegin*.o, crtend*.o, libgcc.a and libgcc_eh.a:
# the GCC Runtime Library Exception lets a program that they are linked into
# be distributed under terms of its own choice. LLVM's compiler-rt
# (clang_rt.crt*.o, libclang_rt.*.a, which a sanitized build links): the
# LLVM exception lifts the Apache licence's notice conditions from what is
# embedded in a compiled program.
set(start_files "^([SgMr]?crt1|crt[in]|crtbegin[ST]?|crtend[ST]?|crtfastmath|clang_rt\\.crt(begin|end)[^/]*)\\.o$|^lib(c_nonshared|gcc|gcc_eh|clang_rt\\..+)\\.a$")

set(failures "")

# What the link took, from its record. An archive or a linker script on a
# line of its own was only opened.
bitwise_link_record(lines ${RECORD})
file(STRINGS ${RECORD} first LIMIT_COUNT 1 ENCODING UTF-8)
string(REGEX REPLACE "^linked in " "" linked_in "${first}")
set(own "")
string(REPLACE "|" ";" OBJECTS "${OBJECTS}")
string(REPLACE "|" ";" SOURCES "${SOURCES}")
foreach(object IN LISTS OBJECTS)
    cmake_path(ABSOLUTE_PATH object BASE_DIRECTORY "${linked_in}" NORMALIZE)
    list(APPEND own "${object}")
endforeach()
set(files "")   # the others' objects and archives, each once
set(shared "")
foreach(line IN LISTS lines)
    set(member "")
    if(line MATCHES "^(.+)\\(([^()]+)\\)$")
        set(file "${CMAKE_MATCH_1}")
        set(member "${CMAKE_MATCH_2}")
    else()
        set(file "${line}")
    endif()
    if(member STREQUAL "" AND file MATCHES "\\.(a|lib)$")
        continue() # opened; its members count
    elseif(member STREQUAL "" AND file MATCHES "\\.(so(\\.[0-9]+)*|dll|dylib)$")
        list(APPEND shared "${file}")
        continue()
    elseif(member STREQUAL "" AND (file IN_LIST own
            OR file MATCHES "\\.ltrans[0-9]*\\.ltrans\\.o$|\\.debug\\.temp\\.o$|/lto-llvm-[^/]*\\.o$"))
        continue() # the program's own, or what link-time optimisation made of it
    endif()
    # The program's own objects, which CMake may give the link in an archive
    # beside them (objects.a, for MinGW).
    get_filename_component(folder "${file}" DIRECTORY)
    if(NOT member STREQUAL "" AND "${folder}/${member}" IN_LIST own)
        continue()
    endif()
    string(MD5 id "${file}")
    if(NOT DEFINED taken_${id})
        list(APPEND files "${file}")
        set(taken_${id} "")
    endif()
    if(NOT member STREQUAL "")
        list(APPEND taken_${id} "${member}")
    endif()
endforeach()
list(REMOVE_DUPLICATES shared)

# Each file's package, and each package's files and copyright file.
bitwise_file_packages(held ${DPKG_QUERY} ${files})
set(packages "")
set(libc "")
set(n 0)
foreach(file IN LISTS files)
    string(MD5 id "${file}")
    set(members ${taken_${id}})
    list(REMOVE_DUPLICATES members)
    list(LENGTH members count)
    if(count EQUAL 0)
        set(what "${file}")
    elseif(count EQUAL 1)
        set(what "${file}, one of its members")
    else()
        set(what "${file}, ${count} of its members")
    endif()
    set(package "${held_${n}}")
    math(EXPR n "${n} + 1")
    if(package STREQUAL "")
        list(SORT members)
        list(JOIN members ", " named)
        if(named)
            set(named "(${named})")
        endif()
        list(APPEND failures "the link took ${file}${named}, which is neither the program's own"
            " nor a file of an installed package (dpkg-query -S)")
        continue()
    endif()
    get_filename_component(name ${file} NAME)
    if(NOT STATIC AND NOT WINDOWS AND NOT name MATCHES "${start_files}")
        list(APPEND failures "the link against the shared libraries took ${what}, of ${package},"
            " which is not one of the start files that ask nothing (cmake/write-notices.cmake):"
            " the install carries no notices")
    endif()
    string(REGEX REPLACE " .*" "" package_name "${package}")
    string(MD5 pid "${package}")
    if(NOT DEFINED package_${pid})
        list(APPEND packages "${package}")
        set(package_${pid} "")
    endif()
    list(APPEND package_${pid} "${what}")
    string(REPLACE "${file}" "${name}" took "${what}")
    list(APPEND package_${pid}_took "${took}")
    list(APPEND package_${pid}_names "${name}")
    if(name STREQUAL "libc.a" AND NOT members STREQUAL "")
        set(libc "${file}")
        set(libc_package "${package_name}")
    endif()
endforeach()
list(SORT packages)

# Each package's row in the licences' table, by the source package it is
# built from, without its version numbers: its own, or for a cross build's
# libc6-dev-<arch>-cross, whose source builds glibc for each processor, that.
set(names "")
foreach(package IN LISTS packages)
    string(REGEX REPLACE " .*" "" package_name "${package}")
    list(APPEND names ${package_name})
endforeach()
set(said "")
if(names)
    execute_process(COMMAND ${DPKG_QUERY} -W "-f=\${Package} \${source:Package}\n" ${names}
        OUTPUT_VARIABLE said ERROR_QUIET)
endif()
string(REGEX MATCHALL "[^\n]+" said "${said}")
foreach(package IN LISTS packages)
    string(REGEX REPLACE " .*" "" package_name "${package}")
    string(MD5 pid "${package}")
    set(source "")
    foreach(line IN LISTS said)
        string(REGEX REPLACE "^([^ :]+)(:[^ ]+)? ([^ ]+)$" "\\1;\\3" fields "${line}")
        list(GET fields 0 said_package)
        if(said_package STREQUAL package_name)
            list(GET fields -1 source)
            break()
        endif()
    endforeach()
    string(REGEX REPLACE "-[0-9][0-9.]*(-|$)" "\\1" key "${source}")
    set(package_${pid}_source "${source}")
    set(row "")
    if(NOT key STREQUAL "" AND DEFINED row_source_${key})
        set(row ${row_source_${key}})
    endif()
    set(package_${pid}_row "${row}")
    if(row STREQUAL "")
        list(APPEND failures "the link took from ${package}, of the source package"
            " \"${source}\", which has no row in ${LICENCES}: add its licences there")
        continue()
    endif()
    foreach(name IN LISTS package_${pid}_names)
        if(NOT name MATCHES "${row_${row}_FILES}"
                OR (NOT row_${row}_BUT STREQUAL "" AND name MATCHES "${row_${row}_BUT}"))
            list(APPEND failures "the link took ${name} from ${package}, which the row ${row} of"
                " ${LICENCES} does not cover: give its licences there")
        endif()
    endforeach()
endforeach()

# The packages that share a copyright file (through the link of their
# /usr/share/doc folder, as GCC's do) come under it together.
set(copyrights "")
foreach(package IN LISTS packages)
    string(REGEX REPLACE " .*" "" package_name "${package}")
    set(copyright ${DOC}/${package_name}/copyright)
    if(NOT EXISTS ${copyright})
        list(APPEND failures "the package ${package_name} has no copyright file, ${copyright}")
        continue()
    endif()
    file(REAL_PATH ${copyright} real)
    # The licences of its row, by the names that its copyright file gives them.
    string(MD5 pid "${package}")
    set(row "${package_${pid}_row}")
    if(NOT row STREQUAL "")
        file(READ ${real} content)
        string(REGEX REPLACE "[ \t\r\n]+" " " content "${content}")
        foreach(licence_name IN LISTS row_${row}_NAMED)
            string(FIND "${content}" "${licence_name}" at)
            if(at EQUAL -1)
                list(APPEND failures "${copyright} does not name \"${licence_name}\", which the row"
                    " ${row} of ${LICENCES} gives for ${row_${row}_SPDX}")
            endif()
        endforeach()
    endif()
    string(MD5 cid "${real}")
    if(NOT DEFINED copyright_${cid})
        list(APPEND copyrights ${real})
        set(copyright_${cid} ${copyright})
        set(copyright_${cid}_packages "")
    endif()
    list(APPEND copyright_${cid}_packages "${package}")
endforeach()

# The glibc that a static link took, and where its source is: the package's
# own source where it is built from glibc (the native libc6-dev), else the
# version that its Built-Using names (a cross build's libc6-dev-<arch>-cross).
set(glibc "")
if(STATIC AND NOT WINDOWS AND libc)
    execute_process(COMMAND ${DPKG_QUERY} -W "-f=\${source:Package}\n\${source:Version}\n\${Built-Using}\n"
        ${libc_package} OUTPUT_VARIABLE said RESULT_VARIABLE result)
    string(REGEX MATCHALL "[^\n]*\n" said "${said}")
    list(LENGTH said count)
    if(result EQUAL 0 AND count EQUAL 3)
        list(GET said 0 source_package)
        list(GET said 1 source_version)
        list(GET said 2 built_using)
        string(STRIP "${source_package}" source_package)
        string(STRIP "${source_version}" source_version)
        if(source_package STREQUAL "glibc")
            set(glibc "${source_version}")
            set(glibc_built "its package's own source")
        elseif(built_using MATCHES "(^|, )glibc \\(= ([^)]+)\\)")
            set(glibc "${CMAKE_MATCH_2}")
            set(glibc_built "as ${libc_package}'s Built-Using says")
        endif()
    endif()
    if(glibc STREQUAL "")
        list(APPEND failures "the link took ${libc}, of ${libc_package}, which is built from"
            " no glibc that dpkg-query can name (Source, Built-Using)")
    endif()
endif()

# Each package's part of the notices: the number of its copyright file.
set(number 0)
foreach(real IN LISTS copyrights)
    string(MD5 cid "${real}")
    math(EXPR number "${number} + 1")
    foreach(package IN LISTS copyright_${cid}_packages)
        string(MD5 pid "${package}")
        set(package_${pid}_part ${number})
    endforeach()
endforeach()

# The licence texts that each copyright file refers to, in the order it
# names them, each once, then those that its packages' rows name; each text
# is given once in the notices, in the first part that has it.
set(all_texts "")
foreach(real IN LISTS copyrights)
    string(MD5 cid "${real}")
    file(READ ${real} content)
    string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9._+-]*[A-Za-z0-9+]" named "${content}")
    foreach(package IN LISTS copyright_${cid}_packages)
        string(MD5 pid "${package}")
        set(row "${package_${pid}_row}")
        if(NOT row STREQUAL "")
            foreach(licence IN LISTS row_${row}_TEXTS)
                list(APPEND named /usr/share/common-licenses/${licence})
            endforeach()
        endif()
    endforeach()
    list(REMOVE_DUPLICATES named)
    set(texts_${cid} "")
    set(reals "")
    foreach(licence IN LISTS named)
        if(NOT EXISTS ${licence})
            list(APPEND failures "${copyright_${cid}} refers to ${licence}, which is missing")
            continue()
        endif()
        file(REAL_PATH ${licence} real_licence)
        if(NOT real_licence IN_LIST reals)
            list(APPEND reals ${real_licence})
            list(APPEND texts_${cid} ${licence})
        endif()
    endforeach()
endforeach()

# A licence text by the name of its file as Debian has it, which says its
# version (GPL-3, LGPL-2.1): the file's own, where the copyright file names
# a link to it (GPL, for GPL-3); and <variable>_TITLE, that name with the
# text's own title, its first line and the version on the next.
function(licence_name variable licence)
    file(REAL_PATH ${licence} real)
    get_filename_component(name ${real} NAME)
    file(STRINGS ${real} lines LIMIT_COUNT 2 REGEX "[^ \t]" ENCODING UTF-8)
    list(TRANSFORM lines STRIP)
    set(title "${name}")
    if(lines)
        list(GET lines 0 first)
        string(APPEND title ": ${first}")
        list(LENGTH lines count)
        if(count EQUAL 2)
            list(GET lines 1 second)
            if(second MATCHES "^Version ")
                string(APPEND title ", ${second}")
            endif()
        endif()
    endif()
    set(${variable} ${name} PARENT_SCOPE)
    set(${variable}_TITLE "${title}" PARENT_SCOPE)
endfunction()

# The compiler of bitwise's own code, as the summary names it.
string(REGEX MATCH "^([^ ]*) ?(.*)$" compiler "${COMPILER}")
set(compiler_id "${CMAKE_MATCH_1}")
set(compiler_version "${CMAKE_MATCH_2}")
if(compiler_id STREQUAL "GNU")
    set(compiler "GCC ${compiler_version}")
elseif(compiler_id MATCHES "Clang$")
    set(compiler "${compiler_id} ${compiler_version}, a compiler not based on GCC")
else()
    set(compiler "${COMPILER}")
endif()
# The part that holds glibc's copyright file.
set(libc_part "")
foreach(package IN LISTS packages)
    string(REGEX REPLACE " .*" "" package_name "${package}")
    if(libc AND package_name STREQUAL libc_package)
        string(MD5 pid "${package}")
        set(libc_part "${package_${pid}_part}")
    endif()
endforeach()

set(text "")
macro(say)
    string(APPEND text "${ARGN}\n")
endmacro()
# Says <words> wrapped at 72 columns, the first line after <first>, the
# others after as many spaces.
function(say_wrapped first words)
    string(LENGTH "${first}" indent)
    string(REPEAT " " ${indent} next)
    string(ASCII 2 semicolon)
    string(REPLACE ";" "${semicolon}" words "${words}")
    string(REGEX REPLACE "[ \n]+" ";" words "${words}")
    set(line "${first}")
    set(empty TRUE)
    set(said "")
    foreach(word IN LISTS words)
        string(LENGTH "${line} ${word}" length)
        if(empty)
            string(APPEND line "${word}")
            set(empty FALSE)
        elseif(length GREATER 72)
            string(APPEND said "${line}\n")
            set(line "${next}${word}")
        else()
            string(APPEND line " ${word}")
        endif()
    endforeach()
    string(REPLACE "${semicolon}" ";" said "${said}${line}\n")
    set(text "${text}${said}" PARENT_SCOPE)
endfunction()
set(rule "========================================================================")
say("Third-party notices for ${PROGRAM}, of bitwise ${VERSION}")
say("")
say_wrapped("" "bitwise is under the MIT licence, in the file LICENSE beside this one.
The program file ${PROGRAM} also holds code of others, which its link took from
packages of the system that built it, as the link's own record says (the
linker's --trace).")
say("")
say_wrapped("" "The summary below gives, for each package that the link took from,
what it took, the licences that the package's copyright file gives for
that code (as an SPDX expression), what they ask of whoever passes the
program on, and how the program meets it. The parts after it give, for
each package, its copyright file, /usr/share/doc/<package>/copyright, in
which Debian gives the package's copyright and licence information, as the
package has it, then each licence text in /usr/share/common-licenses/ that
the file refers to; the summary says which of these texts apply to what
the link took.")
if(NOT STATIC AND NOT WINDOWS)
    say("")
    say_wrapped("" "${PROGRAM} is linked against the system's shared libraries, and took
only start files whose licences ask nothing of a program linked with them;
the install carries no notices.")
endif()
say("")
say("")
say("${rule}")
say("Summary")
say("${rule}")
foreach(package IN LISTS packages)
    string(MD5 pid "${package}")
    string(REGEX REPLACE " .*" "" package_name "${package}")
    string(REGEX REPLACE "^[^ ]+ " "" package_version "${package}")
    set(row "${package_${pid}_row}")
    say("")
    say_wrapped("" "${package_name} ${package_version}, built from ${package_${pid}_source}")
    list(JOIN package_${pid}_took "; " took)
    say_wrapped("    Took:     " "${took}")
    if(row STREQUAL "")
        continue()
    endif()
    say_wrapped("    Licence:  " "${row_${row}_SPDX}")
    if(NOT STATIC AND NOT WINDOWS)
        continue()
    endif()
    set(part "${package_${pid}_part}")
    string(REPLACE "@PART@" "${part}" meets "${row_${row}_MEETS}")
    string(REPLACE "@COMPILER@" "${compiler}" meets "${meets}")
    say_wrapped("    Asks:     " "${row_${row}_ASKS}")
    say_wrapped("    Met:      " "${meets}")
    # Which texts of its part apply: its copyright file, and those its row names.
    file(REAL_PATH ${DOC}/${package_name}/copyright real)
    string(MD5 cid "${real}")
    set(apply "")
    set(others "")
    foreach(licence IN LISTS texts_${cid})
        licence_name(name ${licence})
        if(name IN_LIST row_${row}_TEXTS)
            list(APPEND apply ${name})
        else()
            list(APPEND others ${name})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES others)
    set(texts "part ${part}: the copyright file")
    if(apply)
        list(JOIN apply " and " apply)
        string(APPEND texts " and ${apply}")
    endif()
    string(APPEND texts " apply.")
    if(others)
        list(JOIN others ", " others)
        string(APPEND texts " The other texts there (${others}) are for other files of the package.")
    endif()
    say_wrapped("    Texts:    " "${texts}")
endforeach()

if(glibc)
    say("")
    say("")
    say("${rule}")
    say("The GNU C Library")
    say("${rule}")
    say("")
    say("${PROGRAM} is linked statically with the GNU C Library (glibc), which is")
    say("under the GNU Lesser General Public License, version 2.1 or (at your")
    say("option) any later version (LGPL-2.1-or-later); its text is in part ${libc_part},")
    say("as /usr/share/common-licenses/LGPL-2.1. The library linked is glibc")
    say("${glibc}, built from Debian's source package glibc of that version")
    say("(${glibc_built}).")
    say("")
    say("The source")
    say("")
    if(source_package STREQUAL "glibc")
        say_wrapped("" "Its complete corresponding source is ${PACKAGE}-glibc-source.tar,
published beside this package: Debian's source of glibc ${glibc}, as
the package glibc-source of that version ships it, which is the upstream
source and, in its debian/ folder, Debian's changes to it.")
        say("")
        say("Whoever passes this package on must pass on with it, or offer from the")
        say("same place, these two files, the library's source and bitwise's:")
        if(SOURCES)
            foreach(source IN LISTS SOURCES)
                say("    ${source}")
            endforeach()
            say("named here with their SHA-256 sums.")
        else()
            say("    ${PACKAGE}-glibc-source.tar")
            say("    bitwise-${VERSION}.tar.gz")
            say("which the release names here with their SHA-256 sums; this build was")
            say("not made by the release.")
        endif()
    else()
        say("Its complete corresponding source is that Debian source package, glibc")
        say("version ${glibc}. Whoever passes this program on must pass on with it,")
        say("or offer from the same place, that source and bitwise's,")
        say("bitwise-${VERSION}.tar.gz.")
    endif()
    say("")
    say("Relinking")
    say("")
    say_wrapped("" "To relink the program with a changed library, build it from bitwise's
source release, bitwise-${VERSION}.tar.gz: put the pieces of glibc that you
changed, and only those (libc.a, crt1.o, any that the link takes), in a
folder of their own, and in the extracted source release's folder run,
with that folder's full path for <folder>,")
    say("")
    say("    ${RELINK}")
    say("")
    say_wrapped("" "which makes build-relinked/${PROGRAM}, linked with the pieces in that
folder first, and its link's record, build-relinked/bitwise.trace, which
names each file the link took. Its last step reads that record, and fails,
naming the piece, unless the link took every piece in the folder; a folder
that is missing or holds no piece fails too.")
endif()
set(shown "")
foreach(real IN LISTS copyrights)
    string(MD5 cid "${real}")
    say("")
    say("")
    say("${rule}")
    set(names "")
    foreach(package IN LISTS copyright_${cid}_packages)
        string(REPLACE " " ", version " package "${package}")
        list(APPEND names "${package}")
    endforeach()
    list(JOIN names "; " names)
    list(FIND copyrights "${real}" number)
    math(EXPR number "${number} + 1")
    say("${number}. The package ${names}")
    say("${rule}")
    foreach(package IN LISTS copyright_${cid}_packages)
        string(REGEX REPLACE " .*" "" package_name "${package}")
        string(MD5 pid "${package}")
        say("")
        say("The link took from ${package_name}:")
        foreach(what IN LISTS package_${pid})
            say("    ${what}")
        endforeach()
    endforeach()
    file(READ ${real} content)
    say("")
    if(real STREQUAL copyright_${cid})
        say("${real}:")
    else()
        say("${copyright_${cid}}, which is ${real}:")
    endif()
    say("")
    string(APPEND text "${content}")
    # The licence texts, each headed by its name with its version.
    foreach(licence IN LISTS texts_${cid})
        file(REAL_PATH ${licence} real_licence)
        licence_name(name ${licence})
        say("")
        say("")
        say("----- ${name_TITLE} -----")
        if(real_licence IN_LIST shown)
            say("${licence}, to which ${copyright_${cid}} refers, is given above.")
            continue()
        endif()
        list(APPEND shown ${real_licence})
        file(READ ${real_licence} licence_text)
        say("${licence}, to which ${copyright_${cid}} refers:")
        say("")
        string(APPEND text "${licence_text}")
    endforeach()
endforeach()
if(shared)
    say("")
    say("")
    say("${rule}")
    say("The program loads these shared libraries when it starts, which are not")
    say("part of it and come with the system:")
    foreach(library IN LISTS shared)
        say("    ${library}")
    endforeach()
endif()
# A UTF-8 byte-order mark first, for Windows: the copyright files hold
# bytes beyond ASCII, which Notepad would otherwise read in the ANSI code page.
if(WINDOWS)
    string(ASCII 239 187 191 mark)
    string(PREPEND text "${mark}")
endif()

if(CHECK)
    if(OUTPUT)
        file(READ ${OUTPUT} written)
        if(NOT written STREQUAL text)
            list(APPEND failures "${OUTPUT} is not what the link's record makes now: build again")
        endif()
        # Each copyright file and licence text, word for word.
        foreach(real IN LISTS copyrights)
            string(MD5 cid "${real}")
            foreach(file IN LISTS real texts_${cid})
                file(READ ${file} content)
                string(FIND "${written}" "${content}" at)
                if(at EQUAL -1)
                    list(APPEND failures "${OUTPUT} does not hold ${file} as it is")
                endif()
            endforeach()
        endforeach()
    endif()
    if(failures)
        list(REMOVE_DUPLICATES failures)
        list(JOIN failures "\n  " failures)
        message(FATAL_ERROR "The notices fall behind the link (${RECORD}):\n  ${failures}")
    endif()
    set(said "")
    foreach(package IN LISTS packages)
        string(MD5 pid "${package}")
        list(JOIN package_${pid} "; " what)
        string(APPEND said "\n  ${package}: ${what}")
    endforeach()
    message(STATUS "${RECORD}: every file of others that the link took is of a package with its notices:${said}")
    return()
endif()

file(WRITE ${OUTPUT} "${text}")
if(SHIP)
    if(STATIC OR WINDOWS)
        if(WINDOWS)
            string(REPLACE "\n" "\r\n" text "${text}")
        endif()
        file(WRITE ${SHIP} "${text}")
    else()
        file(REMOVE ${SHIP})
    endif()
endif()
list(REMOVE_DUPLICATES failures)
foreach(failure IN LISTS failures)
    message(WARNING "${RECORD}: ${failure}, so ${OUTPUT} falls behind the link")
endforeach()
