# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The cases that must run without a controlling terminal start the program
# through launch, which runs here, on the machine that runs the tests. In a
# cross build it is a project of its own, built with this machine's C++
# compiler and none of the settings meant for the target, nor any of the
# caller's that cmake/environment.cmake lists. It is built while
# configuring, not by a target of this build, whose Makefiles could then not
# live in a folder with a # in its path; an edit of its sources configures,
# and so builds it, again.
if(CMAKE_CROSSCOMPILING)
    find_program(BITWISE_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH
        DOC "The C++ compiler of the machine that runs the tests, which builds their helper")
    if(NOT BITWISE_HOST_CXX)
        message(FATAL_ERROR "No C++ compiler for this machine (c++, g++ or clang++) on PATH, to"
            " build the tests' helper: name one with -DBITWISE_HOST_CXX, or configure with"
            " -DBUILD_TESTING=OFF.")
    endif()
    if(CMAKE_COMPILE_WARNING_AS_ERROR)
        set(warnings_fail ON)
    else()
        set(warnings_fail OFF)
    endif()
    set(launch_build ${CMAKE_CURRENT_BINARY_DIR}/launch-host)
    include(${PROJECT_SOURCE_DIR}/cmake/environment.cmake)
    set(host_env ${BITWISE_WITHOUT_ENVIRONMENT})
    foreach(step IN ITEMS configure build)
        if(step STREQUAL "configure")
            set(command ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_SOURCE_DIR}/launch -B ${launch_build}
                -G ${CMAKE_GENERATOR} -DCMAKE_BUILD_TYPE=Release
                -DCMAKE_CXX_COMPILER=${BITWISE_HOST_CXX}
                -DCMAKE_COMPILE_WARNING_AS_ERROR=${warnings_fail})
        else()
            set(command ${CMAKE_COMMAND} --build ${launch_build})
        endif()
        execute_process(COMMAND ${host_env} ${command}
            OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${out}\nThe tests' helper, launch, did not ${step} with"
                " ${BITWISE_HOST_CXX} in ${launch_build} (above).")
        endif()
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/launch/launch.cpp ${CMAKE_CURRENT_SOURCE_DIR}/launch/CMakeLists.txt
        ${PROJECT_SOURCE_DIR}/cmake/warnings.cmake)
    set(launch ${launch_build}/launch)
else()
    add_subdirectory(launch)
    set(launch $<TARGET_FILE:launch>)
endif()
