# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Builds of the project that other toolchains and settings make, each
# configured afresh in a folder of its own with this build's compiler and
# generator and only what it names, then built, then tested as its own
# ctest would (but for these tests themselves, which would start more such
# builds, and the terminal's matrix beyond its sample): the reproducible test with link-time optimisation and PIC, the
# linker's options where it takes them, and a toolchain without static
# runtimes or GNU ld's options, which falls back to the shared libraries;
# and the folders installed to where a packager says. In the native build
# alone: a cross build's compiler makes no program that
# runs here.
if(CMAKE_CROSSCOMPILING)
    return()
endif()
set(builds ${CMAKE_CURRENT_BINARY_DIR}/toolchain)
set(stand_in ${CMAKE_CURRENT_SOURCE_DIR}/g++-without-static-or-gnu-ld)
# Each build's own tests run in parallel, as many at once as this machine
# has cores.
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)

# toolchain_build(<name> [CONFIGURE <argument>...] [LINES <line>...]
#                 [MATCHES <regex>...] [TESTS <ctest argument>...]
#                 [ENVIRONMENT <VAR=value>...])
# registers <name>-configure, which must say LINES and match MATCHES,
# <name>-build, and <name>-ctest, which runs ctest with the TESTS arguments
# and must run at least one test, and pass (where it fails, it names the
# tests that failed; where it runs the whole suite, with no more of their
# output, which the same tests of this build have shown); each with
# ENVIRONMENT.
function(toolchain_build name)
    cmake_parse_arguments(PARSE_ARGV 1 build "" "" "CONFIGURE;LINES;MATCHES;TESTS;ENVIRONMENT")
    set(dir ${builds}/${name})
    set(environment "")
    if(build_ENVIRONMENT)
        set(environment ENVIRONMENT ${build_ENVIRONMENT})
    endif()
    bitwise_check(${name}-configure STATUS 0 LINES ${build_LINES} MATCHES ${build_MATCHES}
        LABELS toolchain ${environment}
        COMMAND ${CMAKE_COMMAND} --fresh -G ${CMAKE_GENERATOR} -S ${PROJECT_SOURCE_DIR} -B ${dir}
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
            -DBITWISE_STRICT=${BITWISE_STRICT} ${build_CONFIGURE})
    bitwise_check(${name}-build STATUS 0 WITHIN 300 LABELS toolchain ${environment}
        COMMAND ${CMAKE_COMMAND} --build ${dir})
    set(output "")
    if(build_TESTS)
        set(output --output)
    endif()
    bitwise_check(${name}-ctest STATUS 0 WITHIN 600 LABELS toolchain ${environment}
        MATCHES "100% tests passed, 0 tests failed out of [1-9]"
        COMMAND ${BITWISE_CHECK_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/python/toolchain_suite.py --build=${dir} ${output}
            -- ${CMAKE_CTEST_COMMAND} -j ${cores} --no-tests=error
            -LE "^(toolchain|release|mutations|matrix-full)$" ${build_TESTS})
    set_tests_properties(${name}-configure PROPERTIES FIXTURES_SETUP ${name}-configured)
    set_tests_properties(${name}-build PROPERTIES FIXTURES_REQUIRED ${name}-configured
        FIXTURES_SETUP ${name}-built)
    set_tests_properties(${name}-ctest PROPERTIES FIXTURES_REQUIRED ${name}-built)
endfunction()

# Link-time optimisation and position-independent code: the reproducible
# test is registered, and passes. GCC's link-time step writes a makefile of
# its own in TMPDIR, naming that folder as it is, which make cannot read
# where the path has a space or a # (as a test's own TMPDIR below such a
# folder has), so its build runs with the system's temporary folder.
set(ipo_environment "")
if(IS_DIRECTORY /tmp)
    set(ipo_environment ENVIRONMENT TMPDIR=/tmp)
endif()
toolchain_build(toolchain-ipo CONFIGURE -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    TESTS -R "^reproducible$" ${ipo_environment})

# A shared link takes the linker's options that this build's own probes
# found the linker to take (cmake/modules/link.cmake), with the same compiler: it
# names them, and passes them.
set(linker_options "")
if(BITWISE_LINKER_GC_SECTIONS)
    list(APPEND linker_options --gc-sections)
elseif(BITWISE_LINKER_DEAD_STRIP)
    list(APPEND linker_options -dead_strip)
endif()
if(BITWISE_LINKER_OMITS_TIMESTAMP)
    list(APPEND linker_options --no-insert-timestamp)
endif()
if(linker_options)
    list(JOIN linker_options " " linker_takes)
else()
    set(linker_takes "none of --gc-sections, -dead_strip and --no-insert-timestamp")
endif()
toolchain_build(toolchain-shared CONFIGURE -DBITWISE_STATIC=OFF
    LINES "-- bitwise: linking against the shared C and C++ libraries, as BITWISE_STATIC=OFF asks"
        "-- bitwise: the linker takes ${linker_takes}"
    TESTS -R "^(stdout-file|install-layout)$")
if(linker_options)
    list(TRANSFORM linker_options PREPEND "(-Wl,|-Xlinker )" OUTPUT_VARIABLE passed)
    bitwise_check(toolchain-shared-options STATUS 0 MATCHES ${passed} LABELS toolchain
        COMMAND ${CMAKE_COMMAND} -E cat ${builds}/toolchain-shared/CMakeFiles/${BITWISE_PROGRAM}.dir/link.txt)
    set_tests_properties(toolchain-shared-options PROPERTIES FIXTURES_REQUIRED toolchain-shared-configured)
endif()

# A packager's own folders for the program, the manual and the documents
# (with the notices, for a static link), which the install layout follows.
toolchain_build(toolchain-folders CONFIGURE -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_MANDIR=man
    -DCMAKE_INSTALL_DOCDIR=share/doc/packages/bitwise
    TESTS -R "^install-layout$")

# A toolchain with neither static runtimes nor GNU ld's options: configure
# falls back to the shared libraries and gives the linker none of them
# (the stand-in fails a link given one), and every test passes: the
# lines, and an install without notices, as a shared link needs none. The
# stand-in passes on to this build's compiler, which need not be g++.
toolchain_build(toolchain-fallback ENVIRONMENT REAL_CXX=${CMAKE_CXX_COMPILER}
    CONFIGURE -DCMAKE_CXX_COMPILER=${stand_in} -DBITWISE_STATIC=AUTO
    LINES "-- bitwise: linking against the shared C and C++ libraries: this toolchain cannot link a C++ program with -static (no static C or C++ runtime)"
        "-- bitwise: the linker takes none of --gc-sections, -dead_strip and --no-insert-timestamp")
if(CMAKE_READELF)
    bitwise_check(toolchain-fallback-shared STATUS 0 MATCHES "\\(NEEDED\\)" LABELS toolchain
        COMMAND ${CMAKE_READELF} -d ${builds}/toolchain-fallback/${BITWISE_PROGRAM})
    set_tests_properties(toolchain-fallback-shared PROPERTIES FIXTURES_REQUIRED toolchain-fallback-built)
endif()
