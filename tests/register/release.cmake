# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The release, cmake/release.py: in a native build alone, since the
# release runs on this machine.
#
# Its refusal (label release), in every native build: on a machine that
# lacks several of its tools.
#
# The release as its users get it (label release-checks, with
# BITWISE_RELEASE_CHECKS: cmake --workflow --preset release-checks). The
# release is made once, from the committed tree, into a folder of this
# build's own; every other test checks the files it wrote
# (python/release.py), and one makes it again as RELEASING.md says a
# rebuild is checked, and one as another maker makes it, each of which must
# give the same release (release.py's same-release).
option(BITWISE_RELEASE_CHECKS "Register the checks of the release (label release-checks): \
it is made once, from the committed tree, and then checked as its users get it." OFF)
if(CMAKE_CROSSCOMPILING)
    return()
endif()

# The release says everything the machine lacks, in one message, a line
# each, before it writes anything.
set(lacking make wineserver dpkg-query)
list(TRANSFORM lacking PREPEND "- " OUTPUT_VARIABLE lines)
list(TRANSFORM lacking PREPEND "--without=" OUTPUT_VARIABLE without)
bitwise_check(release-lacks STATUS 1 LABELS release
    LINES "The release needs, and this machine lacks:" ${lines}
    COMMAND ${BITWISE_CHECK_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/without.py ${without}
        --farm=${CMAKE_CURRENT_BINARY_DIR}/release-lacks --
        ${BITWISE_CHECK_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/release.py)

# What it does not read is refused, each as it was given, first of all:
# here a misspelt --release-dir, and an abbreviation of it with its value,
# which is not taken for it.
set(elsewhere ${CMAKE_CURRENT_BINARY_DIR}/release-elsewhere)
bitwise_check(release-unknown-option STATUS 1 LABELS release
    LINES "The release reads no option but --release-dir and --second-make, and was given:"
        "- --relase-dir=${elsewhere}" "- --release" "- ${elsewhere}"
    COMMAND ${BITWISE_CHECK_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/release.py --relase-dir=${elsewhere}
        --release ${elsewhere})

if(NOT BITWISE_RELEASE_CHECKS)
    return()
endif()

set(release ${CMAKE_CURRENT_BINARY_DIR}/release)
set(checks ${CMAKE_CURRENT_BINARY_DIR}/release-checks)
find_tool(UNZIP unzip)
find_tool(WINE wine)
find_tool(WINESERVER wineserver)
find_tool(BASH bash)
find_tool(DPKG_QUERY dpkg-query)
find_tool(FAKETIME faketime)
find_tool(FAKEROOT fakeroot)
find_tool(SHA256SUM sha256sum)
# Where two files differ, diffoscope shows where; without it, the checks
# name the first byte that differs.
find_tool(DIFFOSCOPE diffoscope)
# The checks read the programs with Debian's parsers.
bitwise_python_lacks(PYTHON_MISSING elftools pefile)
set(PYTHON "")
if(NOT PYTHON_MISSING)
    set(PYTHON ${BITWISE_PYTHON})
endif()
include(${PROJECT_SOURCE_DIR}/cmake/modules/reproducible-tar.cmake)

# The release, into a folder of this build's, with HOME and TMPDIR of its own,
# which it must leave empty.
bitwise_check(release-make STATUS 0 WITHIN 3600 LABELS release-checks
    HOME ${checks}/make/home TMPDIR ${checks}/make/tmp
    LINES "-- release: in ${release}"
    COMMAND ${BITWISE_CHECK_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/release.py --release-dir=${release})
set_tests_properties(release-make PROPERTIES FIXTURES_SETUP release-make)

# The checks, each one of release.py's, with the tools it runs, without the
# caller's settings that would change what a build, a packer or git makes.
set(files ${BITWISE_WITHOUT_ENVIRONMENT} ${PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/python/release.py
    --release=${release} --source=${PROJECT_SOURCE_DIR} --version=${PROJECT_VERSION}
    --processor=${CMAKE_HOST_SYSTEM_PROCESSOR} --lines=${CMAKE_CURRENT_SOURCE_DIR}/expected.txt
    --cmake=${CMAKE_COMMAND} --sh=${SH} --bash=${BASH} --unzip=${UNZIP} --tar=${BITWISE_TAR}
    --dpkg-query=${DPKG_QUERY} --faketime=${FAKETIME} --fakeroot=${FAKEROOT} --sha256sum=${SHA256SUM}
    --wine=${WINE} --diffoscope=${DIFFOSCOPE})
# A tool that is not found is given as none: the checks that need it skip.
list(TRANSFORM files REPLACE "^(--[a-z0-9-]+=).*-NOTFOUND$" "\\1")
# release_check(<check> <what it says when it passes> [WINE] [TOOLS <variable>...])
function(release_check check passes)
    cmake_parse_arguments(PARSE_ARGV 2 check "WINE" "" "TOOLS")
    set(name release-${check})
    set(missing "")
    foreach(tool IN LISTS check_TOOLS ITEMS PYTHON)
        if(tool STREQUAL "PYTHON" AND NOT PYTHON)
            list(APPEND missing "Python 3 with ${PYTHON_MISSING}")
        elseif(NOT ${tool})
            list(APPEND missing ${tool})
        endif()
    endforeach()
    if(missing)
        list(JOIN missing ", " missing)
        add_missing_tool_test("no ${missing} found" "the test ${name}" LABELS release-checks
            TESTS ${name})
        return()
    endif()
    set(place TMPDIR ${checks}/${check}/tmp)
    set(fixtures release-make)
    if(check_WINE)
        set(place ${release-wine_options})
        list(APPEND fixtures release-wine)
    endif()
    bitwise_check(${name} STATUS 0 WITHIN 1800 LABELS release-checks ${place}
        LINES "-- ${passes}"
        COMMAND ${files} --check ${check} --scratch ${checks}/${check})
    # The checks that read the release's own builds, in its work folder, or
    # package there again, one at a time.
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${fixtures}"
        RESOURCE_LOCK release-work)
endfunction()

# A wine prefix of this build's own, which the Windows program runs in.
if(WINE AND WINESERVER)
    bitwise_wine_prefix(release-wine FOLDER ${checks}/wine WINE ${WINE} WINESERVER ${WINESERVER}
        LABELS release-checks)
endif()

release_check(files "the release's files: exactly those that RELEASING.md lists, and SHA256SUMS and BUILDINFO as tests/accounts/ has them"
    TOOLS DPKG_QUERY)
# The expectations of BUILDINFO, the archives and the notices written anew
# from the release that release-make made (bless.py).
if(PYTHON AND DPKG_QUERY AND UNZIP AND BITWISE_TAR)
    foreach(check IN ITEMS files layout notices)
        bitwise_bless(${files} --check ${check} --bless --scratch ${checks}/bless)
    endforeach()
endif()
release_check(layout "every archive, unpacked as its users unpack it, holds the layout written out for it"
    TOOLS UNZIP BITWISE_TAR DPKG_QUERY)
release_check(programs "the programs in the archives are stripped, are those the workflows tested, and write the lines of tests/expected.txt"
    WINE TOOLS UNZIP BITWISE_TAR WINE WINESERVER)
release_check(zip-readme "the zip's README.txt, followed in the folder Extract All makes: the program writes the lines of tests/expected.txt"
    WINE TOOLS UNZIP WINE WINESERVER)
release_check(notices "the notices: what the project writes in them as tests/accounts/ has it, the copyright files and licence texts byte for byte, the zip's CRLF copy, and each file they name in the release"
    TOOLS UNZIP BITWISE_TAR DPKG_QUERY)
release_check(same-bytes "each archive packed again gives the same bytes, and no gzip header names a file or a time"
    TOOLS UNZIP BITWISE_TAR FAKETIME)
release_check(rebuild-fails "RELEASING.md's rebuild check fails on each published file changed by one byte"
    TOOLS BASH SHA256SUM)
release_check(compare "same-release tells the same release from one changed by a byte or in BUILDINFO"
    TOOLS SHA256SUM)
# The second, independent build, as RELEASING.md checks a rebuild: the
# longest of them, so it starts first.
release_check(rebuild "RELEASING.md's rebuild check passes on a second build, which makes the same release"
    TOOLS BASH SHA256SUM)
set_tests_properties(release-rebuild PROPERTIES COST 1000 RESOURCE_LOCK "")
# The release made again by another maker, from a clone with their git
# settings, in their environment, and packed again as user 4242: as long.
release_check(another-maker "the release made again by another maker, from a clone of theirs, with their git settings, HOME, umask, time zone and locale, and packed again as user 4242 a year later, is the same release"
    TOOLS BITWISE_TAR FAKETIME FAKEROOT SHA256SUM)
if(TEST release-another-maker)
    set_tests_properties(release-another-maker PROPERTIES COST 1000 RESOURCE_LOCK "")
endif()

# The release stops before it writes anything where the C library linked
# and glibc-source, whose source it publishes for it, are of two versions:
# here a dpkg-query that says glibc-source is 0.0-0, and the release folder
# in the TMPDIR that the runner checks is left empty.
if(DPKG_QUERY)
    set(other_glibc ${checks}/other-glibc)
    file(WRITE ${other_glibc}/bin/dpkg-query "#!${SH}\ncase \"$*\" in\n"
        "    *\" glibc-source\") echo \"installed 0.0-0\" ;;\n"
        "    *) exec \"${DPKG_QUERY}\" \"$@\" ;;\nesac\n")
    file(CHMOD ${other_glibc}/bin/dpkg-query PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
        GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    bitwise_check(release-other-glibc-source STATUS 1 LABELS release-checks
        TMPDIR ${other_glibc}/tmp
        MATCHES "and its source, glibc-source 0\\.0-0, are not of one version"
        COMMAND ${CMAKE_COMMAND} -E env "PATH=${other_glibc}/bin:$ENV{PATH}"
            ${BITWISE_CHECK_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/release.py
            --release-dir=${other_glibc}/tmp/release)
else()
    add_missing_tool_test("no dpkg-query found" "the test release-other-glibc-source"
        LABELS release-checks TESTS release-other-glibc-source)
endif()
