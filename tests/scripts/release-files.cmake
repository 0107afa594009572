# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The checks of a release that cmake/release.cmake made, each run alone, of
# the files as its users get them:
#
#   cmake -DCHECK=<check> -DRELEASE=<release folder> -DSOURCE=<source folder>
#         -DVERSION=<version> -DPROCESSOR=<uname -m> -DEXPECTED=<tests/expected.txt>
#         -DSCRATCH=<folder of its own> [-DSH=... -DBASH=... -DUNZIP=... -DTAR=...
#         -DDPKG_QUERY=... -DFAKETIME=... -DFAKEROOT=... -DSHA256SUM=... -DREADELF=...
#         -DOBJDUMP=... -DWINE=... -DPYTHON=... -DBLESS=ON] -P release-files.cmake
#
# files       the release holds the files, no more, which RELEASING.md's
#             "What it makes" lists; SHA256SUMS and BUILDINFO are, whole,
#             what tests/accounts/ has for them (tests/python/buildinfo.py),
#             each published file with its sum; glibc-source is of the
#             version of the C library linked
# layout      each archive unpacked as its users unpack it (the zip into a
#             folder of its name, as Explorer's Extract All does; the tarballs
#             with tar): the zip and the Linux package each read whole
#             (tests/python/archive.py) as tests/accounts/ has it, and
#             unpacked as read; the source and the C library's source hold
#             the entries their trees give, and those alone
# programs    the programs in the archives are stripped, are the workflows'
#             tested programs as the install strips them, and write the
#             lines of tests/expected.txt byte for byte (the .exe under wine,
#             in WINEPREFIX)
# zip-readme  the zip's README.txt, followed: in a Command Prompt (wine's cmd)
#             the commands it gives, in the folder the zip makes in Downloads
# notices     what the project writes in the notices, whole, as
#             tests/accounts/ has it (tests/python/notices.py), the copyright files and licence texts
#             they hold byte for byte, the zip's copy with CRLF line ends, and
#             every file they tell a recipient to pass on, in the release
# same-bytes  each archive packed again, elsewhere, later, in another time
#             zone and with umask 077, is the same bytes; no gzip header names
#             a file or a time
# rebuild     RELEASING.md's rebuild block, read as .ci/blocks reads it, run
#             but for the lines that install packages: a second build, which
#             must pass its check and be the same release (release-compare.cmake)
# another-maker  the release made again from a clone, with another maker's
#             git settings, HOME, umask, time zone, locale and folder, then
#             packed again as user 4242 a year later (fakeroot, faketime):
#             each the same release (release-compare.cmake)
# rebuild-fails  the block's check command, run against a release, fails when
#             a published file is changed by one byte, naming it
# compare     release-compare.cmake tells the release from copies of it
#             changed by one byte, in BUILDINFO, or with a file missing
#
# The release's own builds, in <release folder>-work, are the programs that
# its workflows tested. Each check ends with a line "-- <what it checked>",
# or fails with a line for each fault, naming the file.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/modules/environment.cmake)
bitwise_clear_environment()
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/modules/commit-time.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/modules/reproducible-tar.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/modules/packages.cmake)

foreach(variable IN ITEMS CHECK RELEASE SOURCE VERSION PROCESSOR EXPECTED SCRATCH)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "release-files.cmake: no ${variable} (see its head for usage)")
    endif()
endforeach()

# The names of the release's files.
set(name bitwise-${VERSION})
string(TOLOWER "${name}-linux-${PROCESSOR}" linux)
set(zip ${name}-win32.zip)
string(REGEX REPLACE "\\.zip$" "" zip_folder ${zip})
set(source_tarball ${name}.tar.gz)
set(glibc_tar ${linux}-glibc-source.tar)
set(published ${source_tarball} ${zip} ${linux}.tar.gz ${glibc_tar})
set(work ${RELEASE}-work)
set(tree ${work}/${name})
set(here ${SCRATCH}/files)
if(NOT CHECK STREQUAL "pack-source")
    file(REMOVE_RECURSE ${here})
    file(MAKE_DIRECTORY ${here})
endif()

# The commit that the release is of, and its time, which dates every entry.
unset(ENV{SOURCE_DATE_EPOCH})
bitwise_commit_time(epoch ${SOURCE} ${here})
if(EXISTS ${SOURCE}/.git)
    bitwise_git(${SOURCE} ${here} OUTPUT_VARIABLE commit rev-parse --verify HEAD^{commit})
else()
    set(commit ${BITWISE_ARCHIVED_COMMIT})
endif()

# With BLESS, the checks that compare with an expectation write it anew instead.
set(bless "")
if(BLESS)
    set(bless --bless)
endif()

set(failures "")
function(fail)
    string(CONCAT text ${ARGN})
    set(failures "${failures}\n  ${text}" PARENT_SCOPE)
endfunction()
# compare_whole(<reader> <expectation> <argument>...): what tests/python/<reader>
# reads, with the arguments, compared whole with tests/accounts/<expectation>
# (the version filled in), a difference a failure, as the reader shows it;
# with BLESS, the expectation written anew instead.
function(compare_whole reader account)
    execute_process(COMMAND ${PYTHON} ${SOURCE}/tests/python/${reader} ${ARGN}
            --expected ${SOURCE}/tests/accounts/${account} --fact VERSION=${VERSION} ${bless}
        OUTPUT_VARIABLE compared ERROR_VARIABLE compared RESULT_VARIABLE result)
    if(BLESS)
        message(STATUS "${compared}")
    elseif(NOT result EQUAL 0)
        fail("${compared}")
        set(failures "${failures}" PARENT_SCOPE)
    endif()
