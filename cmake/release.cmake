# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The release, in one command, from a git checkout or from the extracted
# source release:
#
#   cmake [-DRELEASE_DIR=<folder>] [-DSECOND_MAKE=ON] -P cmake/release.cmake
#
# writes build/release/ afresh (or the folder that RELEASE_DIR names, with
# its scratch work in <folder>-work beside it), and nothing else there: the
# files that RELEASING.md's "What it makes" lists (as the release's checks
# check, tests/python/release.py).
#
# Each make has one purpose, which the first line of its log names. A first
# make, the release itself, runs both workflows whole, their suites
# included, and writes its folder only once they have passed. A second make
# (SECOND_MAKE: another user's, another maker's, a rebuild's) makes the
# same bytes to compare with a first make's: it configures, builds and packs
# without the tests, whose runs no byte depends on, and so needs none of
# their tools; it ends by saying that its folder is not for publishing.
#
# The source tarball holds what git archive selects from the commit (in an
# extracted source release: the tree, less build/), packed reproducibly and
# dated by the commit. Both binary packages are then built from that
# tarball, extracted in build/release-work/, and tested there before they
# are packed: the windows and linux workflow presets, strict, so that a test
# that cannot run fails the release, as does a file the tarball lacks.
# Everything runs with SOURCE_DATE_EPOCH set to the commit's time and
# without the caller's compiler and install settings, so that every file
# has the same bytes whoever makes it, wherever and whenever, with the same
# toolchain; BUILDINFO names that toolchain, package by package.
#
# The Linux package holds the GNU C library, linked statically, so beside it
# goes that library's source: the glibc-source package of the very version
# that holds the libc.a linked (its upstream tarball and its debian/ folder),
# found with dpkg-query. The release stops if the two versions differ. The
# two sources, that one and the source tarball, are made before the Linux
# package, whose notices name them with their SHA-256 sums for whoever
# passes it on (BITWISE_RELEASE_SOURCES).
#
# It needs what the windows and linux workflows need, and more: the one
# list of it is the up-front check below, which says all that is missing at
# once, before it writes anything.

cmake_minimum_required(VERSION 3.25)

# It reads two variables, RELEASE_DIR and SECOND_MAKE: any other given with -D, as
# -D<NAME>=<value> or -D <NAME>=<value>, is refused before anything is
# written, so that a misspelt name or another command's setting is not
# silently ignored. cmake reads the -D arguments before the script, and each
# is in CMAKE_ARGV<n>.
set(unknown "")
set(at 1)
while(at LESS CMAKE_ARGC)
    set(argument "${CMAKE_ARGV${at}}")
    math(EXPR at "${at} + 1")
    if(argument STREQUAL "-P")
        break()
    elseif(argument STREQUAL "-D" AND at LESS CMAKE_ARGC)
        set(argument "-D${CMAKE_ARGV${at}}")
        math(EXPR at "${at} + 1")
    endif()
    if(argument MATCHES "^-D([^:=]*)")
        set(read RELEASE_DIR SECOND_MAKE)
        if(NOT CMAKE_MATCH_1 IN_LIST read)
            list(APPEND unknown "${CMAKE_MATCH_1}")
        endif()
    endif()
endwhile()
# Stops the release, before it writes anything: <heading>, then each of the
# list's items on a line of its own, then <advice>.
function(refuse heading items advice)
    message("${heading}")
    foreach(item IN LISTS items)
        message("- ${item}")
    endforeach()
    message(FATAL_ERROR "The release stops before it writes anything: ${advice}")
endfunction()
if(unknown)
    refuse("The release reads no variable but RELEASE_DIR and SECOND_MAKE, and was given:" "${unknown}"
        "RELEASING.md says what it reads.")
endif()
if(SECOND_MAKE)
    message(STATUS "release: a second make (SECOND_MAKE), to compare with a first make's: it runs no"
        " tests, and its folder is not for publishing")
else()
    message(STATUS "release: a first make: both workflows run their tests whole, and the folder is"
        " written once they pass")
endif()

