# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The notices, from the link's record: the program's are checked against
# its record and the package database now. The check fails, naming it, on a
# piece of a program of ours that is neither its own nor a package's (an
# archive of its own; its own object, given by a relative path, where the
# check is not told it is its own), on a package without a copyright file
# (with a folder of none for /usr/share/doc), and on notices cut in half. A
# link that takes an archive the program does not (glibc's inet_pton, or
# MinGW-w64's winpthread) brings that package in by itself; a link against
# the shared libraries that takes more than start files fails. Configure
# stops, naming the package, where the notices' writer has no Python that
# imports debian.copyright.
bitwise_condition(notices BITWISE_NOTICES_COMMAND)
if(BITWISE_NOTICES_COMMAND)
    bitwise_check(notices STATUS 0 LABELS notices
        MATCHES "every file of others that the link took is of a package with its notices"
        COMMAND ${BITWISE_NOTICES_COMMAND} --output=${BITWISE_NOTICES} --check)

    set(notices_work ${CMAKE_CURRENT_BINARY_DIR}/notices)
    file(MAKE_DIRECTORY ${notices_work}/no-doc)
    add_library(notices-unknown-library STATIC notices-unknown.cpp)
    target_compile_definitions(notices-unknown-library PRIVATE BITWISE_UNKNOWN_LIBRARY)
    foreach(program IN ITEMS notices-takes notices-unknown)
        add_executable(${program} notices-unknown.cpp)
        target_compile_options(${program} PRIVATE ${BITWISE_WARNINGS})
        bitwise_record_link(${program} ${notices_work}/${program}.trace)
        if(BITWISE_LINKS_STATIC)
            target_link_options(${program} PRIVATE -static)
        endif()
        if(WIN32)
            target_link_libraries(${program} PRIVATE winpthread)
        endif()
        set(${program}_check ${BITWISE_NOTICES_COMMAND}
            --record=${notices_work}/${program}.trace "--objects=$<JOIN:$<TARGET_OBJECTS:${program}>,|>"
            --check)
    endforeach()
    target_compile_options(notices-unknown-library PRIVATE ${BITWISE_WARNINGS})
    target_link_libraries(notices-unknown PRIVATE notices-unknown-library)
    target_compile_definitions(notices-unknown PRIVATE BITWISE_UNKNOWN_ARCHIVE)

    set(neither "which is neither the program's own nor a file of an installed package")
    bitwise_check(notices-unknown-archive STATUS 1 LABELS notices
        MATCHES "the link took .*/libnotices-unknown-library\\.a\\(notices-unknown\\.cpp\\.o[a-z]*\\), ${neither}"
        COMMAND ${notices-unknown_check})
    bitwise_check(notices-unknown-relative STATUS 1 LABELS notices
        MATCHES "the link took .*/CMakeFiles/notices-takes\\.dir/(objects\\.a\\()?notices-unknown\\.cpp\\.o[a-z]*\\)?, ${neither}"
        COMMAND ${notices-takes_check} --objects=)
    bitwise_check(notices-no-copyright STATUS 1 LABELS notices
        MATCHES "the package [^ ]+ has no copyright file, ${notices_work}/no-doc/[^ ]+/copyright"
        COMMAND ${BITWISE_NOTICES_COMMAND} --output=${BITWISE_NOTICES}
            --doc=${notices_work}/no-doc --check)
    file(WRITE ${notices_work}/no-rows.py "# A table of licences without a row.\nROWS = []\n")
    bitwise_check(notices-no-row STATUS 1 LABELS notices
        MATCHES "the link took from [^ ]+ [^ ]+, of the source package \"[^\"]+\", which has no row in ${notices_work}/no-rows\\.py"
        COMMAND ${BITWISE_NOTICES_COMMAND} --output=${BITWISE_NOTICES}
            --licences=${notices_work}/no-rows.py --check)
    bitwise_check(notices-cut-short STATUS 1 LABELS notices
        MATCHES "${notices_work}/cut-short is not what the link's record makes now"
            "${notices_work}/cut-short does not hold /usr/share/[^ ]+ as it is"
        COMMAND ${SH} -c "size=$(wc -c <\"$1\") && head -c $((size / 2)) \"$1\" >\"$2\" && shift 2 && exec \"$@\"" sh
            ${BITWISE_NOTICES} ${notices_work}/cut-short ${BITWISE_NOTICES_COMMAND}
            --output=${notices_work}/cut-short --check)
    # The relink's last step, given a folder that is not there, or holds no
    # piece: it took none of the pieces meant.
    file(MAKE_DIRECTORY ${notices_work}/no-pieces)
    foreach(case IN ITEMS "no-such-folder|which is not there" "no-pieces|which holds no piece")
        string(REPLACE "|" ";" case "${case}")
        list(GET case 0 folder)
        list(GET case 1 says)
        bitwise_check(relink-${folder} STATUS 1 LABELS notices
            MATCHES "The relink was given the folder ${notices_work}/${folder}, ${says}"
            COMMAND ${CMAKE_COMMAND} -DRECORD=${BITWISE_RECORD} -DFOLDER=${notices_work}/${folder}
                -P ${PROJECT_SOURCE_DIR}/cmake/scripts/record-link.cmake)
    endforeach()
    # The zip's text files, as they install: ASCII, or UTF-8 with a mark.
    if(WIN32)
        bitwise_check(zip-text STATUS 0 LABELS notices windows
            MATCHES "Every Notepad shows them as written"
            COMMAND ${BITWISE_CHECK_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/python/text_encoding.py
                ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE
                ${PROJECT_BINARY_DIR}/notices/THIRD-PARTY-NOTICES.txt)
    endif()
    if(WIN32)
        set(new_archive "mingw-w64-i686-dev [^ ]+: .*/libwinpthread\\.a, [0-9]+ of its members")
    elseif(BITWISE_LINKS_STATIC)
        set(new_archive "libc6-dev[^ ]* [^ ]+: .*/libc\\.a, [0-9]+ of its members")
    endif()
    if(WIN32 OR BITWISE_LINKS_STATIC)
        bitwise_check(notices-new-archive STATUS 0 LABELS notices MATCHES "${new_archive}"
            COMMAND ${notices-takes_check})
    else()
        # Linked against the shared libraries, but with the C++ library's
        # archive: more than start files.
        target_link_options(notices-takes PRIVATE -static-libstdc++)
        bitwise_check(notices-shared-takes-archive STATUS 1 LABELS notices
            MATCHES "the link against the shared libraries took [^ ]+\\.a, [0-9]+ of its members, of [^ ]+ [^ ]+, which is not one of the start files that ask nothing"
            COMMAND ${notices-takes_check})
    endif()
    # Without a package database: configure says so, in one line, and the
    # link still keeps its record, which a relink checks its pieces against;
    # it needs no Python (here, none that imports anything). Its make is
    # this build's, not the link to it on that PATH, whose folder's path may
    # hold a space that make's own recipes would part. With a package
    # database but no Python that imports debian.copyright, configure stops,
    # naming the package. A configure and a build: within 300 s, as the
    # toolchain's builds, since the release's workflows run it twice at once.
    if(NOT CMAKE_CROSSCOMPILING)
        bitwise_check(notices-no-python STATUS 1 LABELS notices harness
            MATCHES "CMake Error at [^ ]*notices\\.cmake:[0-9]+ \\(message\\): bitwise: to write the notices, install python3-debian Call Stack "
            COMMAND ${CMAKE_COMMAND} --fresh -B ${notices_work}/no-python -G ${CMAKE_GENERATOR}
                -S ${PROJECT_SOURCE_DIR} -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
                -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
                -DBITWISE_STRICT=OFF -DBUILD_TESTING=OFF -DPython3_EXECUTABLE=${SH}
                -DBITWISE_FALLBACK_PYTHON=${SH})
        set(no_dpkg ${notices_work}/no-dpkg-query)
        bitwise_check(no-dpkg-query STATUS 0 WITHIN 300 LABELS notices harness
            MATCHES "-- bitwise: the link keeps its record, bitwise\\.trace -- bitwise: this build makes no notices: there is no package database \\(dpkg-query\\)"
                "linked in ${no_dpkg} .*/main\\.cpp\\.o"
            COMMAND ${BITWISE_CHECK_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/without.py --without=dpkg-query
                --farm=${notices_work}/path-without-dpkg-query --
                ${SH} -c [[dir=$1 program=$2 && shift 2 && "$0" --fresh -B "$dir" "$@" &&
                    "$0" --build "$dir" --target "$program" && exec cat "$dir/$program.trace"]]
                ${CMAKE_COMMAND} ${no_dpkg} ${BITWISE_PROGRAM} -G ${CMAKE_GENERATOR} -S ${PROJECT_SOURCE_DIR}
                -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM} -DCMAKE_BUILD_TYPE=Release
                -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} -DBITWISE_STRICT=OFF -DBUILD_TESTING=OFF
                -DPython3_EXECUTABLE=${SH} -DBITWISE_FALLBACK_PYTHON=${SH})
    endif()
