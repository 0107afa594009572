# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The format check (label lint, with BITWISE_LINT, which also runs
# clang-tidy and cppcheck on every compile): every C and C++ file of ours
# as .clang-format says.
if(NOT BITWISE_LINT)
    return()
endif()
find_tool(CLANG_FORMAT clang-format REQUIRED)
file(GLOB program ${PROJECT_SOURCE_DIR}/*.cpp ${PROJECT_SOURCE_DIR}/*.h)
bitwise_check(format STATUS 0 LABELS lint
    COMMAND ${CLANG_FORMAT} --dry-run --Werror ${program} ${PROJECT_SOURCE_DIR}/bench/six-lines.c
        ${CMAKE_CURRENT_SOURCE_DIR}/launch/launch.cpp ${CMAKE_CURRENT_SOURCE_DIR}/exe-resources.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/notices-unknown.cpp)
