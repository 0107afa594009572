# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# Writes each zip that CPack made once more, so that its bytes depend on the
# commit alone: not on the folder, the clock, the time zone, the umask, the
# builder's user and group, or the times of the checkout's files. CPack runs
# it after packaging, however it was started.
#
# Every entry is dated by the last commit (SOURCE_DATE_EPOCH where it is set,
# else git's committer time, else a fixed date) in UTC; the entries come in
# sorted order, with fixed permissions and no owner or extra time fields.

set(epoch "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch $ENV{SOURCE_DATE_EPOCH})
    set(dated_by "SOURCE_DATE_EPOCH")
elseif(CPACK_BITWISE_GIT)
    execute_process(COMMAND ${CPACK_BITWISE_GIT} -C ${CPACK_BITWISE_SOURCE_DIR} log -1 --format=%ct
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set(dated_by "the last commit")
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    set(epoch 946684800) # 2000-01-01 00:00:00 UTC
    set(dated_by "a fixed date, for want of git or SOURCE_DATE_EPOCH")
endif()

if(NOT CPACK_BITWISE_ZIP)
    message(WARNING "No zip program, so the package is left as CPack wrote it,"
        " whose bytes change from build to build: install zip for a reproducible one.")
    return()
endif()

set(ENV{SOURCE_DATE_EPOCH} ${epoch})
string(TIMESTAMP stamp "%Y%m%d%H%M.%S" UTC)
set(ENV{TZ} UTC0)
unset(ENV{ZIPOPT}) # zip would read more options from these
unset(ENV{ZIP})

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.zip$")
        continue()
    endif()
    set(stage ${package}.entries)
    file(REMOVE_RECURSE ${stage})
    file(ARCHIVE_EXTRACT INPUT ${package} DESTINATION ${stage})
    file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE ${stage} ${stage}/*)
    list(SORT entries)
    list(TRANSFORM entries PREPEND ${stage}/ OUTPUT_VARIABLE programs)
    list(FILTER programs INCLUDE REGEX "\\.exe$")
    file(CHMOD_RECURSE ${stage} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
            WORLD_READ WORLD_EXECUTE)
    if(programs)
        file(CHMOD ${programs} FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
            GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
    execute_process(COMMAND touch -t ${stamp} ${entries} WORKING_DIRECTORY ${stage}
        COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE ${package})
    execute_process(COMMAND ${CPACK_BITWISE_ZIP} -X -D -q ${package} ${entries}
        WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${stage})
    get_filename_component(name ${package} NAME)
    string(TIMESTAMP date "%Y-%m-%d %H:%M:%S UTC" UTC)
    message(STATUS "${name}: entries dated ${date}, by ${dated_by}")
endforeach()