elseif(NOT BITWISE_LINKER_TRACE)
    add_missing_tool_test("the linker takes no --trace, which would say what the link took"
        "the test notices" LABELS notices TESTS notices)
else()
    add_missing_tool_test("no dpkg-query, to say whose files the link took" "the test notices"
        LABELS notices TESTS notices)
endif()

# Where the program is linked statically with glibc, the notices say how to
# relink it against another glibc: this test runs their command as they
# print it, in a copy of the source below a folder with a space in its path,
# with a folder that holds a changed libc.a and a changed crt1.o, and checks
# from the relinked program's record that it took both, and that the program
# writes the lines of tests/expected.txt; then with the very libc.a and
# crt1.o that the link took, and checks that the relinked program, stripped,
# is the one that installs with --strip, byte for byte (diffoscope, where
# there is one, shows where it is not).
bitwise_condition(relink BITWISE_RELINKS_GLIBC AND BITWISE_NOTICES_COMMAND)
if(has_relink)
    find_tool(DIFFOSCOPE diffoscope)
    bitwise_check(relink-glibc STATUS 0 WITHIN 240 LABELS notices
        MATCHES "relinked with .*/libc\\.a\\([^)]+\\) and .*/crt1\\.o, changed: the lines it writes, byte for byte"
            "relinked with the libc\\.a and crt1\\.o that the link took: .*, stripped, is the program that ships, byte for byte"
        COMMAND ${BITWISE_CHECK_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/python/notices_relink.py
            --source=${PROJECT_SOURCE_DIR} --build=${PROJECT_BINARY_DIR}
            "--work=${CMAKE_CURRENT_BINARY_DIR}/relink/a folder with spaces" --record=${BITWISE_RECORD}
            --notices=${BITWISE_NOTICES} --program=$<TARGET_FILE_NAME:${BITWISE_PROGRAM}>
            --cmake=${CMAKE_COMMAND} --ar=${CMAKE_AR} --objcopy=${CMAKE_OBJCOPY} --sh=${SH}
            --expected=${BITWISE_EXPECTED}
            --diffoscope=$<$<BOOL:${DIFFOSCOPE}>:${DIFFOSCOPE}> -- ${CMAKE_CROSSCOMPILING_EMULATOR})
endif()
