# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# What ships: the files that install, the man page, and on Windows what the
# .exe itself is made of.

# What installs, below DESTDIR and the prefix /usr, as a distribution
# installs it: nothing but the program, its manual and its documents, in the
# layout of the package that ships, read from its expectation in accounts/
# (the zip's, or the Linux package's below its top folder), not taken from
# the variables that the install rules use: bin/, share/man/ and
# share/doc/bitwise/, but for the folders that whoever configured chose,
# which the cache holds (GNUInstallDirs keeps an empty entry for a folder
# left to its default below another).
function(install_folder variable default)
    set(folder "$CACHE{CMAKE_INSTALL_${variable}}")
    if(folder STREQUAL "")
        set(folder ${default})
    endif()
    set(${variable} ${folder} PARENT_SCOPE)
endfunction()
if(WIN32)
    set(layout ${CMAKE_CURRENT_SOURCE_DIR}/accounts/bitwise-win32.zip.txt)
    set(name_field 18) # <mode> dos <attributes> @ZIP_DATE@ ... comment <comment> <name>
else()
    set(layout ${CMAKE_CURRENT_SOURCE_DIR}/accounts/bitwise-linux-x86_64.tar.gz.txt)
    set(name_field 4) # <mode> <uid>/<gid> <user>/<group> @COMMIT_DATE@ <name>
    install_folder(BINDIR bin)
    install_folder(DATAROOTDIR share)
    install_folder(MANDIR ${DATAROOTDIR}/man)
    install_folder(DOCDIR ${DATAROOTDIR}/doc/bitwise)
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${layout})
file(STRINGS ${layout} entries REGEX "^-")
set(installed "")
foreach(entry IN LISTS entries)
    string(REPLACE " " ";" fields "${entry}")
    list(GET fields 0 mode)
    list(GET fields ${name_field} path)
    string(REGEX REPLACE "^bitwise-@VERSION@-[^/]*/" "" path "${path}")
    if(NOT WIN32)
        string(REGEX REPLACE "^bin/" "${BINDIR}/" path "${path}")
        string(REGEX REPLACE "^share/man/" "${MANDIR}/" path "${path}")
        string(REGEX REPLACE "^share/doc/bitwise/" "${DOCDIR}/" path "${path}")
    endif()
    # The notices install with a static link, where the build can make them
    # (cmake/modules/notices.cmake); a shared one takes only start files
    # that ask nothing.
    if(path MATCHES "THIRD-PARTY-NOTICES" AND NOT BITWISE_NOTICES_INSTALLED)
        continue()
    endif()
    if(mode STREQUAL "-rwxr-xr-x")
        list(APPEND installed "755 ${path}")
    else()
        list(APPEND installed "644 ${path}")
    endif()
endforeach()
list(TRANSFORM installed REPLACE "^([0-9]+) " "\\1 usr/" OUTPUT_VARIABLE installed_line)
list(TRANSFORM installed PREPEND "--file=" OUTPUT_VARIABLE files)
list(SORT installed_line)
list(JOIN installed_line ", " installed_line)
# Then, where the folders are those the README names, the README's
# uninstall.
set(uninstall "")
set(uninstalled "")
if(NOT WIN32 AND BINDIR STREQUAL "bin" AND MANDIR STREQUAL "share/man"
        AND DOCDIR STREQUAL "share/doc/bitwise")
    set(uninstall --uninstall=${PROJECT_SOURCE_DIR}/README.md)
    set(uninstalled "-- uninstalled as README.md says: no file left below ${CMAKE_CURRENT_BINARY_DIR}/destdir-readme/usr/local")