endfunction()
# Ends the check: with each failure, or with the line that says what passed.
# The release packs the committed tree: where a failure names a file that
# differs from the commit, it says so.
macro(done passed)
    if(failures)
        set(uncommitted "")
        if(EXISTS ${SOURCE}/.git)
            bitwise_git(${SOURCE} ${here}/git OUTPUT_VARIABLE changed
                -c core.quotePath=false diff --name-only HEAD)
            lines_of(changed "${changed}")
            foreach(path IN LISTS changed)
                get_filename_component(name "${path}" NAME)
                string(FIND "${failures}" "${name}" at)
                if(NOT at EQUAL -1)
                    list(APPEND uncommitted "${path}")
                endif()
            endforeach()
        endif()
        if(uncommitted)
            list(JOIN uncommitted ", " uncommitted)
            string(APPEND failures "\n  The release packs the committed tree, and these files differ"
                " from the commit: ${uncommitted}. Commit them, and make the release again.")
        endif()
        message(FATAL_ERROR "${CHECK}:${failures}")
    endif()
    message(STATUS "${passed}")
    return()
endmacro()
# run(<variable> <command>...): runs it, sets <variable> to its output and
# <variable>_RESULT to its exit status.
function(run variable)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE result)
    set(${variable} "${out}" PARENT_SCOPE)
    set(${variable}_RESULT "${result}" PARENT_SCOPE)
endfunction()
# must(<command>...): runs it, and stops the check, with its output, where it fails.
function(must)
    run(out ${ARGN})
    if(NOT out_RESULT EQUAL 0)
        list(JOIN ARGN " " shown)
        message(FATAL_ERROR "${CHECK}: ${shown} failed (${out_RESULT}):\n${out}")
    endif()
endfunction()
# A value of a build's cache in the release's work folder.
function(cached variable preset entry)
    file(STRINGS ${tree}/build/${preset}/CMakeCache.txt line REGEX "^${entry}:[A-Z]+=")
    string(REGEX REPLACE "^[^=]*=(.*)$" "\\1" line "${line}")
    set(${variable} "${line}" PARENT_SCOPE)
endfunction()
# Unpacks a tarball as its users do, with tar, into <folder>.
function(untar archive folder)
    file(MAKE_DIRECTORY ${folder})
    must(${TAR} -xf ${archive} -C ${folder})
endfunction()
# Unzips the zip into <folder>/<its name less .zip>, as Extract All does.
function(extract_all folder)
    must(${UNZIP} -q ${RELEASE}/${zip} -d ${folder}/${zip_folder})
endfunction()
# The version of an installed package.
function(package_version variable package)
    execute_process(COMMAND ${DPKG_QUERY} -W "-f=\${Version}" ${package}
        OUTPUT_VARIABLE version ERROR_QUIET)
    set(${variable} "${version}" PARENT_SCOPE)
endfunction()
# The C library that the Linux package links, as libc (its libc.a, of the
# release's linux build's compiler), and its package, as libc_package and
# libc_version.
macro(linked_libc)
    cached(compiler linux CMAKE_CXX_COMPILER)
    execute_process(COMMAND ${compiler} -print-file-name=libc.a OUTPUT_VARIABLE libc
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REAL_PATH ${libc} libc)
    bitwise_packages(libc_package ${DPKG_QUERY} ${libc})
    string(REGEX REPLACE " .*" "" libc_package "${libc_package}")
    package_version(libc_version "${libc_package}")