get_filename_component(source ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
# Where it writes: build/release of the source folder, or RELEASE_DIR (a
# relative one from the current folder), with the work beside it. Each is
# emptied first, so neither may hold the source; and neither may be in the
# source but below build/, where a release from the extracted source
# release would pack it into the source tarball.
if(DEFINED RELEASE_DIR)
    get_filename_component(out "${RELEASE_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
else()
    set(out ${source}/build/release)
endif()
set(work ${out}-work)
set(build_folder ${source}/build)
foreach(folder IN ITEMS ${out} ${work})
    cmake_path(IS_PREFIX folder "${source}" NORMALIZE holds_source)
    cmake_path(IS_PREFIX source "${folder}" NORMALIZE in_source)
    cmake_path(IS_PREFIX build_folder "${folder}" NORMALIZE in_build)
    if(holds_source OR (in_source AND (NOT in_build OR folder PATH_EQUAL build_folder)))
        message(FATAL_ERROR "The release empties ${folder} first, which holds the source or is"
            " in it but not below ${build_folder}: give RELEASE_DIR a folder below build/ or"
            " outside the source.")
    endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/modules/commit-time.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/modules/reproducible-tar.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/modules/packages.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/modules/environment.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/modules/link-record.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/modules/program.cmake)

file(STRINGS ${source}/CMakeLists.txt project REGEX "^project\\([A-Za-z0-9_]+ VERSION [0-9.]+")
string(REGEX REPLACE "^project\\(([A-Za-z0-9_]+) VERSION ([0-9.]+).*" "\\1-\\2" name "${project}")
if(NOT name MATCHES "^[A-Za-z0-9_]+-[0-9.]+$")
    message(FATAL_ERROR "No project name and version in ${source}/CMakeLists.txt")
endif()

# No setting of the caller's changes what the builds make, or where the
# install puts it.
bitwise_clear_environment(release)

# Compiles and links the program statically with <compiler>, into a scratch
# folder that it removes after, and sets <prefix>_LINKED to the archives and
# objects that the linker took (its --trace), and <prefix>_FAILED to the
# compiler's first complaint if it failed. (BUILDINFO names what the
# builds themselves read and linked.)
function(bitwise_trial_link prefix compiler)
    set(trial ${work}-trial-${prefix})
    file(REMOVE_RECURSE ${trial})
    # The topmost folder made for the trial alone, which goes after it.
    set(made ${trial})
    get_filename_component(up ${trial} DIRECTORY)
    while(NOT EXISTS ${up})
        set(made ${up})
        get_filename_component(up ${up} DIRECTORY)
    endwhile()
    file(MAKE_DIRECTORY ${trial})
    list(TRANSFORM BITWISE_SOURCES PREPEND ${source}/ OUTPUT_VARIABLE sources)
    execute_process(COMMAND ${compiler} -std=c++20 -static ${sources} -o ${trial}/${BITWISE_PROGRAM}
            -Wl,--trace
        WORKING_DIRECTORY ${trial} OUTPUT_VARIABLE trace ERROR_VARIABLE said RESULT_VARIABLE result)
    file(REMOVE_RECURSE ${made})
    set(failed "")
    if(NOT result EQUAL 0)
        string(REGEX MATCH "[^\n]*error[^\n]*" failed "${said}")
        if(NOT failed)
            string(REGEX MATCH "[^\n]+" failed "${said}")
        endif()
        string(STRIP "static link failed: ${failed}" failed)
    endif()
    # GNU ld gives each file on a line; older ones give "(archive)member".
    string(REGEX MATCHALL "[^\n]+" lines "${trace}")
    set(linked "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^\\(([^)]+)\\).*" "\\1" line "${line}")
        string(REGEX REPLACE "\\([^)]*\\)$" "" line "${line}")
        if(IS_ABSOLUTE "${line}" AND EXISTS "${line}" AND line MATCHES "\\.(a|o|obj|lib)$")
            list(APPEND linked ${line})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES linked)
    set(${prefix}_LINKED "${linked}" PARENT_SCOPE)
    set(${prefix}_FAILED "${failed}" PARENT_SCOPE)
endfunction()