endif()
bitwise_check(install-layout STATUS 0 LINES "-- installed below ${CMAKE_CURRENT_BINARY_DIR}/destdir: ${installed_line}"
        ${uninstalled}
    LABELS package
    COMMAND ${BITWISE_CHECK_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/python/install_layout.py --cmake=${CMAKE_COMMAND}
        --build=${PROJECT_BINARY_DIR} --destdir=${CMAKE_CURRENT_BINARY_DIR}/destdir --prefix=/usr
        ${files} ${uninstall})

# The man page, linted by every renderer found of those man_page.py knows,
# and rendered by each as man would render it.
set(man_page ${BITWISE_CHECK_PYTHON} -S ${CMAKE_CURRENT_SOURCE_DIR}/man_page.py)
execute_process(COMMAND ${man_page} --renderers OUTPUT_VARIABLE known RESULT_VARIABLE result)
string(REGEX MATCHALL "[^\n]+" known "${known}")
if(NOT result EQUAL 0 OR NOT known)
    message(FATAL_ERROR "man_page.py --renderers named none: ${result}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/man_page.py)
set(renderers "")
set(names "")
foreach(renderer IN LISTS known)
    string(TOUPPER ${renderer} variable)
    find_tool(${variable} ${renderer})
    if(${variable})
        list(APPEND renderers ${renderer}=${${variable}})
        string(APPEND names " ${renderer}")
    endif()
endforeach()
if(renderers)
    bitwise_check(man-page STATUS 0 LINES "ok: the man page, linted and rendered by${names}"
        LABELS package
        COMMAND ${man_page} ${PROJECT_SOURCE_DIR}/bitwise.1
            ${CMAKE_CURRENT_SOURCE_DIR}/expected.txt ${renderers})
else()
    list(JOIN known ", " shown)
    add_missing_tool_test("no man page renderer (${shown}) to render the man page with"
        "the test man-page" LABELS package TESTS man-page)
endif()

# The man page's EXAMPLES, run as a user would type them, with the program
# as bitwise first on PATH: each writes what the page shows after it. The
# page is for POSIX systems, and the program must run here.
if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
    bitwise_check(man-page-examples STATUS 0 LABELS package
        TMPDIR ${CMAKE_CURRENT_BINARY_DIR}/checks/man-page-examples
        LINES "ok: the examples of ${PROJECT_SOURCE_DIR}/bitwise.1, each as it shows"
        COMMAND ${man_page} --examples --shell=${SH} ${PROJECT_SOURCE_DIR}/bitwise.1
            $<TARGET_FILE:${BITWISE_PROGRAM}>)
endif()

# The lines and the title as the documents show them, against expected.txt
# and title.txt, what each command block installs, and no version written
# out in them.
# With the standard library alone, as the runner.
bitwise_check(documents STATUS 0
    LINES "ok: the lines of tests/expected.txt in README.md, windows/README.txt and bitwise.1, and no version written out"
        "ok: .ci/run installs what every preset needs"
    LABELS package
    COMMAND ${BITWISE_CHECK_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/python/documents.py --source ${PROJECT_SOURCE_DIR}
        --version ${PROJECT_VERSION} --renderers ${known})

# What ships, read whole: the program as the install strips it, below
# shipped/ as DESTDIR with the prefix /usr (the fixture shipped), read by python/account.py and compared with
# its expectation in accounts/, named for what it is built for. A program
# that links shared, or for a processor that no release ships for, has none.
# Into an empty shipped/: an install leaves a file it finds with a time
# less than a second from its source's, so an edit undone within a second
# of the install would stay shipped.
set(shipped ${CMAKE_CURRENT_BINARY_DIR}/shipped)
set(ship ${SH} -c [["$1" -E rm -rf "$2" && shift 2 && exec "$@"]] sh ${CMAKE_COMMAND} ${shipped}
    ${BITWISE_CHECK_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/modules/environment.py --
    ${CMAKE_COMMAND} -E env DESTDIR=${shipped}
    ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --strip --prefix /usr)
bitwise_check(shipped-install STATUS 0 LABELS package COMMAND ${ship})
set_tests_properties(shipped-install PROPERTIES FIXTURES_SETUP shipped)
# The expectations written anew from what this build made (bless.py):
# first the install that the fixture shipped makes.
bitwise_bless(${ship})
if(WIN32)
    set(account exe-account)
    set(format pe)
    set(expected ${CMAKE_CURRENT_SOURCE_DIR}/accounts/bitwise.exe.txt)
    set(program ${shipped}/usr/bitwise.exe)
    set(reads --shipped ${program} --linked $<TARGET_FILE:${BITWISE_PROGRAM}>)
    set(modules pefile)
else()
    set(account program-account)
    set(format elf)
    set(expected ${CMAKE_CURRENT_SOURCE_DIR}/accounts/bitwise-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}.txt)
    cmake_path(ABSOLUTE_PATH BINDIR BASE_DIRECTORY /usr OUTPUT_VARIABLE program)
    set(program ${shipped}${program}/bitwise)
    set(reads --shipped ${program})
    set(modules elftools)
endif()
bitwise_python_lacks(packages ${modules})
# The rows of the table of mutations that break what the account reads need
# a static link and an account of what this build is built for.
bitwise_condition(static BITWISE_LINKS_STATIC)
bitwise_condition(account EXISTS ${expected})
set(account_command ${CMAKE_CURRENT_SOURCE_DIR}/python/account.py ${format} ${reads}
    --expected ${expected} --fact VERSION=${PROJECT_VERSION})
if(NOT WIN32 AND NOT BITWISE_LINKS_STATIC)
    message(STATUS "bitwise tests: the program links shared, not as it ships, so it has no account")
elseif(packages)
    list(JOIN packages ", " packages)
    add_missing_tool_test("no Python 3 with ${packages} to read the program with"
        "the test ${account}" LABELS package TESTS ${account})
else()
    bitwise_bless(${BITWISE_PYTHON} ${account_command} --bless)
    if(has_account)
        bitwise_check(${account} STATUS 0 LINES "ok: ${program} as ${expected} has it"
            LABELS package
            COMMAND ${BITWISE_PYTHON} ${account_command})
        set_tests_properties(${account} PROPERTIES FIXTURES_REQUIRED shipped)
    else()
        message(STATUS "bitwise tests: no program for ${CMAKE_SYSTEM_NAME} on ${CMAKE_SYSTEM_PROCESSOR}"
            " ships, so none is compared with an account (${expected}: python3"
            " ${PROJECT_BINARY_DIR}/bless.py writes it)")
    endif()
endif()

# The man page as it ships, as mandoc renders it for a terminal.
if(NOT WIN32)
    cmake_path(ABSOLUTE_PATH MANDIR BASE_DIRECTORY /usr OUTPUT_VARIABLE page)
    set(page ${shipped}${page}/man1/bitwise.1)
    set(expected ${CMAKE_CURRENT_SOURCE_DIR}/accounts/bitwise.1.txt)
    set(man_command ${CMAKE_CURRENT_SOURCE_DIR}/python/account.py man --shipped ${page}
        --mandoc ${MANDOC} --expected ${expected} --lines ${BITWISE_EXPECTED}
        --title ${CMAKE_CURRENT_SOURCE_DIR}/title.txt)
    if(NOT MANDOC)
        add_missing_tool_test("no mandoc to render the man page with"
            "the test man-page-account" LABELS package TESTS man-page-account)
    else()
        bitwise_check(man-page-account STATUS 0 LINES "ok: ${page} as ${expected} has it"
            LABELS package
            COMMAND ${BITWISE_PYTHON} ${man_command})
        set_tests_properties(man-page-account PROPERTIES FIXTURES_REQUIRED shipped)
        bitwise_bless(${BITWISE_PYTHON} ${man_command} --bless)
    endif()
endif()

if(WIN32)
    # What Windows reads of the .exe's resources, through its own API.
    add_executable(exe-resources exe-resources.cpp)
    target_compile_options(exe-resources PRIVATE ${BITWISE_WARNINGS} -municode)
    target_link_options(exe-resources PRIVATE -municode -static)
    target_link_libraries(exe-resources PRIVATE version)
    bitwise_check(exe-facts STATUS 0 ${BITWISE_WINE}
        LINES "-- ${program}: version ${PROJECT_VERSION}.0 and a manifest, as Windows reads them"
        LABELS package windows
        COMMAND ${BITWISE_CHECK_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/python/exe_facts.py
            "--emulator=${CMAKE_CROSSCOMPILING_EMULATOR}" --probe=$<TARGET_FILE:exe-resources> --exe=${program}
            --version=${PROJECT_VERSION})
    set_tests_properties(exe-facts PROPERTIES FIXTURES_REQUIRED "wine;shipped")
endif()
