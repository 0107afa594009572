# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The reproducible test, for every build that can honestly pass it: where
# nothing that the compiler writes names a folder. Debug information (-g in
# the flags, as the Debug and RelWithDebInfo build types and the
# distributions' flags have) names the build folder, which cmake/modules/link.cmake
# maps out where the compiler can, and the source folder, which is the
# packager's to map (-ffile-prefix-map=<source or a folder above it>=...).
get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
set(flags ${CMAKE_CXX_FLAGS})
if(CMAKE_BUILD_TYPE)
    string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
    string(APPEND flags " ${CMAKE_CXX_FLAGS_${type}}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
set(debug_information OFF)
set(source_mapped OFF)
foreach(flag IN LISTS flags)
    if(flag STREQUAL "-g0")
        set(debug_information OFF)
    elseif(flag MATCHES "^-g([1-3]|gdb[0-3]?|dwarf(-[2-5])?|line-tables-only|line-directives-only)?$")
        set(debug_information ON)
    elseif(flag MATCHES "^-f(file|debug)-prefix-map=([^=]+)=")
        string(REGEX REPLACE "/$" "" mapped "${CMAKE_MATCH_2}")
        string(FIND "${PROJECT_SOURCE_DIR}/" "${mapped}/" at)
        if(at EQUAL 0)
            set(source_mapped ON)
        endif()
    endif()
endforeach()
set(not_reproducible "")
if(multi_config)
    set(not_reproducible "a multi-configuration generator, whose rebuilds would build another configuration")
elseif(debug_information AND NOT source_mapped)
    set(not_reproducible "the debug information (-g) names the source folder, which no -ffile-prefix-map in the flags maps")
elseif(debug_information AND NOT BITWISE_MAPS_BUILD_FOLDER)
    set(not_reproducible "the debug information (-g) names the build folder, which this compiler cannot map")
endif()
if(not_reproducible)
    message(STATUS "bitwise tests: no reproducible test: ${not_reproducible}")
else()
    # The rebuilds start from an initial cache that holds every setting of
    # this build, whoever made it (the command line, a preset, the
    # environment at the first configure, a toolchain file): every cache
    # entry but the INTERNAL ones, which hold what configure found out and
    # the rebuilds find out afresh, the STATIC ones of the project, and,
    # unless the sources are inside the build folder, those that name the
    # build folder: they say where this build puts things, and would have a
    # rebuild put them here. The static link goes in as this build resolved
    # it; the generator, its platform and its toolset go on the command line.
    # The rebuilds' compiler also refuses __DATE__, __TIME__ and
    # __TIMESTAMP__, where it can: a warning's option, which makes no other
    # bytes.
    check_cxx_compiler_flag(-Werror=date-time BITWISE_COMPILER_REFUSES_DATE_TIME)
    string(FIND "${PROJECT_SOURCE_DIR}/" "${CMAKE_BINARY_DIR}/" sources_here)
    get_cmake_property(entries CACHE_VARIABLES)
    set(settings "")
    foreach(entry IN LISTS entries)
        get_property(type CACHE ${entry} PROPERTY TYPE)
        get_property(value CACHE ${entry} PROPERTY VALUE)
        string(FIND "${value}/" "${CMAKE_BINARY_DIR}/" here)
        if(type MATCHES "^(INTERNAL|STATIC)$" OR (NOT here EQUAL -1 AND NOT sources_here EQUAL 0)
                OR entry MATCHES "^(BITWISE_STATIC|BUILD_TESTING)$")
            continue()
        endif()
        if(entry STREQUAL "CMAKE_CXX_FLAGS" AND BITWISE_COMPILER_REFUSES_DATE_TIME)
            string(APPEND value " -Werror=date-time")
        endif()
        set(bracket "=")
        while(value MATCHES "]${bracket}]")
            string(APPEND bracket "=")
        endwhile()
        string(APPEND settings "set(${entry} [${bracket}[${value}]${bracket}] CACHE ${type} \"\")\n")
    endforeach()
    string(APPEND settings "set(BITWISE_STATIC ${BITWISE_LINKS_STATIC} CACHE STRING \"\")\n")
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/reproducible-settings.cmake "${settings}")

    # The second rebuild runs a year and a day ahead, under faketime.
    set(rebuilds ${CMAKE_CURRENT_BINARY_DIR}/reproducible)
    find_tool(FAKETIME faketime)
    if(FAKETIME)
        bitwise_check(reproducible STATUS 0 WITHIN 300 LABELS reproducible
            MATCHES "-- $<TARGET_FILE_NAME:${BITWISE_PROGRAM}>: the same [0-9a-f]+ from three folders, the last a year and a day from now"
            COMMAND ${BITWISE_CHECK_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/python/reproducible.py build
                --cmake=${CMAKE_COMMAND} --source=${PROJECT_SOURCE_DIR} --work=${rebuilds}
                --settings=${CMAKE_CURRENT_BINARY_DIR}/reproducible-settings.cmake
                --generator=${CMAKE_GENERATOR} --platform=${CMAKE_GENERATOR_PLATFORM}
                --toolset=${CMAKE_GENERATOR_TOOLSET} --faketime=${FAKETIME}
                --built=$<TARGET_FILE:${BITWISE_PROGRAM}> --name=$<TARGET_FILE_NAME:${BITWISE_PROGRAM}>)
    else()
        add_missing_tool_test("no faketime on PATH, to rebuild under another clock"
            "the test reproducible" LABELS reproducible TESTS reproducible)
    endif()
    if(WIN32)
        # The zip, made in both rebuilds, from another time zone and umask
        # in the second. It is reproducible only where zip rewrites it.
        if(ZIP)
            set(zip ${PROJECT_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}.zip)
            bitwise_check(reproducible-zip STATUS 0 WITHIN 300 LABELS reproducible package
                MATCHES "-- ${zip}: the same [0-9a-f]+ from two folders, time zones and umasks"
                COMMAND ${BITWISE_CHECK_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/python/reproducible.py package
                    --cmake=${CMAKE_COMMAND} --work=${rebuilds} --package=${zip})
        else()
            add_missing_tool_test("no zip program, which the package needs to be reproducible"
                "the test reproducible-zip" LABELS reproducible package TESTS reproducible-zip)
        endif()
        set_tests_properties(reproducible PROPERTIES FIXTURES_SETUP rebuilt)
        set_tests_properties(reproducible-zip PROPERTIES FIXTURES_REQUIRED rebuilt)
    endif()
endif()