# What the release needs, all told at once, before it writes anything: GNU
# tar 1.28 or newer with gzip, git in a checkout, the programs in tools, a
# C++ compiler with the static C and C++ runtimes, MinGW-w64's runtime, a
# man page renderer, and glibc-source. Whether the static runtimes are
# there, a trial static link of the program finds out, which also names the
# archives that the Linux package links (the linux preset's configure would
# stop without them as well). That the wine found runs 32-bit programs, and
# that a 64-bit wine is there too, the windows workflow's tests find out.
set(missing "")
bitwise_find_tar(tar)
if(NOT tar)
    list(APPEND missing "GNU tar 1.28 or newer (${tar_LACKS})")
endif()
set(tools zip make i686-w64-mingw32-g++ i686-w64-mingw32-windres dpkg-query)
if(NOT SECOND_MAKE) # what the workflows' tests run
    list(APPEND tools wine wineserver tmux faketime strace)
endif()
if(EXISTS ${source}/.git)
    if(NOT BITWISE_GIT)
        list(APPEND missing git)
    endif()
elseif(NOT BITWISE_ARCHIVED_COMMIT_TIME MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${source} is neither a git checkout nor an extracted source release,"
        " so the release could not say which commit it is.")
endif()
foreach(tool IN LISTS tools)
    find_program(found_${tool} ${tool} NO_CACHE)
    if(NOT found_${tool})
        list(APPEND missing ${tool})
    endif()
endforeach()
set(dpkg_query ${found_dpkg-query})
find_program(cxx NAMES c++ g++ NO_CACHE) # as CMake looks for one
# A renderer of those the man page's test knows, which it lists.
find_program(python python3 NO_CACHE)
set(renderers "")
if(SECOND_MAKE)
    set(python "") # no test reads the page
elseif(python)
    execute_process(COMMAND ${python} -S ${source}/tests/man_page.py --renderers
        OUTPUT_VARIABLE renderers)
    string(REGEX MATCHALL "[^\n]+" renderers "${renderers}")
else()
    list(APPEND missing python3)
endif()
set(renderer renderer-NOTFOUND)
if(renderers)
    find_program(renderer NAMES ${renderers} NO_CACHE)
endif()
if(NOT cxx)
    list(APPEND missing "a C++ compiler (c++ or g++)")
else()
    bitwise_trial_link(native ${cxx})
    if(native_FAILED)
        list(APPEND missing "the static C and C++ runtimes for ${cxx} (${native_FAILED})")
    endif()
endif()
if(found_i686-w64-mingw32-g++)
    bitwise_trial_link(windows ${found_i686-w64-mingw32-g++})
    if(windows_FAILED)
        list(APPEND missing "MinGW-w64's runtime for i686-w64-mingw32-g++ (${windows_FAILED})")
    endif()
endif()
if(python AND NOT renderer)
    list(JOIN renderers ", " renderers)
    list(APPEND missing "a man page renderer (${renderers})")
endif()
if(dpkg_query)
    execute_process(COMMAND ${dpkg_query} -W "-f=\${db:Status-Status} \${Version}" glibc-source
        OUTPUT_VARIABLE glibc_source ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT glibc_source MATCHES "^installed ")
        list(APPEND missing "glibc-source (the C library's source, shipped beside the Linux package)")
    endif()
    string(REGEX REPLACE "^installed " "" glibc_source "${glibc_source}")
endif()
if(missing)
    refuse("The release needs, and this machine lacks:" "${missing}" "install what is missing (above).")
endif()