endmacro()
# Text with each line ended by CR LF, as the zip's text files are.
function(crlf variable text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()
# file(READ) and execute_process() give text with CR LF read as LF: where
# the CRs matter, the bytes are compared. same_bytes(<variable> <file> <text>)
# sets <variable> to whether <file> holds <text>, byte for byte;
# holds_bytes(<variable> <file> <text>) to whether it holds it anywhere.
function(same_bytes variable file text)
    string(RANDOM LENGTH 8 id)
    file(WRITE ${here}/wanted-${id} "${text}")
    run(same ${CMAKE_COMMAND} -E compare_files ${file} ${here}/wanted-${id})
    file(REMOVE ${here}/wanted-${id})
    if(same_RESULT EQUAL 0)
        set(${variable} TRUE PARENT_SCOPE)
    else()
        set(${variable} FALSE PARENT_SCOPE)
    endif()
endfunction()
function(holds_bytes variable file text)
    string(RANDOM LENGTH 8 id)
    file(WRITE ${here}/wanted-${id} "${text}")
    file(READ ${here}/wanted-${id} wanted HEX)
    file(REMOVE ${here}/wanted-${id})
    file(READ ${file} bytes HEX)
    set(holds FALSE)
    set(from 0)
    while(TRUE)
        string(SUBSTRING "${bytes}" ${from} -1 rest)
        string(FIND "${rest}" "${wanted}" at)
        if(at EQUAL -1)
            break()
        endif()
        math(EXPR odd "(${from} + ${at}) % 2")
        if(odd EQUAL 0)
            set(holds TRUE)
            break()
        endif()
        math(EXPR from "${from} + ${at} + 1")
    endwhile()
    set(${variable} ${holds} PARENT_SCOPE)
endfunction()
# Changes the byte in the middle of <file>, and again to change it back.
function(flip_byte file)
    file(SIZE ${file} size)
    math(EXPR at "${size} / 2")
    file(READ ${file} byte OFFSET ${at} LIMIT 1 HEX)
    math(EXPR value "0x${byte} ^ 1")
    math(EXPR high "${value} / 64")
    math(EXPR middle "${value} / 8 % 8")
    math(EXPR low "${value} % 8")
    must(${SH} -c "printf '\\${high}${middle}${low}' | dd of=\"$0\" bs=1 seek=$1 conv=notrunc status=none"
        ${file} ${at})
endfunction()
set(for_lists "") # a ; in a line, kept out of CMake's lists
string(ASCII 2 for_lists)
# The lines of <text>, as a list.
function(lines_of variable text)
    string(REPLACE ";" "${for_lists}" text "${text}")
    string(REGEX REPLACE "\n$" "" text "${text}")
    string(REPLACE "\n" ";" text "${text}")
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# The files of the glibc-source package that the release ships: those below
# the folder of its upstream tarball.
function(glibc_source_root variable)
    execute_process(COMMAND ${DPKG_QUERY} -L glibc-source OUTPUT_VARIABLE listed
        COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCH "\n(/[^\n]*)/glibc-[0-9][^/\n]*\\.tar\\.[a-z0-9]+\n" upstream "\n${listed}")
    set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# ---------------------------------------------------------------- files
if(CHECK STREQUAL "files")
    set(wanted ${published} BUILDINFO SHA256SUMS)
    list(SORT wanted)
    file(GLOB found LIST_DIRECTORIES true RELATIVE ${RELEASE} ${RELEASE}/* ${RELEASE}/.*)
    list(SORT found)
    if(NOT found STREQUAL wanted)
        list(JOIN wanted ", " shown)
        list(JOIN found ", " found)
        fail("${RELEASE} holds ${found}, not exactly ${shown}")
    endif()
    # RELEASING.md's list of what the release makes: each file by its name,
    # with <version> for the version, exactly these.
    file(READ ${SOURCE}/RELEASING.md releasing)
    string(REGEX MATCH "\n## What it makes\n(.*)" section "${releasing}")
    string(REGEX REPLACE "\n## .*" "" section "${CMAKE_MATCH_1}")
    string(REGEX MATCHALL "\n- `[^`]+`" listed "${section}")
    list(TRANSFORM listed REPLACE "^\n- `([^`]+)`$" "\\1")
    list(TRANSFORM listed REPLACE "<version>" "${VERSION}")
    list(SORT listed)
    if(NOT listed STREQUAL wanted)
        list(JOIN listed ", " listed)
        list(JOIN wanted ", " shown)
        fail("RELEASING.md's \"What it makes\" lists ${listed}, not ${shown}")
    endif()
    # The C library's source, which ships beside the Linux package, must be
    # of the version of the one the Linux package links.
    linked_libc()
    package_version(glibc_source glibc-source)
    if(NOT glibc_source STREQUAL libc_version)
        fail("glibc-source ${glibc_source} is not of the version of ${libc} (${libc_package}"
            " ${libc_version}), which the Linux package links")
    endif()
    # BUILDINFO, whole, as its expectation has it, with the facts of this
    # release and what the release's builds read and ran (buildinfo.py).
    foreach(described IN ITEMS BUILDINFO SHA256SUMS)
        compare_whole(buildinfo.py ${described}.txt --release ${RELEASE} --file ${described}
            --work ${tree} --dpkg-query ${DPKG_QUERY} --fact COMMIT=${commit} --fact COMMIT_TIME=${epoch})
    endforeach()
    if(BLESS)
        return()
    endif()
    done("the release's files: exactly those that RELEASING.md lists, and SHA256SUMS and BUILDINFO as tests/accounts/ has them")
endif()

# ---------------------------------------------------------------- layout
if(CHECK STREQUAL "layout")
    # Each archive, unpacked as its users unpack it (the zip into a folder of
    # its name, as Explorer's Extract All does; the tarballs with tar), read
    # whole by archive.py and compared with its expectation in
    # tests/accounts/, and the folder it unpacked into with that reading. The
    # source tarball's entries are the commit's files (in a source release,
    # those of its folder), the C library's source's those of glibc-source,
    # each checked against its file.
    extract_all(${here})
    untar(${RELEASE}/${linux}.tar.gz ${here}/linux)
    untar(${RELEASE}/${source_tarball} ${here}/source)
    untar(${RELEASE}/${glibc_tar} ${here}/glibc)
    glibc_source_root(root)
    foreach(archive IN ITEMS ${zip} ${linux}.tar.gz ${source_tarball} ${glibc_tar})
        set(tree ${SOURCE})
        set(commit_option "")
        if(archive STREQUAL "${zip}")
            set(unpacked ${here}/${zip_folder})
        elseif(archive STREQUAL "${linux}.tar.gz")
            set(unpacked ${here}/linux)
        elseif(archive STREQUAL "${source_tarball}")
            set(unpacked ${here}/source)
            if(EXISTS ${SOURCE}/.git)
                set(commit_option --commit ${commit})
            endif()
        else()
            set(unpacked ${here}/glibc)
            set(tree ${root})
        endif()
        string(REPLACE "-${VERSION}" "" account "${archive}")
        compare_whole(archive.py ${account}.txt --archive ${RELEASE}/${archive} --source ${tree}
            ${commit_option} --unpacked ${unpacked} --fact COMMIT_TIME=${epoch})
    endforeach()
    if(BLESS)
        return()
    endif()
    done("every archive, unpacked as its users unpack it, holds the layout written out for it")
endif()

# ---------------------------------------------------------------- programs
# The lines as each program writes them: Windows' end with CR LF.
file(READ ${EXPECTED} report)
crlf(report_crlf "${report}")
if(CHECK STREQUAL "programs")
    untar(${RELEASE}/${linux}.tar.gz ${here}/linux)
    extract_all(${here})
    file(WRITE ${here}/expected-crlf.txt "${report_crlf}")
    foreach(system IN ITEMS linux windows)
        if(system STREQUAL "linux")
            set(program ${here}/linux/${linux}/bin/bitwise)
            set(package ${linux}.tar.gz)
            set(shown ${linux}/bin/bitwise)
            set(tested ${tree}/build/linux/bitwise)
            run(symbols ${READELF} -S --wide ${program})
            if(NOT symbols_RESULT EQUAL 0 OR symbols MATCHES "\\.symtab")
                fail("${package}: ${shown} is not stripped: it has a symbol table (.symtab)")
            endif()
            set(run env -i ${program})
            set(expected ${EXPECTED})
        else()
            set(program ${here}/${zip_folder}/bitwise.exe)
            set(package ${zip})
            set(shown bitwise.exe)
            set(tested ${tree}/build/windows/bitwise.exe)
            run(headers ${OBJDUMP} -p ${program})
            if(NOT headers_RESULT EQUAL 0 OR NOT headers MATCHES "symbols stripped")
                fail("${package}: ${shown} is not stripped: its header does not say \"symbols stripped\"")
            endif()
            set(run ${WINE} ${program})
            set(expected ${here}/expected-crlf.txt)
        endif()
        # The tested program as the install strips it (for the .exe with
        # SOURCE_DATE_EPOCH=0, which keeps the time out of its header).
        cached(strip ${system} CMAKE_STRIP)
        must(${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${strip} -o ${here}/${system}-stripped ${tested})
        run(same ${CMAKE_COMMAND} -E compare_files ${here}/${system}-stripped ${program})
        if(NOT same_RESULT EQUAL 0)
            fail("${package}: ${shown} is not the program that the ${system} workflow tested"
                " (${tested}), stripped")
        endif()
        execute_process(COMMAND ${run} OUTPUT_FILE ${here}/${system}.out RESULT_VARIABLE result
            INPUT_FILE /dev/null)
        run(same ${CMAKE_COMMAND} -E compare_files ${here}/${system}.out ${expected})
        if(NOT result EQUAL 0 OR NOT same_RESULT EQUAL 0)
            file(READ ${here}/${system}.out out)
            fail("${package}: ${shown} ended with ${result} and wrote, not the lines of ${EXPECTED} byte for byte:\n${out}")
        endif()
    endforeach()
    done("the programs in the archives are stripped, are those the workflows tested, and write the lines of tests/expected.txt")
endif()

# ---------------------------------------------------------------- zip-readme
if(CHECK STREQUAL "zip-readme")
    # Downloads, in the wine prefix: C:\users\<user>\Downloads.
    file(GLOB downloads LIST_DIRECTORIES true $ENV{WINEPREFIX}/drive_c/users/*/Downloads)
    list(FILTER downloads EXCLUDE REGEX "/users/Public/")
    if(NOT downloads MATCHES "^[^;]+$")
        message(FATAL_ERROR "${CHECK}: no one Downloads folder in the wine prefix $ENV{WINEPREFIX}: ${downloads}")
    endif()
    file(REMOVE_RECURSE ${downloads}/${zip_folder})
    extract_all(${downloads})
    # README.txt's first indented lines are what to type in a Command
    # Prompt; cmd reads them from its standard input as it would from the
    # keyboard.
    file(READ ${downloads}/${zip_folder}/README.txt readme)
    string(REPLACE "\r\n" "\n" readme "${readme}")
    string(REGEX MATCH "\n(    [^\n]*\n)+" typed "${readme}")
    string(REPLACE "\n    " "\n" typed "${typed}")
    string(SUBSTRING "${typed}" 1 -1 typed)
    crlf(typed "${typed}")
    file(WRITE ${here}/typed.txt "${typed}")
    execute_process(COMMAND ${WINE} cmd INPUT_FILE ${here}/typed.txt OUTPUT_FILE ${here}/cmd.out
        RESULT_VARIABLE result WORKING_DIRECTORY ${here})
    file(REMOVE_RECURSE ${downloads}/${zip_folder})
    # The prompt of the folder, then the lines, byte for byte.
    holds_bytes(shown ${here}/cmd.out "\\${zip_folder}>${report_crlf}")
    file(READ ${here}/cmd.out out)
    if(NOT result EQUAL 0 OR NOT shown)
        fail("${zip}: in ${zip_folder}, as its README.txt says, a Command Prompt given\n${typed}"
            "ended with ${result}, and did not show the lines of ${EXPECTED} after the folder's prompt:\n${out}")
    endif()
    done("the zip's README.txt, followed in the folder Extract All makes: the program writes the lines of tests/expected.txt")
endif()

# ---------------------------------------------------------------- notices
if(CHECK STREQUAL "notices")
    untar(${RELEASE}/${linux}.tar.gz ${here}/linux)
    extract_all(${here})
    file(READ ${here}/linux/${linux}/share/doc/bitwise/THIRD-PARTY-NOTICES linux_notices)
    file(READ ${here}/${zip_folder}/THIRD-PARTY-NOTICES.txt zip_notices) # CR LF as LF
    file(READ ${here}/${zip_folder}/README.txt zip_readme)
    # The zip's copy: the Windows build's notices, with CR LF line ends.
    file(READ ${tree}/build/windows/THIRD-PARTY-NOTICES built)
    crlf(wanted "${built}")
    same_bytes(same ${here}/${zip_folder}/THIRD-PARTY-NOTICES.txt "${wanted}")
    if(NOT same)
        fail("${zip}: THIRD-PARTY-NOTICES.txt is not ${tree}/build/windows/THIRD-PARTY-NOTICES"
            " with CR LF line ends")
    endif()

    foreach(file IN LISTS published)
        set(sum_${file} "(not in the release)")
        if(EXISTS ${RELEASE}/${file})
            file(SHA256 ${RELEASE}/${file} sum_${file})
        endif()
    endforeach()
    # ---- What the project writes in the notices, whole, as its expectation
    # in tests/accounts/ has it (notices.py).
    foreach(package IN ITEMS linux:${here}/linux/${linux}/share/doc/bitwise/THIRD-PARTY-NOTICES
            win32:${here}/${zip_folder}/THIRD-PARTY-NOTICES.txt)
        string(REGEX REPLACE ":.*" "" system "${package}")
        string(REGEX REPLACE "^[^:]*:" "" notices "${package}")
        if(system STREQUAL "linux")
            set(account bitwise-linux-${PROCESSOR}-notices.txt)
        else()
            set(account bitwise-win32-notices.txt)
        endif()
        compare_whole(notices.py ${account} --notices ${notices} --release ${RELEASE}
            --dpkg-query ${DPKG_QUERY})
    endforeach()
    if(BLESS)
        return()
    endif()
    foreach(package IN ITEMS linux zip)
        # Each copyright file and licence text that the notices name on a
        # line of its own follows that line and an empty one, byte for byte.
        string(REGEX MATCHALL "\n/usr/share/(doc/[^ \n]+/copyright(, which is [^ \n]+)?|common-licenses/[^ \n]+, to which [^ \n]+ refers):\n"
            headers "\n${${package}_notices}")
        list(LENGTH headers count)
        if(count EQUAL 0)
            fail("the ${package} package's notices hold no copyright file")
        endif()
        foreach(header IN LISTS headers)
            string(REGEX REPLACE "^\n([^,:]*).*" "\\1" file "${header}")
            file(READ ${file} content)
            string(FIND "\n${${package}_notices}" "${header}\n${content}" at)
            if(at EQUAL -1)
                fail("the ${package} package's notices do not hold ${file} as it is, after its line")
            endif()
        endforeach()
    endforeach()
    # Every file that the notices and the zip's README name for a recipient
    # to pass on, or to find beside the package, is in the release, by that
    # name; those listed with their sums, with that sum.
    string(REGEX MATCHALL "\n    [0-9a-f]+  [^ \n]+\n" listed "\n${linux_notices}\n")
    if(NOT listed)
        fail("the Linux package's notices list no file to pass on with it, with its sum")
    endif()
    foreach(line IN LISTS listed)
        string(REGEX REPLACE "^\n    ([0-9a-f]+)  ([^ \n]+)\n$" "\\1;\\2" line "${line}")
        list(GET line 0 hash)
        list(GET line 1 file)
        if(NOT EXISTS ${RELEASE}/${file})
            fail("the Linux package's notices tell a recipient to pass on ${file}, which is not in the release")
        elseif(NOT hash STREQUAL sum_${file})
            fail("the Linux package's notices give ${file} the sum ${hash}, not its own, ${sum_${file}}")
        endif()
    endforeach()
    string(REPLACE "." "\\." version_pattern "${VERSION}")
    foreach(text IN ITEMS linux_notices zip_notices zip_readme)
        # The notices' own words, before the first package's.
        string(REGEX REPLACE "\n=====.*" "" words "${${text}}")
        string(REGEX MATCHALL "bitwise-${version_pattern}[-A-Za-z0-9_.]*\\.(tar\\.gz|tar|zip)" named "${words}")
        list(REMOVE_DUPLICATES named)
        foreach(file IN LISTS named)
            if(NOT file IN_LIST published)
                fail("${text} names ${file}, which is not in the release")
            endif()
        endforeach()
    endforeach()
    done("the notices: what the project writes in them as tests/accounts/ has it, the copyright files and licence texts byte for byte, the zip's CRLF copy, and each file they name in the release")
endif()

# ---------------------------------------------------------------- same-bytes
# The source tarball packed again from <here>/source, by the release's own
# function (run under the other clock, time zone and umask that same-bytes
# gives it).
if(CHECK STREQUAL "pack-source")
    bitwise_tar_gz(${TAR} ${SCRATCH}/files/source ${name} ${epoch} ${SCRATCH}/files/again/${source_tarball})
    return()
endif()
if(CHECK STREQUAL "same-bytes")
    foreach(file IN ITEMS ${source_tarball} ${linux}.tar.gz)
        # ID1 ID2 CM FLG MTIME(4): no FNAME (8) or FCOMMENT (16), no time.
        file(READ ${RELEASE}/${file} header LIMIT 8 HEX)
        string(SUBSTRING "${header}" 6 2 flags)
        string(SUBSTRING "${header}" 8 8 time)
        math(EXPR named "0x${flags} & 24")
        if(NOT header MATCHES "^1f8b08")
            fail("${file} is not gzip's: it begins ${header}")
        elseif(NOT named EQUAL 0)
            fail("${file}: its gzip header names a file (flags ${flags})")
        endif()
        if(NOT time STREQUAL "00000000")
            fail("${file}: its gzip header records a time (${time})")
        endif()
    endforeach()

    # Packed again: a year and a day later, in a time zone 14 hours east,
    # with umask 077, and the source from files of another time and modes.
    set(again ${here}/again)
    file(MAKE_DIRECTORY ${again})
    set(elsewhere ${CMAKE_COMMAND} -E env TZ=<+14>-14 ${FAKETIME} -f +366d
        ${SH} -c "umask 077 && exec \"$0\" \"$@\"")
    untar(${RELEASE}/${source_tarball} ${here}/source)
    must(find ${here}/source/${name} -exec touch -h -d "2001-02-03 04:05:06" {} +)
    must(chmod -R go-rwx ${here}/source/${name})
    must(${elsewhere} ${CMAKE_COMMAND} -DCHECK=pack-source -DSCRATCH=${SCRATCH} -DRELEASE=${RELEASE}
        -DSOURCE=${SOURCE} -DVERSION=${VERSION} -DPROCESSOR=${PROCESSOR} -DEXPECTED=${EXPECTED}
        -DTAR=${TAR} -P ${CMAKE_CURRENT_LIST_FILE})
    foreach(preset IN ITEMS windows linux)
        must(${elsewhere} ${CMAKE_COMMAND} --build ${tree}/build/${preset} --target package)
    endforeach()
    file(COPY ${tree}/build/windows/${zip} ${tree}/build/linux/${linux}.tar.gz DESTINATION ${again})
    foreach(file IN ITEMS ${source_tarball} ${zip} ${linux}.tar.gz)
        run(same ${CMAKE_COMMAND} -E compare_files ${RELEASE}/${file} ${again}/${file})
        if(NOT same_RESULT EQUAL 0)
            fail("${file}, packed again a year later, in another time zone and with umask 077,"
                " is not the same bytes (${again}/${file})")
        endif()
    endforeach()
    done("each archive packed again gives the same bytes, and no gzip header names a file or a time")
endif()

# ---------------------------------------------------------------- rebuild
# RELEASING.md's rebuild block, as .ci/blocks reads it: the sh block that
# reads $PUBLISHED. Sets <prefix>_LINES to its lines but those that install
# packages (dpkg --add-architecture, apt-get), which need root and are this
# machine's business, and <prefix>_CHECK to those after the release
# command (cmake -P cmake/release.cmake): the check of what it made.
function(rebuild_block prefix)
    set(text "")
    foreach(n RANGE 1 100)
        execute_process(COMMAND ${BASH} ${SOURCE}/.ci/blocks --list RELEASING.md:${n}
            WORKING_DIRECTORY ${SOURCE} OUTPUT_VARIABLE block RESULT_VARIABLE result ERROR_QUIET)
        if(NOT result EQUAL 0)
            break()
        endif()
        string(FIND "${block}" "\n" at) # the block's name, on its first line
        math(EXPR at "${at} + 1")
        string(SUBSTRING "${block}" ${at} -1 block)
        string(FIND "${block}" "$PUBLISHED" at)
        if(NOT at EQUAL -1)
            set(text "${block}")
            break()
        endif()
    endforeach()
    if(text STREQUAL "")
        message(FATAL_ERROR "${CHECK}: RELEASING.md has no sh block that reads $PUBLISHED: its"
            " rebuild check is not fenced as ```sh, so no one runs it")
    endif()
    lines_of(lines "${text}")
    list(FILTER lines EXCLUDE REGEX "^(dpkg --add-architecture|apt-get) ")
    set(check "")
    set(after FALSE)
    foreach(line IN LISTS lines)
        if(after)
            list(APPEND check "${line}")
        elseif(line MATCHES "^cmake( -D[^ ]+)* -P cmake/release\\.cmake$")
            set(after TRUE)
        endif()
    endforeach()
    if(NOT after OR NOT check)
        message(FATAL_ERROR "${CHECK}: RELEASING.md's rebuild block has no release command"
            " (cmake -P cmake/release.cmake) with a check after it:\n${text}")
    endif()
    set(${prefix}_LINES "${lines}" PARENT_SCOPE)
    set(${prefix}_CHECK "${check}" PARENT_SCOPE)
endfunction()
# Writes <lines> as a script, for bash -e as .ci/blocks runs a block.
function(write_script file lines)
    list(JOIN lines "\n" text)
    string(REPLACE "${for_lists}" ";" text "${text}")
    file(WRITE ${file} "${text}\n")
endfunction()

if(CHECK STREQUAL "rebuild")
    rebuild_block(block)
    write_script(${here}/rebuild.sh "${block_LINES}")
    file(MAKE_DIRECTORY ${here}/rebuild)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env PUBLISHED=${RELEASE} VERSION=${VERSION}
            ${BASH} -e ${here}/rebuild.sh
        WORKING_DIRECTORY ${here}/rebuild INPUT_FILE /dev/null
        OUTPUT_FILE ${here}/rebuild.log ERROR_FILE ${here}/rebuild.log RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        file(READ ${here}/rebuild.log log)
        message(FATAL_ERROR "${log}\n${CHECK}: RELEASING.md's rebuild block, with PUBLISHED=${RELEASE},"
            " failed (${result}) in ${here}/rebuild (its output above, and in ${here}/rebuild.log)")
    endif()
    file(GLOB_RECURSE made ${here}/rebuild/*/SHA256SUMS)
    list(FILTER made INCLUDE REGEX "/build/release/SHA256SUMS$")
    if(NOT made MATCHES "^[^;]+$")
        message(FATAL_ERROR "${CHECK}: RELEASING.md's rebuild block made not one release in"
            " ${here}/rebuild, but: ${made}")
    endif()
    get_filename_component(made ${made} DIRECTORY)
    run(compared ${CMAKE_COMMAND} -DFIRST=${RELEASE} -DSECOND=${made}
        -P ${CMAKE_CURRENT_LIST_DIR}/release-compare.cmake)
    message("${compared}")
    if(NOT compared_RESULT EQUAL 0)
        fail("the second build, in ${made}, is not the release in ${RELEASE} (above)")
    endif()
    done("RELEASING.md's rebuild check passes on a second build, which makes the same release")
endif()

if(CHECK STREQUAL "rebuild-fails")
    # Its check, in a folder that holds the release as the release command
    # leaves it (build/release), against a published folder whose files
    # are the release's, then with each published file changed by one byte
    # (and SHA256SUMS written for it, as it would be published).
    rebuild_block(block)
    write_script(${here}/check.sh "${block_CHECK}")
    file(MAKE_DIRECTORY ${here}/tree/build ${here}/published)
    file(COPY ${RELEASE}/ DESTINATION ${here}/tree/build/release)
    file(COPY ${RELEASE}/ DESTINATION ${here}/published)
    function(run_check variable)
        run(${variable} ${CMAKE_COMMAND} -E chdir ${here}/tree ${CMAKE_COMMAND} -E env
            PUBLISHED=${here}/published VERSION=${VERSION} ${BASH} -e ${here}/check.sh)
        set(${variable} "${${variable}}" PARENT_SCOPE)
        set(${variable}_RESULT "${${variable}_RESULT}" PARENT_SCOPE)
    endfunction()
    run_check(out)
    if(NOT out_RESULT EQUAL 0)
        fail("RELEASING.md's rebuild check, of the release against itself, failed (${out_RESULT}):\n${out}")
    endif()
    foreach(file IN LISTS published)
        flip_byte(${here}/published/${file})
        execute_process(COMMAND ${SHA256SUM} ${published} WORKING_DIRECTORY ${here}/published
            OUTPUT_FILE ${here}/published/SHA256SUMS COMMAND_ERROR_IS_FATAL ANY)
        run_check(out)
        string(FIND "${out}" "${file}" at)
        if(out_RESULT EQUAL 0 OR at EQUAL -1)
            string(REPLACE "${for_lists}" ";" shown "${block_CHECK}")
            fail("RELEASING.md's rebuild check (${shown}) passed, or did not name ${file},"
                " with ${file} changed by one byte in PUBLISHED (${out_RESULT}):\n${out}")
        endif()
        flip_byte(${here}/published/${file})
        file(COPY ${RELEASE}/SHA256SUMS DESTINATION ${here}/published)
    endforeach()
    done("RELEASING.md's rebuild check fails on each published file changed by one byte")
endif()

# ---------------------------------------------------------------- another-maker
# The release made again by another maker, from a clone of the commit. The
# clone is in a folder whose path has a space, a # and a ç, its files of
# another time, with git settings that would give the files CRLF line ends
# (core.autocrlf, core.eol and info/attributes), and so has the maker's
# HOME (.gitconfig and git's attributes file). The release runs there with
# that HOME, umask 077, another time zone and another locale. Then its
# packing steps run again as user 4242 would pack: under fakeroot, which
# packers that make their files 4242's first (in <here>/as-4242) run in,
# a year and a day later, under faketime. Wine, which the release's own
# tests run, writes to standard error under either, so neither is around
# the whole release. Both, the release as made and as packed again, must
# be this one (release-compare.cmake, which names each file that differs
# and shows where).
if(CHECK STREQUAL "another-maker")
    # A folder with a space, a # and a ç, and no deeper than it must be:
    # wine cannot start a program in a folder whose Windows path is over 260
    # characters long, as the release's tests in the table of mutations'
    # copy of the sources, below CI's folders, came to be.
    set(clone "${here}/a b#ç/bitwise")
    set(home ${here}/home)
    set(second ${clone}/build/release)
    file(MAKE_DIRECTORY ${home}/.config/git)
    bitwise_git(${SOURCE} ${here}/git clone -q --no-hardlinks -- ${SOURCE} ${clone})
    must(find ${clone} -exec touch -h -d "2001-02-03 04:05:06" {} +)
    bitwise_git(${clone} ${here}/git config core.autocrlf true)
    bitwise_git(${clone} ${here}/git config core.eol crlf)
    file(WRITE ${clone}/.git/info/attributes "* eol=crlf\n")
    file(WRITE ${home}/.gitconfig "[core]\n\tautocrlf = true\n\teol = crlf\n")
    file(WRITE ${home}/.config/git/attributes "* eol=crlf\n")
    set(maker ${CMAKE_COMMAND} -E env HOME=${home} TZ=<+14>-14 LANG=C.UTF-8 LC_ALL=C.UTF-8)
    set(umask ${SH} -c "umask 077 && exec \"$0\" \"$@\"")
    execute_process(COMMAND ${maker} ${umask} ${CMAKE_COMMAND} -P cmake/release.cmake
        WORKING_DIRECTORY ${clone} INPUT_FILE /dev/null
        OUTPUT_FILE ${here}/release.log ERROR_FILE ${here}/release.log RESULT_VARIABLE made)
    # What it wrote is compared even where it stopped: a source tarball that
    # breaks the builds from it is named.
    function(compare_with what folder)
        run(compared ${CMAKE_COMMAND} -DFIRST=${RELEASE} -DSECOND=${folder}
            -P ${CMAKE_CURRENT_LIST_DIR}/release-compare.cmake)
        if(NOT compared_RESULT EQUAL 0)
            string(STRIP "${compared}" compared)
            # (appended whole: fail() would drop the ; of what it says)
            set(failures "${failures}\n  ${what} is not this release:\n${compared}" PARENT_SCOPE)
        endif()
    endfunction()
    if(NOT made EQUAL 0)
        file(READ ${here}/release.log log)
        string(LENGTH "${log}" length)
        if(length GREATER 4000)
            math(EXPR from "${length} - 4000")
            string(SUBSTRING "${log}" ${from} -1 log)
            set(log "...${log}")
        endif()
        string(APPEND failures "\n  the release, made by another maker in ${clone}, failed"
            " (${made}), and its log, ${here}/release.log, ends:\n${log}")
    endif()
    compare_with("the release made by another maker, in ${second}," ${second})
    if(made EQUAL 0)
        # The packers as user 4242: each makes the files it packs (tar's
        # --directory, zip's folder) that user's, under fakeroot.
        set(wrappers ${here}/as-4242)
        find_program(zip_program zip NO_CACHE REQUIRED)
        file(WRITE ${wrappers}/tar "#!${SH}\nfor argument do\n    case $argument in\n"
            "        --directory=*) chown -R 4242:4242 \"\${argument#--directory=}\" || exit ;;\n"
            "    esac\ndone\nexec \"${TAR}\" \"$@\"\n")
        file(WRITE ${wrappers}/zip "#!${SH}\nchown -R 4242:4242 . && exec \"${zip_program}\" \"$@\"\n")
        file(CHMOD ${wrappers}/tar ${wrappers}/zip PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
        # (libfaketime, under fakeroot, would move the times of files that
        # fakeroot's stat gives by its offset too, which a later clock does
        # not: NO_FAKE_STAT keeps them.)
        set(another ${maker} PATH=${wrappers}:$ENV{PATH} NO_FAKE_STAT=1 ${FAKETIME} -f +366d
            ${FAKEROOT} -- ${umask})
        untar(${second}/${source_tarball} ${here}/source)
        file(MAKE_DIRECTORY ${here}/again)
        must(${another} ${CMAKE_COMMAND} -DCHECK=pack-source -DSCRATCH=${SCRATCH} -DRELEASE=${RELEASE}
            -DSOURCE=${SOURCE} -DVERSION=${VERSION} -DPROCESSOR=${PROCESSOR} -DEXPECTED=${EXPECTED}
            -DTAR=${wrappers}/tar -P ${CMAKE_CURRENT_LIST_FILE})
        get_filename_component(cpack ${CMAKE_COMMAND} DIRECTORY)
        set(repacked ${here}/repacked)
        file(COPY ${second}/ DESTINATION ${repacked})
        file(COPY ${here}/again/${source_tarball} DESTINATION ${repacked})
        # Each package made afresh, in its build (cmake -E chdir would take
        # the command apart again, and lose the quoting of sh -c's script).
        foreach(preset IN ITEMS windows linux)
            set(build ${second}-work/${name}/build/${preset})
            file(GLOB package ${build}/${name}-*.zip ${build}/${name}-*.tar.gz)
            file(REMOVE ${package})
            execute_process(COMMAND ${another} ${cpack}/cpack --config CPackConfig.cmake
                    -D CPACK_BITWISE_ZIP=${wrappers}/zip
                WORKING_DIRECTORY ${build} OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE result)
            if(NOT result EQUAL 0 OR NOT EXISTS ${package})
                message(FATAL_ERROR "${CHECK}: cpack, as user 4242, did not make ${package} again"
                    " (${result}):\n${out}")
            endif()
            file(COPY ${package} DESTINATION ${repacked})
        endforeach()
        compare_with("the release made by another maker, packed again by user 4242 a year later (${repacked}),"
            ${repacked})
    endif()
    # A second release's builds take much room: kept where it differs, for a look.
    if(NOT failures)
        file(REMOVE_RECURSE "${here}/another maker" ${here}/source ${here}/again ${here}/repacked)
    endif()
    done("the release made again by another maker, from a clone of theirs, with their git settings, HOME, umask, time zone and locale, and packed again as user 4242 a year later, is the same release")
endif()

# ---------------------------------------------------------------- compare
if(CHECK STREQUAL "compare")
    set(copy ${here}/copy)
    file(COPY ${RELEASE}/ DESTINATION ${copy})
    # compare(<what> <status> [<text its output must hold>])
    function(compare what status)
        run(out ${CMAKE_COMMAND} -DFIRST=${RELEASE} -DSECOND=${copy}
            -P ${CMAKE_CURRENT_LIST_DIR}/release-compare.cmake)
        string(REGEX REPLACE "[ \t\r\n]+" " " flat "${out}")
        set(holds TRUE)
        if(ARGN)
            string(FIND "${flat}" "${ARGN}" at)
            if(at EQUAL -1)
                set(holds FALSE)
            endif()
        endif()
        if(NOT out_RESULT EQUAL status OR NOT holds)
            string(CONCAT failures "${failures}\n  release-compare.cmake, ${what}, ended with"
                " ${out_RESULT}, not ${status}, or did not say \"${ARGN}\":\n${out}")
            set(failures "${failures}" PARENT_SCOPE)
        endif()
    endfunction()
    compare("of a copy of the release" 0)
    foreach(file IN LISTS published ITEMS SHA256SUMS)
        flip_byte(${copy}/${file})
        compare("with ${file} changed by one byte" 1 "${copy}/${file} differs from ${RELEASE}/${file}")
        flip_byte(${copy}/${file})
    endforeach()
    file(APPEND ${copy}/BUILDINFO " TZ=\"Pacific/Kiritimati\"\n")
    compare("with another Environment in BUILDINFO" 0)
    file(READ ${copy}/BUILDINFO text)
    string(REPLACE "\n cmake: " "\n cmake: another " text "${text}")
    file(WRITE ${copy}/BUILDINFO "${text}")
    compare("with another cmake in BUILDINFO" 1 "${copy}/BUILDINFO differs from ${RELEASE}/BUILDINFO")
    file(COPY ${RELEASE}/BUILDINFO DESTINATION ${copy})
    file(REMOVE ${copy}/${zip})
    compare("without the zip" 1 "${RELEASE}/${zip} is not in ${copy}")
    done("release-compare.cmake tells the same release from one changed by a byte or in BUILDINFO")
endif()

message(FATAL_ERROR "release-files.cmake: no such check: ${CHECK}")
