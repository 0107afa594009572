# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The lint checks (label lint, with BITWISE_LINT, which also runs
# clang-tidy and cppcheck on every compile): every C and C++ file of ours
# as .clang-format says, every Python file of ours (the build's and the
# tests', below cmake/ and tests/, and .ci/blocks) clean under pyflakes,
# and every shell script of ours clean under shellcheck.
if(NOT BITWISE_LINT)
    return()
endif()
find_tool(CLANG_FORMAT clang-format REQUIRED)
file(GLOB program ${PROJECT_SOURCE_DIR}/*.cpp ${PROJECT_SOURCE_DIR}/*.h)
bitwise_check(format STATUS 0 LABELS lint
    COMMAND ${CLANG_FORMAT} --dry-run --Werror ${program} ${PROJECT_SOURCE_DIR}/bench/six-lines.c
        ${CMAKE_CURRENT_SOURCE_DIR}/exe-resources.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/notices-unknown.cpp)

bitwise_python_lacks(packages pyflakes)
if(NOT packages)
    bitwise_check(python-lint STATUS 0 EMPTY_STDERR LABELS lint
        COMMAND ${BITWISE_PYTHON} -m pyflakes ${PROJECT_SOURCE_DIR}/cmake ${CMAKE_CURRENT_SOURCE_DIR}
            ${PROJECT_SOURCE_DIR}/.ci/blocks)
else()
    list(JOIN packages ", " packages)
    add_missing_tool_test("no Python 3 with ${packages} to lint the Python files with"
        "the test python-lint" LABELS lint TESTS python-lint)
endif()

# The shell scripts: each file of ours, outside the build folders, whose
# first line starts it with a shell.
file(GLOB_RECURSE candidates LIST_DIRECTORIES false ${PROJECT_SOURCE_DIR}/.ci/* ${PROJECT_SOURCE_DIR}/bench/*
    ${PROJECT_SOURCE_DIR}/cmake/* ${PROJECT_SOURCE_DIR}/tests/* ${PROJECT_SOURCE_DIR}/windows/*)
set(scripts "")
foreach(file IN LISTS candidates)
    file(STRINGS ${file} first LIMIT_COUNT 1 LIMIT_INPUT 200)
    if(first MATCHES "^#! */(usr/)?bin/(env +)?(ba|da|k)?sh( |$)")
        list(APPEND scripts ${file})
    endif()
endforeach()
find_tool(SHELLCHECK shellcheck)
if(SHELLCHECK)
    bitwise_check(shell-lint STATUS 0 EMPTY_STDERR LABELS lint COMMAND ${SHELLCHECK} ${scripts})
else()
    add_missing_tool_test("no shellcheck found" "the test shell-lint" LABELS lint TESTS shell-lint)
endif()
