# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The date that the packages and the source release give their files, so
# that their bytes do not depend on when they were made:
#
#   include(cmake/modules/commit-time.cmake)
#   bitwise_commit_time(<variable> <source folder> <scratch folder>)
#
# sets <variable> to seconds since 1970 in UTC, and <variable>_BY to what
# said so, taking the first of:
#   1. SOURCE_DATE_EPOCH, where it is set;
#   2. the commit's time written into this file, in a source release: git
#      archive fills in the line below (.gitattributes marks this file
#      export-subst), so a build from the tarball needs no git;
#   3. in a git checkout, the last commit's time, from git; if git is there
#      and fails, that is an error, never a quiet fallback;
#   4. else 2000-01-01, which the message names.
# The scratch folder takes a git configuration file of our own: git answers a
# builder who does not own the checkout only where safe.directory says it
# may, and older versions read that from the global configuration alone.
# git archive also fills in the commit itself, which the release names.

set(BITWISE_ARCHIVED_COMMIT_TIME "$Format:%ct$")
set(BITWISE_ARCHIVED_COMMIT "$Format:%H$")

# git, looked for once, for both functions and for whoever includes this;
# run without the caller's settings that would point it elsewhere.
find_program(BITWISE_GIT git)
include(${CMAKE_CURRENT_LIST_DIR}/environment.cmake)

function(bitwise_commit_time variable source scratch)
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
        if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
            message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"$ENV{SOURCE_DATE_EPOCH}\","
                " not a number of seconds since 1970.")
        endif()
        set(time $ENV{SOURCE_DATE_EPOCH})
        set(by "SOURCE_DATE_EPOCH")
    elseif(BITWISE_ARCHIVED_COMMIT_TIME MATCHES "^[0-9]+$")
        set(time ${BITWISE_ARCHIVED_COMMIT_TIME})
        set(by "the commit time in the source release")
    elseif(EXISTS ${source}/.git)
        if(NOT BITWISE_GIT)
            set(time 946684800) # 2000-01-01 00:00:00 UTC
            set(by "a fixed date: this is a git checkout, and there is no git to read the commit's time")
        else()
            bitwise_git(${source} ${scratch} OUTPUT_VARIABLE time log -1 --format=%ct)
            set(by "the last commit")
        endif()
    else()
        set(time 946684800)
        set(by "a fixed date: neither SOURCE_DATE_EPOCH, a git checkout nor a source release")
    endif()
    set(${variable} ${time} PARENT_SCOPE)
    set(${variable}_BY "${by}" PARENT_SCOPE)
endfunction()

# Runs git in <source> for whoever builds, with none of their settings, so
# that it answers the same for everyone, and stops with git's own message
# if it fails. The checkout's own configuration outranks any file we give
# git, so what changes the bytes git writes (line ends, the attributes file
# of the builder's) is set on its command line, which outranks every file;
# the variables that would point git at another repository, configuration
# or attributes are cleared:
#   bitwise_git(<source> <scratch> [OUTPUT_VARIABLE <variable> | OUTPUT_FILE <file>] <git arguments>...)
function(bitwise_git source scratch)
    cmake_parse_arguments(PARSE_ARGV 2 git "" "OUTPUT_VARIABLE;OUTPUT_FILE" "")
    if(NOT BITWISE_GIT)
        message(FATAL_ERROR "No git on PATH, to read ${source}'s commit")
    endif()
    set(config ${scratch}/gitconfig)
    file(MAKE_DIRECTORY ${scratch})
    # This checkout alone is trusted, by the path git resolves it to, quoted
    # as git's configuration files quote a value, so that no character of
    # the path (# or ; begin a comment) reads as anything but the path.
    file(REAL_PATH ${source} trusted)
    string(REPLACE "\\" "\\\\" trusted "${trusted}")
    string(REPLACE "\"" "\\\"" trusted "${trusted}")
    string(REPLACE "\n" "\\n" trusted "${trusted}")
    string(REPLACE "\t" "\\t" trusted "${trusted}")
    file(WRITE ${config} "[safe]\n\tdirectory = \"${trusted}\"\n")
    set(output OUTPUT_VARIABLE out)
    if(git_OUTPUT_FILE)
        set(output OUTPUT_FILE ${git_OUTPUT_FILE})
    endif()
    execute_process(
        COMMAND ${BITWISE_WITHOUT_ENVIRONMENT} GIT_CONFIG_GLOBAL=${config} GIT_CONFIG_NOSYSTEM=1
            GIT_ATTR_NOSYSTEM=1 GIT_NO_REPLACE_OBJECTS=1
            ${BITWISE_GIT} -c core.autocrlf=false -c core.eol=lf -c core.attributesFile=/dev/null
            -C ${source} ${git_UNPARSED_ARGUMENTS}
        ${output} ERROR_VARIABLE err RESULT_VARIABLE result OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REMOVE ${config})
    if(NOT result EQUAL 0)
        string(STRIP "${err}" err)
        list(JOIN git_UNPARSED_ARGUMENTS " " command)
        message(FATAL_ERROR "git ${command} failed in ${source}:\n${err}")
    endif()
    if(git_OUTPUT_VARIABLE)
        set(${git_OUTPUT_VARIABLE} "${out}" PARENT_SCOPE)
    endif()
endfunction()