# The source beside the Linux package must be that of the C library linked.
set(libc ${native_LINKED})
list(FILTER libc INCLUDE REGEX "/libc\\.a$")
if(NOT libc)
    execute_process(COMMAND ${cxx} -print-file-name=libc.a OUTPUT_VARIABLE libc
        OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
list(GET libc 0 libc)
file(REAL_PATH ${libc} libc)
bitwise_packages(libc_package ${dpkg_query} ${libc})
if(NOT libc_package MATCHES "^[^ ;]+ [^ ;]+$")
    message(FATAL_ERROR "The C library that ${cxx} links, ${libc}, is in no one package that"
        " dpkg-query knows (${libc_package}), so the release cannot name its source.")
endif()
string(REGEX REPLACE "^[^ ]+ " "" libc_version "${libc_package}")
if(NOT libc_version STREQUAL glibc_source)
    message(FATAL_ERROR "The C library linked, ${libc} of ${libc_package}, and its source,"
        " glibc-source ${glibc_source}, are not of one version: install the two of one version.")
endif()

# The date of every file: the commit's, whatever the caller's
# SOURCE_DATE_EPOCH says.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    message(STATUS "release: SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH} is not used; the commit dates the release")
    unset(ENV{SOURCE_DATE_EPOCH})
endif()
file(REMOVE_RECURSE ${out} ${work})
# A first make writes into <work>/release, which becomes the release folder
# once everything has passed; a second make writes its folder as it goes,
# so that what a failing one made is there to compare.
if(SECOND_MAKE)
    set(staging ${out})
else()
    set(staging ${work}/release)
endif()
file(MAKE_DIRECTORY ${staging} ${work}/stage)
bitwise_commit_time(epoch ${source} ${work})
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
string(TIMESTAMP date "%Y-%m-%d %H:%M:%S UTC" UTC)
message(STATUS "release: ${name}, dated ${date} by ${epoch_BY}")
set(ENV{BITWISE_STRICT} ON)

# The source tarball. git archive runs in a repository of our own that
# borrows the checkout's objects and nothing else: no configuration, no
# attributes of the checkout's (info/attributes) can change the files, only
# the commit's own .gitattributes.
set(stage ${work}/stage)
if(EXISTS ${source}/.git)
    bitwise_git(${source} ${work} OUTPUT_VARIABLE changes status --porcelain --untracked-files=no)
    if(changes)
        message(WARNING "Changes that are not committed are not in the release:\n${changes}")
    endif()
    bitwise_git(${source} ${work} OUTPUT_VARIABLE commit rev-parse --verify HEAD^{commit})
    bitwise_git(${source} ${work} OUTPUT_VARIABLE objects
        rev-parse --path-format=absolute --git-path objects)
    set(shadow ${work}/commit.git)
    bitwise_git(${work} ${work} init --quiet --bare ${shadow})
    file(WRITE ${shadow}/objects/info/alternates "${objects}\n")
    bitwise_git(${shadow} ${work} OUTPUT_FILE ${work}/archive.tar
        archive --format=tar --prefix=${name}/ ${commit})
    file(REMOVE_RECURSE ${shadow})
    execute_process(COMMAND ${tar} -x -p -f ${work}/archive.tar -C ${stage}
        COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE ${work}/archive.tar)
else()
    set(commit ${BITWISE_ARCHIVED_COMMIT})
    file(GLOB files LIST_DIRECTORIES true RELATIVE ${source} ${source}/* ${source}/.*)
    list(REMOVE_ITEM files build)
    file(MAKE_DIRECTORY ${stage}/${name})
    execute_process(COMMAND ${tar} -c -f - -C ${source} ${files}
        COMMAND ${tar} -x -p -f - -C ${stage}/${name}
        COMMAND_ERROR_IS_FATAL ANY)
endif()
bitwise_tar_gz(${tar} ${stage} ${name} ${epoch} ${staging}/${name}.tar.gz)
file(REMOVE_RECURSE ${stage})
message(STATUS "release: ${name}.tar.gz")

# The C library's source, beside the Linux package: what glibc-source holds
# below the folder of its upstream tarball (that tarball and debian/),
# packed as it is, since the tarball is compressed already.
execute_process(COMMAND ${dpkg_query} -L glibc-source OUTPUT_VARIABLE listed COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" listed "${listed}")
set(upstream ${listed})
list(FILTER upstream INCLUDE REGEX "/glibc-[0-9][^/]*\\.tar\\.[a-z0-9]+$")
if(NOT upstream MATCHES "^[^;]+$")
    message(FATAL_ERROR "glibc-source ${glibc_source} holds not one upstream tarball but: ${upstream}")
endif()
get_filename_component(glibc_root ${upstream} DIRECTORY)
set(glibc_entries "")
foreach(path IN LISTS listed)
    string(FIND "${path}" "${glibc_root}/" at)
    if(at EQUAL 0)
        string(LENGTH "${glibc_root}/" length)
        string(SUBSTRING "${path}" ${length} -1 path)
        list(APPEND glibc_entries ${path})
    endif()
endforeach()
if(NOT "debian" IN_LIST glibc_entries)
    message(FATAL_ERROR "glibc-source ${glibc_source} has no debian/ folder beside ${upstream}")
endif()
cmake_host_system_information(RESULT architecture QUERY OS_PLATFORM)
string(TOLOWER "${name}-linux-${architecture}" linux_name)
set(glibc_top ${linux_name}-glibc-source)
list(JOIN glibc_entries "\n" list)
file(WRITE ${work}/glibc-source.list "${list}\n")
file(MAKE_DIRECTORY ${work}/glibc/${glibc_top})
execute_process(COMMAND ${tar} -c -f - --no-recursion -C ${glibc_root} -T ${work}/glibc-source.list
    COMMAND ${tar} -x -p -f - -C ${work}/glibc/${glibc_top}
    COMMAND_ERROR_IS_FATAL ANY)
bitwise_tar(${tar} ${work}/glibc ${glibc_top} ${epoch} ${staging}/${glibc_top}.tar)
file(REMOVE_RECURSE ${work}/glibc)
message(STATUS "release: ${glibc_top}.tar, from glibc-source ${glibc_source}")


# The two sources that the Linux package's notices name, with their sums.
set(release_sources "")
foreach(file IN ITEMS ${glibc_top}.tar ${name}.tar.gz)
    file(SHA256 ${staging}/${file} hash)
    list(APPEND release_sources "${hash}  ${file}")
endforeach()
# Each workflow's configure starts from a cache of the release's: the
# sources' sums for the Linux package, and, for both, what the trial links
# above found, which configure would otherwise find out again.
set(probed "set(BITWISE_CAN_LINK_STATIC 1 CACHE INTERNAL \"the release's trial link\")\n")
file(WRITE ${work}/windows-settings.cmake "${probed}")
file(WRITE ${work}/linux-settings.cmake
    "${probed}set(BITWISE_RELEASE_SOURCES \"${release_sources}\" CACHE STRING \"\")\n")

# The binary packages, built and tested from the source tarball alone.
file(ARCHIVE_EXTRACT INPUT ${staging}/${name}.tar.gz DESTINATION ${work})
set(tree ${work}/${name})
file(STRINGS ${tree}/cmake/modules/commit-time.cmake archived REGEX "COMMIT(_TIME)? \"[0-9a-f]+\"")
if(NOT archived MATCHES "\"${epoch}\"" OR NOT archived MATCHES "\"${commit}\"")
    message(FATAL_ERROR "${name}.tar.gz does not carry the commit and its time in"
        " cmake/modules/commit-time.cmake (export-subst in .gitattributes)")
endif()
set(packages ${glibc_top}.tar)
foreach(preset IN ITEMS windows linux)
    # The release's cache goes in first, which the workflow's configure keeps.
    # A second make runs the workflow's steps but its tests: configured
    # without them, built and packed.
    if(SECOND_MAKE)
        message(STATUS "release: the ${preset} workflow, but its tests, in ${tree}")
        set(runs configure build package)
    else()
        message(STATUS "release: the ${preset} workflow, in ${tree}")
        set(runs configure workflow)
    endif()
    set(log ${work}/${preset}.log)
    foreach(run IN LISTS runs)
        if(run STREQUAL "configure")
            set(command ${CMAKE_COMMAND} --preset ${preset} -C ${work}/${preset}-settings.cmake)
            if(SECOND_MAKE)
                list(APPEND command -DBUILD_TESTING=OFF)
            endif()
        elseif(run STREQUAL "build")
            set(command ${CMAKE_COMMAND} --build --preset ${preset})
        elseif(run STREQUAL "package")
            set(command ${CMAKE_CPACK_COMMAND} --preset ${preset})
        else()
            set(command ${CMAKE_COMMAND} --workflow --preset ${preset})
        endif()
        execute_process(COMMAND ${command} WORKING_DIRECTORY ${tree}
            OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE result)
        file(APPEND ${log} "${said}")
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${said}\nThe ${preset} ${run} failed in ${tree} (log above, and in"
                " ${log}).")
        endif()
    endforeach()
    file(GLOB package ${tree}/build/${preset}/${name}-*.zip ${tree}/build/${preset}/${name}-*.tar.gz)
    list(LENGTH package count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "The ${preset} workflow made ${count} packages, not one: ${package}")
    endif()
    file(COPY ${package} DESTINATION ${staging})
    get_filename_component(package ${package} NAME)
    list(APPEND packages ${package})
    set(${preset}_package ${package})
    message(STATUS "release: ${package}")
endforeach()

if(NOT linux_package STREQUAL "${linux_name}.tar.gz")
    message(FATAL_ERROR "The linux workflow made ${linux_package}, not ${linux_name}.tar.gz, whose"
        " glibc source the release made")
endif()
file(STRINGS ${tree}/build/linux/CMakeCache.txt linked REGEX "^CMAKE_CXX_COMPILER:[A-Z]+=")
string(REGEX REPLACE "^[^=]*=" "" linked "${linked}")
file(REAL_PATH ${linked} linked)
file(REAL_PATH ${cxx} checked)
if(NOT linked STREQUAL checked)
    message(FATAL_ERROR "The linux workflow linked with ${linked}, not with ${checked}, whose C"
        " library the release checked.")
endif()
# BUILDINFO: for each thing that makes the bytes, the package that holds it
# and its version, or, for a program in no package, its own --version.
set(tools "")
# Adds "<what>: <package> <version>" to tools for each package holding one
# of <files>; a program in no package is given by its --version's first
# line, any other file by its path.
function(bitwise_record what kind)
    bitwise_packages(held ${dpkg_query} ${ARGN})
    foreach(package IN LISTS held)
        string(APPEND tools " ${what}: ${package}\n")
    endforeach()
    foreach(file IN LISTS held_NONE)
        if(kind STREQUAL "PROGRAMS")
            execute_process(COMMAND ${file} --version OUTPUT_VARIABLE version ERROR_QUIET
                TIMEOUT 30)
            string(REGEX MATCH "[^\n]+" version "${version}")
            if(NOT version)
                set(version "${file}, which names no version")
            endif()
            string(APPEND tools " ${what}: ${version}\n")
        else()
            string(APPEND tools " ${what}: ${file}, in no package\n")
        endif()
    endforeach()
    set(tools "${tools}" PARENT_SCOPE)
endfunction()
# The programs that <compiler> runs: the compiler proper, the assembler and
# the linker.
function(bitwise_compiler_programs variable compiler)
    set(programs ${compiler})
    foreach(program IN ITEMS cc1plus as ld)
        execute_process(COMMAND ${compiler} -print-prog-name=${program} OUTPUT_VARIABLE named
            OUTPUT_STRIP_TRAILING_WHITESPACE)
        unset(path)
        if(IS_ABSOLUTE "${named}")
            set(path ${named})
        elseif(named) # from PATH, as the compiler runs it
            find_program(path ${named} NO_CACHE)
        endif()
        if(path)
            list(APPEND programs ${path})
        endif()
    endforeach()
    set(${variable} ${programs} PARENT_SCOPE)
endfunction()
# What each build read and linked, as it says itself: the headers in the
# compiler's dependency file, and the archives and objects in the link's
# record, but for the program's own files.
foreach(preset IN ITEMS linux windows)
    set(build ${tree}/build/${preset})
    # One dependency file for each source the compiler read.
    set(headers "")
    foreach(program_source IN LISTS BITWISE_SOURCES)
        file(GLOB depfile ${build}/CMakeFiles/${BITWISE_PROGRAM}.dir/${program_source}.*.d)
        if(NOT depfile)
            message(FATAL_ERROR "The ${preset} build has no dependency file for ${program_source}"
                " in ${build}/CMakeFiles/${BITWISE_PROGRAM}.dir/, so BUILDINFO could not name its headers.")
        endif()
        file(READ ${depfile} depends)
        # make's syntax: the target, a colon, and the files, with "\ " for a
        # space in a path, "\#" for a # and "$$" for a $, and "\" at the end
        # of each line but the last.
        string(REGEX REPLACE "\\\\\r?\n" " " depends "${depends}")
        string(REPLACE "\\ " "<space>" depends "${depends}")
        string(REPLACE "\\#" "#" depends "${depends}")
        string(REPLACE "$$" "$" depends "${depends}")
        string(REGEX REPLACE "^[^:]*: " "" depends "${depends}")
        string(REGEX MATCHALL "[^ \t\r\n]+" read "${depends}")
        list(TRANSFORM read REPLACE "<space>" " ")
        list(APPEND headers ${read})
    endforeach()
    bitwise_link_record(taken ${build}/${BITWISE_PROGRAM}.trace)
    list(TRANSFORM taken REPLACE "\\([^()]+\\)$" "")
    list(FILTER taken EXCLUDE REGEX "\\.ltrans[0-9]*\\.ltrans\\.o$|\\.debug\\.temp\\.o$")
    foreach(kind IN ITEMS headers taken)
        set(others "")
        foreach(file IN LISTS ${kind})
            string(FIND "${file}" "${tree}/" at)
            if(NOT at EQUAL 0)
                list(APPEND others "${file}")
            endif()
        endforeach()
        list(REMOVE_DUPLICATES others)
        set(${preset}_${kind} "${others}")
    endforeach()
endforeach()
find_program(strip strip NO_CACHE)
find_program(mingw_strip i686-w64-mingw32-strip NO_CACHE)
bitwise_compiler_programs(native_programs ${cxx})
bitwise_compiler_programs(windows_programs ${found_i686-w64-mingw32-g++})
bitwise_record(linux-compiler PROGRAMS ${native_programs} ${strip})
bitwise_record(linux-headers FILES ${linux_headers})
bitwise_record(linux-linked FILES ${linux_taken})
bitwise_record(windows-compiler PROGRAMS ${windows_programs} ${found_i686-w64-mingw32-windres}
    ${mingw_strip})
bitwise_record(windows-headers FILES ${windows_headers})
bitwise_record(windows-linked FILES ${windows_taken})
bitwise_record(glibc-source FILES ${upstream})
bitwise_record(cmake PROGRAMS ${CMAKE_COMMAND})
bitwise_record(tar PROGRAMS ${tar})
bitwise_record(gzip PROGRAMS ${BITWISE_GZIP})
bitwise_record(zip PROGRAMS ${found_zip})
string(REGEX REPLACE "-[0-9.]+$" "" source_name ${name})
string(REGEX REPLACE "^.*-" "" version ${name})
# The files it describes, which SHA256SUMS lists too, and the environment
# that the builds ran in, as far as it could change a file: the locale, the
# time zone and what the release set.
set(files ${name}.tar.gz ${packages})
list(SORT files)
set(checksums "")
set(sums "")
foreach(file IN LISTS files)
    file(SHA256 ${staging}/${file} hash)
    file(SIZE ${staging}/${file} size)
    string(APPEND checksums " ${hash} ${size} ${file}\n")
    string(APPEND sums "${hash}  ${file}\n")
endforeach()
set(environment "")
foreach(variable IN ITEMS LANG LANGUAGE LC_ALL LC_COLLATE LC_CTYPE LC_MESSAGES LC_NUMERIC LC_TIME
        TZ BITWISE_STRICT SOURCE_DATE_EPOCH)
    if(DEFINED ENV{${variable}})
        string(APPEND environment " ${variable}=\"$ENV{${variable}}\"\n")
    endif()
endforeach()
file(WRITE ${staging}/BUILDINFO "Format: 1.0
Source: ${source_name}
Version: ${version}
Commit: ${commit}
Source-Date-Epoch: ${epoch}
Build-Architecture: ${architecture}
Checksums-Sha256:
${checksums}Build-Tools:
${tools}Environment:
${environment}")
message(STATUS "release: BUILDINFO")

# SHA256SUMS: what a user downloads, for sha256sum -c; not BUILDINFO, which
# says how this machine made them, and differs where another machine makes
# the same files.
file(WRITE ${staging}/SHA256SUMS "${sums}")
if(SECOND_MAKE)
    message(STATUS "release: in ${out}, a second make's, to compare with a first make's: not for"
        " publishing\n${sums}")
else()
    get_filename_component(parent ${out} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(RENAME ${staging} ${out})
    message(STATUS "release: in ${out}\n${sums}")
endif()
