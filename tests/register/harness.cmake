# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The tests of the harness itself: that cases.py refuses what it cannot
# do, that a program that hangs fails its case and is gone after, and that
# configure's skips and refusals are what it says. They run cases.py,
# which is this machine's, in any build; and
# configures of the project with this machine's compiler, in the native
# build alone (a cross build's compiler makes no program that runs here).
set(harness ${CMAKE_CURRENT_BINARY_DIR}/harness)
find_tool(SLEEP sleep)
bitwise_check(harness-unknown-case STATUS 2 LINES "cases.py: no such case: no-such-case"
    TMPDIR ${harness}/unknown-case LABELS harness
    COMMAND ${BITWISE_RUN_CASE} posix no-such-case ${BITWISE_EXPECTED} $<TARGET_FILE:${BITWISE_PROGRAM}>)
bitwise_check(harness-unknown-target STATUS 2
    LINES "cases.py: no such target: vms (posix or windows)"
    TMPDIR ${harness}/unknown-target LABELS harness
    COMMAND ${BITWISE_RUN_CASE} vms stdout-file ${BITWISE_EXPECTED} $<TARGET_FILE:${BITWISE_PROGRAM}>)

# A case whose program writes other lines than it should shows where they
# first differ, as diff -u does, each line written out as cases.py shows
# it: here the lines wanted are tests/expected.txt's with line 3 changed,
# beside the title, in a folder of the test's own. The program must run here: in a
# native build.
block()
if(NOT CMAKE_CROSSCOMPILING)
    execute_process(COMMAND ${BITWISE_CHECK_PYTHON} -S ${CMAKE_CURRENT_SOURCE_DIR}/python/expectation.py
            --source ${PROJECT_SOURCE_DIR} --version ${PROJECT_VERSION} LINE_3
        OUTPUT_VARIABLE line_3 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(dir ${harness}/differs)
    file(READ ${CMAKE_CURRENT_SOURCE_DIR}/expected.txt lines)
    string(REPLACE "${line_3}\n" "${line_3}0\n" other "${lines}")
    file(WRITE ${dir}/expected.txt "${other}")
    file(COPY_FILE ${CMAKE_CURRENT_SOURCE_DIR}/title.txt ${dir}/title.txt)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/expected.txt ${CMAKE_CURRENT_SOURCE_DIR}/title.txt)
    bitwise_check(harness-case-differs STATUS 1 TMPDIR ${dir}/tmp LABELS harness
        LINES "FAIL: standard output differs from what is wanted (made from ${dir}/expected.txt); where they first differ, wanted -, got +:"
            "-${line_3}0$" "+${line_3}$"
        COMMAND ${BITWISE_RUN_CASE} posix stdout-file ${dir}/expected.txt $<TARGET_FILE:${BITWISE_PROGRAM}>)
endif()
endblock()

# A program that hangs, in the table's own cases (the POSIX target's, in
# any build): its case fails, with the line that says so, within a bound,
# and leaves nothing running and nothing in TMPDIR. The stand-in starts a
# program of its own, which holds a FIFO of its case's open while it
# sleeps: it is gone only if its whole process group was killed, or hung up.
# And so for session.py, which the checks that start a program with a
# limit of their own start it with.
set(hang_cases stdout-file session)
set(hang_terminal_cases terminal no-terminal terminal-background)
list(TRANSFORM hang_terminal_cases PREPEND harness-hang- OUTPUT_VARIABLE names)
if(TMUX)
    list(APPEND hang_cases ${hang_terminal_cases})
else()
    add_missing_tool_test("no tmux on PATH" "the harness's hangs in a terminal" LABELS harness
        TESTS ${names})
endif()
if(NOT SLEEP)
    list(TRANSFORM hang_cases PREPEND harness-hang- OUTPUT_VARIABLE names)
    add_missing_tool_test("no sleep" "the harness's hangs" LABELS harness
        TESTS ${names})
    set(hang_cases "")
endif()
foreach(case IN LISTS hang_cases)
    set(dir ${harness}/hang-${case})
    file(MAKE_DIRECTORY ${dir})
    file(CONFIGURE OUTPUT ${dir}/hangs
        CONTENT "#!/bin/sh\n'${SLEEP}' 1000 9<>'${dir}/held' &\nwait\n")
    file(CHMOD ${dir}/hangs PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
        GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(status 1)
    set(command ${BITWISE_RUN_CASE} --limit=2 posix ${case} ${BITWISE_EXPECTED} ${dir}/hangs)
    if(case STREQUAL "stdout-file")
        set(line "FAIL: the program did not end by itself: ${dir}/hangs still running after 2 seconds: killed")
    elseif(case STREQUAL "session")
        set(status 124)
        set(line "${dir}/hangs still running after 2 seconds: killed")
        set(command ${BITWISE_CHECK_PYTHON} -S ${CMAKE_CURRENT_SOURCE_DIR}/python/session.py --limit 2
            ${dir}/hangs)
    else()
        set(line "FAIL: the program in the terminal did not end within 2 seconds; the pane shows:")
    endif()
    bitwise_check(harness-hang-${case} STATUS ${status} LINES "${line}" WITHIN 20 TMPDIR ${dir}/tmp
        HELD ${dir}/held LABELS harness COMMAND ${command})
endforeach()

if(NOT CMAKE_CROSSCOMPILING)
    # Configures of the project, afresh in folders of their own, with this
    # build's compiler and generator, and only what each needs.
    set(configure ${CMAKE_COMMAND} --fresh -G ${CMAKE_GENERATOR} -S ${PROJECT_SOURCE_DIR}
        -DCMAKE_BUILD_TYPE=Release -DBITWISE_STATIC=OFF)

    # The README's install: the default preset without the tests, which
    # must configure with nothing on standard error (no variable that the
    # preset gives is left unused).
    bitwise_check(harness-configure-untested STATUS 0 EMPTY_STDERR LABELS harness
        COMMAND ${CMAKE_COMMAND} --fresh -S ${PROJECT_SOURCE_DIR} --preset default
            -B ${harness}/configure-untested -G ${CMAKE_GENERATOR}
            -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} -DBUILD_TESTING=OFF)

    # A missing tool, decided in configure: the cases in a terminal skip,
    # and under BITWISE_STRICT fail.
    set(terminal_cases ${BITWISE_TERMINAL_CASES})
    list(LENGTH terminal_cases count)
    list(JOIN terminal_cases "|" terminal_regex)
    set(terminal_regex "^(${terminal_regex})$")
    foreach(strict IN ITEMS OFF ON)
        if(strict)
            set(name no-tmux-strict)
            set(line "will fail (BITWISE_STRICT)")
            set(ctest_status 8) # ctest's status when a test fails
            set(verdict Failed)
            set(said "FAIL: no tmux on PATH \\(strict: a missing tool fails the case\\)")
            set(ctest_lines "0% tests passed, ${count} tests failed out of ${count}")
        else()
            set(name no-tmux)
            set(line "will skip")
            set(ctest_status 0)
            set(verdict Skipped)
            set(said "SKIP: no tmux on PATH")
            set(ctest_lines "100% tests passed, 0 tests failed out of ${count}")
        endif()
        # ctest -V puts the test's number before each line of its output.
        set(ctest_matches " [0-9]+: ${said} ")
        foreach(case IN LISTS terminal_cases)
            list(APPEND ctest_matches "Test #[0-9]+: ${case} \\.+\\*\\*\\*${verdict}")
        endforeach()
        bitwise_check(harness-${name}-configure STATUS 0
            LINES "-- bitwise tests: no tmux on PATH, so the cases in a terminal ${line}"
            LABELS harness
            COMMAND ${configure} -B ${harness}/${name} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
                -DBITWISE_STRICT=${strict} -DTMUX=)
        bitwise_check(harness-${name}-ctest STATUS ${ctest_status} LINES ${ctest_lines}
            MATCHES ${ctest_matches} LABELS harness
            COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${harness}/${name} -V --no-tests=error
                -R ${terminal_regex})
        set_tests_properties(harness-${name}-configure PROPERTIES FIXTURES_SETUP ${name})
        set_tests_properties(harness-${name}-ctest PROPERTIES FIXTURES_REQUIRED ${name})
    endforeach()

    # The one Python: one that imports fewer of the modules, here a shell
    # named as Python3_EXECUTABLE, which imports none, gives way to Debian's
    # own, which imports more.
    execute_process(COMMAND /usr/bin/python3 -c "import elftools" RESULT_VARIABLE result
        OUTPUT_QUIET ERROR_QUIET)
    bitwise_condition(fallback-python result EQUAL 0)
    if(has_fallback-python)
        bitwise_check(harness-python-fallback STATUS 0
            MATCHES "-- bitwise: Python for the notices and the checks: /usr/bin/python3, which imports ([a-z.]+, )*elftools"
            LABELS harness
            COMMAND ${configure} -B ${harness}/python-fallback -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
                -DBITWISE_STRICT=OFF -DPython3_EXECUTABLE=${SH})
    else()
        message(STATUS "bitwise tests: /usr/bin/python3 cannot import elftools (python3-pyelftools),"
            " so harness-python-fallback has nothing to fall back to, and is not registered")
    endif()

    # The order in which tests/CMakeLists.txt registers the concerns is no
    # one's business: reversed, it registers the same tests, with every
    # concern's own tests on (but lint's, whose tools are optional here).
    # Two configures: about 10 s, but in the release's own workflows, made
    # twice at once on two cores, past the default bound of 120 s.
    bitwise_check(harness-register-order STATUS 0 WITHIN 300 LABELS harness
        MATCHES "-- the same [0-9]+ tests, registered in the order listed and in the reverse"
        COMMAND ${BITWISE_CHECK_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/python/register_order.py
            --source ${PROJECT_SOURCE_DIR} --work ${harness}/register-order
            --cmake ${CMAKE_COMMAND} --ctest ${CMAKE_CTEST_COMMAND} --
            -G ${CMAKE_GENERATOR} -DCMAKE_BUILD_TYPE=Release -DBITWISE_STATIC=OFF
            -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} -DBITWISE_STRICT=OFF
            -DSH=${SH} -DBITWISE_MUTATIONS=ON -DBITWISE_RELEASE_CHECKS=ON)

    # Configure's refusals: a cross build with nothing to run its tests on,
    # and a static link that the toolchain cannot make.
    bitwise_check(harness-no-emulator STATUS 1
        MATCHES "This cross build for Linux on elsewhere cannot run the tests: no emulator"
        LABELS harness
        COMMAND ${configure} -B ${harness}/no-emulator -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
            -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=elsewhere -DBITWISE_STRICT=OFF)
    # The stand-in passes on to this build's compiler, or, where this build
    # is the stand-in's own (toolchain-fallback), to the one it passes on to.
    set(stand_in ${CMAKE_CURRENT_SOURCE_DIR}/g++-without-static-or-gnu-ld)
    set(real_cxx ${CMAKE_CXX_COMPILER})
    if(CMAKE_CXX_COMPILER STREQUAL stand_in AND DEFINED ENV{REAL_CXX})
        set(real_cxx $ENV{REAL_CXX})
    endif()
    bitwise_check(harness-static-refused STATUS 1
        MATCHES "A static link was asked for \\(BITWISE_STATIC=ON" LABELS harness
        COMMAND ${CMAKE_COMMAND} -E env REAL_CXX=${real_cxx} ${configure}
            -B ${harness}/static-refused -DCMAKE_CXX_COMPILER=${stand_in}
            -DBITWISE_STATIC=ON -DBITWISE_STRICT=OFF -DBUILD_TESTING=OFF)
endif()

# The runner's own refusals: a check of a check, which must fail with the
# line that names the fault. The runner indents each of its lines by two.
set(check ${BITWISE_CHECK})
bitwise_check(harness-check-status STATUS 1 LABELS harness
    LINES "  it ended with \"1\", not with exit status 0"
    COMMAND ${check} --status=0 -- ${SH} -c "exit 1")
# A line is a whole one, whatever carriage return ends it: "c" is not one
# of "abc", and "a b" is one of "a b\r\n", so c is the only fault.
bitwise_check(harness-check-lines STATUS 1 LABELS harness
    MATCHES "The command above its output has no line: c ?$"
    COMMAND ${check} --status=0 "--line=a b" --line=c -- ${SH} -c "printf 'a b\\r\\nabc\\n'")
# Standard output and standard error apart: "out" is no line of standard
# error, "err" none of standard output, and anything on standard error
# fails EMPTY_STDERR; so those three are the only faults.
bitwise_check(harness-check-streams STATUS 1 LABELS harness
    MATCHES "The command above its standard output has no line: err its standard error has no line: out it wrote on standard error, where nothing should come ?$"
    COMMAND ${check} --status=0 --stdout=out --stdout=err --stderr=out --stderr=err --empty-stderr
        -- ${SH} -c "echo out; echo err >&2")
# A check whose program is not there has tested nothing: its set-up broke,
# which it says as such, not as a failure of the command.
bitwise_check(harness-check-set-up STATUS 1 LABELS harness
    MATCHES "ERROR: the check's set-up broke, so it tested nothing: its program .*/no-such-program is not there"
    COMMAND ${check} --status=0 -- ${harness}/no-such-program)
bitwise_check(harness-check-tmpdir STATUS 1 LABELS harness
    LINES "  it left in TMPDIR:" "    ${harness}/check-tmpdir/tmp/left"
    COMMAND ${check} --status=0 --tmpdir=${harness}/check-tmpdir/tmp -- ${SH} -c ": >\"$TMPDIR/left\"")
# The shell's output goes away before it starts the sleep: yash's subshell
# for it would otherwise hold the runner's pipe open. The runner finds
# what its command left running in /proc.
bitwise_condition(proc SLEEP AND EXISTS /proc/self/environ)
if(has_proc)
    bitwise_check(harness-check-running STATUS 1 LABELS harness
        LINES "  it left running, which is now killed:"
        MATCHES "which is now killed: [0-9]+ ${SLEEP} 30 "
        COMMAND ${check} --status=0 -- ${SH} -c "exec >/dev/null 2>&1; '${SLEEP}' 30 &")
    # Past its bound, the command's whole process group is killed: the
    # shell and the sleep it waits for, which holds the runner's pipe open
    # and would be found left running; so the bound is the only fault.
    bitwise_check(harness-check-within STATUS 1 LABELS harness
        MATCHES "The command above it ended with \"Process terminated due to timeout\", not with exit status 0 ?$"
        COMMAND ${check} --status=0 --within=1 -- ${SH} -c "'${SLEEP}' 30 & wait")
endif()

# The runner keeps its command from the terminal of whoever runs it: in a
# tmux pane of this test's own, titled "before", the runner runs a stand-in
# that names the window as bitwise does (ESC ] 0 ; title BEL to /dev/tty,
# where TERM is set and not dumb), and the pane must keep its title.
if(TMUX)
    set(dir ${harness}/check-terminal)
    file(MAKE_DIRECTORY ${dir})
    list(JOIN check "' '" runner)
    file(CONFIGURE OUTPUT ${dir}/pane.sh @ONLY CONTENT [[
printf '\033]2;before\033\\'
'@runner@' --status=0 -- '@SH@' -c '
    case ${TERM-} in
        "" | dumb) ;;
        *) { printf "\033]0;touched\007" >/dev/tty; } 2>/dev/null ;;
    esac
    exit 0' >out 2>&1
echo "runner: $?" >>out
exec '@TMUX@' -S tmux wait-for -S finished
]])
    bitwise_check(harness-check-terminal STATUS 0 LINES "pane title: before" "runner: 0"
        WITHIN 60 LABELS harness
        COMMAND ${SH} -c [[
            cd "$1" && printf 'set -g remain-on-exit on\n' >tmux.conf || exit 1
            "$0" -S tmux -f tmux.conf new-session -d -x 80 -y 10 "$2" "$1/pane.sh" || exit 1
            "$0" -S tmux wait-for finished
            "$0" -S tmux display-message -p 'pane title: #{pane_title}'
            status=$?
            cat out
            "$0" -S tmux kill-server
            exit "$status"]] ${TMUX} ${dir} ${SH})
else()
    add_missing_tool_test("no tmux on PATH" "the runner's test in a terminal" LABELS harness
        TESTS harness-check-terminal)
endif()

# Each #!/bin/sh script of ours, in its smallest use, under each sh that
# its users may have (python/shells.py): a test for each shell, found on
# PATH, or else its skip.
execute_process(COMMAND ${BITWISE_CHECK_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/python/shells.py --list
    OUTPUT_VARIABLE shells OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" shells "${shells}")
foreach(shell IN LISTS shells)
    string(REPLACE " " ";" shell "${shell}")
    list(GET shell 0 name)
    list(GET shell 1 program)
    find_tool(SHELL_${program} ${program})
    if(SHELL_${program})
        bitwise_check(shell-${name} STATUS 0 EMPTY_STDERR LABELS shell
            COMMAND ${BITWISE_CHECK_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/python/shells.py
                --source ${PROJECT_SOURCE_DIR} --shell ${name} --program ${SHELL_${program}})
    else()
        add_missing_tool_test("no ${program} on PATH" "the test shell-${name}" LABELS shell
            TESTS shell-${name})
    endif()
endforeach()
