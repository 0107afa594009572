# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

# The table of mutations: each row breaks the sources in one small way that
# a test must catch, and names that test and what it must say.
# scripts/mutate.cmake runs each row in a scratch copy of the sources, a
# tree of the table's, and fails unless the test fails so, and passes again
# once the break is undone; ctest -L mutations runs them all (the mutations
# preset: cmake --workflow --preset mutations). A new check gets its row
# here, once it has been seen to fail for the reason it names.
#
#   mutation_tree(<tree> PRESET <configure preset> [CONFIGURE <argument>...]
#                 [SETUP <test> [SOURCE_COPY <folder>]])
#   mutation(<row> TREE <tree> TEST <test> FAILS <regex>...
#            [EDIT <file> <text> <replacement>]... [SAVE <path>... RUN <command>...]
#            [COMMIT] [NEEDS <condition>...])
#
# (tests/scripts/mutate.cmake says what SETUP, SAVE, RUN and COMMIT do;
# read_row, below, reads a row for it and for tests/register/mutations.cmake.)
# A row NEEDS what a build must have to register its test, each condition
# as configure decides it (bitwise_condition() in tests/register.cmake):
# static, a static link; account, an account in tests/accounts/ of what the
# build is built for; notices, which the linker's record and a package
# database give; relink, the notices' relink against glibc; proc, where the
# runner finds what its command left running; fallback-python, Debian's
# Python 3 importing elftools; wine64, a 64-bit wine. Where its build lacks
# one, harness-mutation-rows passes the row over.
#
# A row names none of what the program shows: where its edits or its FAILS
# need the window's title, a line the program writes, the version or what
# follows from them, they say @<name>@, which read_row replaces by the fact
# from the one place it is written (cmake/modules/facts.cmake names them):
# as it is in an EDIT, as a regular expression that matches just it in
# FAILS. A tree's CONFIGURE may name the copy's folder as @SOURCE@.

# The arguments of the row being read, those of the function that calls
# this, as variables of its: row_<KEYWORD> for each keyword's values, and
# row_EDITS, the number of EDITs, with row_EDIT<n>_FILE, _TEXT and
# _REPLACEMENT. Read argument by argument, as ARGV<n>, so that a ; in a
# text stays in it. The caller has read the facts (bitwise_read_facts).
macro(read_row keywords)
    set(row_EDITS 0)
    set(keyword "")
    foreach(keyword IN LISTS keywords)
        unset(row_${keyword})
    endforeach()
    set(keyword "")
    set(edit_parts FILE TEXT REPLACEMENT)
    set(row_keywords "${keywords}")
    set(count_variable ARGC) # the function's, not this macro's
    math(EXPR last "${${count_variable}} - 1")
    foreach(at RANGE 1 ${last})
        set(argument "${ARGV${at}}")
        if(keyword STREQUAL "FAILS")
            bitwise_expand_facts(argument REGEX)
        else()
            bitwise_expand_facts(argument LITERAL)
        endif()
        if(argument IN_LIST row_keywords OR argument STREQUAL "EDIT")
            set(keyword "${argument}")
            set(part 0)
            if(keyword STREQUAL "EDIT")
                math(EXPR row_EDITS "${row_EDITS} + 1")
            else()
                set(row_${keyword} "")
            endif()
        elseif(keyword STREQUAL "EDIT")
            list(GET edit_parts ${part} name)
            set(row_EDIT${row_EDITS}_${name} "${argument}")
            math(EXPR part "${part} + 1")
        elseif(keyword)
            string(REPLACE ";" "\\;" argument "${argument}")
            list(APPEND row_${keyword} "${argument}")
        else()
            message(FATAL_ERROR "A row of mutations.cmake: ${argument} before any keyword")
        endif()
    endforeach()
endmacro()

# Its Python is Debian's own, as find_package(Python3) takes it, so that a
# row can break the fallback to it without breaking the tree's configure.
mutation_tree(default PRESET default CONFIGURE -DPython3_EXECUTABLE=/usr/bin/python3)
mutation_tree(windows PRESET windows)
# With debug information, which names the folders it was built in unless
# they are mapped: the source folder here, the build folder by link.cmake.
mutation_tree(debug PRESET default CONFIGURE "-DCMAKE_CXX_FLAGS=-g -ffile-prefix-map=@SOURCE@=.")
# With the lint checks, which only the sanitized build runs.
mutation_tree(lint PRESET sanitize)

# The program.
mutation(output-unchecked TREE default TEST stdout-full
    FAILS "FAIL: exit status 0 \\(0\\), wanted 1"
    EDIT main.cpp "if (!std::cout) {" "if (false) {")
mutation(title-in-background TREE default TEST terminal-background
    FAILS "FAIL: the program did not end by itself: it was stopped \\(SIGTTOU\\), and is killed"
    EDIT console_title.h "if (tcgetpgrp(tty) == getpgrp()) {" "if (tty >= 0) {")
mutation(title-on-dumb-terminal TREE default TEST terminal-dumb
    FAILS "FAIL: window title \"@TITLE@\", wanted \"before\""
    EDIT console_title.h [[ || std::strcmp(term, "dumb") == 0]] "")
mutation(title-to-stderr TREE default TEST terminal-stderr
    FAILS "FAIL: standard error differs"
    EDIT console_title.h "writev(tty, pieces.data()" "writev(STDERR_FILENO, pieces.data()")
mutation(term-unset-read TREE default TEST terminal-term-unset
    FAILS "FAIL: exit status [0-9]+ \\(SIGSEGV\\), wanted 0"
    EDIT console_title.h "term == nullptr || " "")
# A sequence sent without TERM that the pane does not show as a title: only
# the record of what the terminal was sent sees it.
mutation(term-unset-unseen-sequence TREE default TEST terminal-term-unset
    FAILS "FAIL: what the terminal was sent differs"
    EDIT console_title.h [[if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
        return 0;
    }
    std::array<char, 4> start{'\033', ']', '0', ';'};]]
        [[if (term != nullptr && std::strcmp(term, "dumb") == 0) {
        return 0;
    }
    std::array<char, 4> start{'\033', ']', '1', ';'};]])
# Breaks of the title's rules that only the matrix of them, in a terminal,
# shows: a title sent where TERM is empty, one sent only where standard
# input is the terminal, and the terminal left open as the program's
# standard output where that was closed, so that the lines go to the
# terminal and the program says it wrote them.
mutation(title-on-empty-term TREE default TEST matrix-ctty-TERM-empty-in-tty-out-tty-err-tty-fg
    FAILS "FAIL: window title \"@TITLE@\", wanted \"before\""
    EDIT console_title.h [[term == nullptr || *term == '\0' || ]] "term == nullptr || ")
mutation(title-needs-stdin-terminal TREE default TEST matrix-ctty-TERM-set-in-null-out-tty-err-tty-fg
    FAILS "FAIL: window title \"before\", wanted \"@TITLE@\""
    EDIT console_title.h "tcgetpgrp(tty)" "tcgetpgrp(STDIN_FILENO)")
mutation(terminal-kept-as-stdout TREE default TEST matrix-ctty-TERM-set-in-tty-out-closed-err-tty-fg
    FAILS "FAIL: exit status 0 \\(0\\), wanted 1"
    EDIT console_title.h "        close(tty);\n" "")
mutation(locale-taken TREE default TEST locales
    FAILS "FAIL: LANG and LC_ALL xx_XX\\.UTF-8: exit status [0-9]+ \\(SIGABRT\\), wanted 0"
    EDIT main.cpp [[    SetConsoleTitleA("@TITLE@");]] [[    std::cout.imbue(std::locale(""));
    SetConsoleTitleA("@TITLE@");]])
mutation(lines-in-one-write TREE default TEST one-write-per-line
    FAILS "FAIL: standard output a file: the trace of its writes to standard output differs"
        "FAIL: standard output a pipe: the trace of its writes to standard output differs"
    EDIT main.cpp "<< std::endl;" "<< '\\n';")
# The lines, wherever they go: XOR written as OR; and what only some
# places for them show: output made sure of on disk (fsync), which a pipe
# or a terminal cannot be; a closed standard output taken for one that
# wants nothing; a broken pipe ignored, to say why the write failed;
# arguments refused with a usage message; and a pause for Enter before
# the end, as console programs keep their window open.
mutation(xor-as-or TREE default TEST stdout-file
    FAILS "FAIL: standard output differs from what is wanted \\(made from .*/expected\\.txt\\); where they first differ, wanted -, got \\+:"
        " -@LINE_3@\\$ "
    EDIT main.cpp "c = static_cast<int>(a ^ b);" "c = static_cast<int>(a | b);")
mutation(output-synced TREE default TEST stdout-pipe
    FAILS "FAIL: exit status 1 \\(1\\), wanted 0" "FAIL: standard error differs"
    EDIT main.cpp "if (!std::cout) {" "if (!std::cout || fsync(STDOUT_FILENO) != 0) {")
mutation(closed-output-ignored TREE default TEST stdout-closed
    FAILS "FAIL: exit status 0 \\(0\\), wanted 1"
    EDIT main.cpp "if (!std::cout) {" "if (!std::cout && errno != EBADF) {")
mutation(broken-pipe-ignored TREE default TEST broken-pipe
    FAILS "FAIL: exit status 1 \\(1\\), wanted SIGPIPE"
    EDIT main.cpp "#include <cstdio>\n" "#include <csignal>\n#include <cstdio>\n"
    EDIT main.cpp [[    SetConsoleTitleA("@TITLE@");]] [[    (void)std::signal(SIGPIPE, SIG_IGN);
    SetConsoleTitleA("@TITLE@");]])
mutation(arguments-refused TREE default TEST arguments
    FAILS "FAIL: exit status 2 \\(2\\), wanted 0"
    EDIT main.cpp "int main()\n{\n"
        "int main(int argc, char *argv[])\n{\n    if (argc > 1) {\n        std::cerr << \"usage: \" << argv[0] << '\\n';\n        return 2;\n    }\n")
mutation(waits-for-enter TREE default TEST stdin-silent
    FAILS "FAIL: the program did not end by itself: [^ ]+ still running after [0-9]+ seconds: killed"
    EDIT main.cpp "        return 1;\n    }\n    return 0;\n}" "        return 1;\n    }\n    std::cin.get();\n    return 0;\n}")
# The title in a terminal: sent through a descriptor opened for reading;
# sent only where standard output is the terminal; and sent to standard
# output where that is a terminal, not to the controlling one, which a
# program in a session of its own has none of.
mutation(title-unwritable TREE default TEST terminal
    FAILS "FAIL: window title \"before\", wanted \"@TITLE@\""
    EDIT console_title.h "open(\"/dev/tty\", O_WRONLY | O_NOCTTY | O_CLOEXEC)" "open(\"/dev/tty\", O_RDONLY | O_NOCTTY | O_CLOEXEC)")
mutation(title-needs-terminal-output TREE default TEST terminal-redirected
    FAILS "FAIL: window title \"before\", wanted \"@TITLE@\""
    EDIT console_title.h "if (term == nullptr || *term" "if (!isatty(STDOUT_FILENO) || term == nullptr || *term")
mutation(title-to-output-terminal TREE default TEST no-terminal
    FAILS "FAIL: window title \"@TITLE@\", wanted \"before\""
    EDIT console_title.h [[const int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0) {
        if (tcgetpgrp(tty) == getpgrp()) {]] [[const int tty = dup(STDOUT_FILENO);
    if (tty >= 0) {
        if (isatty(tty) != 0) {]])

# The lines held back for speed: C++'s streams off C's, and '\n' for
# std::endl. ('\n' alone does not show under wine, whose msvcrt.dll writes
# out standard output's buffer at each putc of a line end; Windows' buffers
# it in full.)
mutation(wine-lines-held TREE windows TEST one-write-per-line
    FAILS "FAIL: standard output a file: the lines were written in writes of @EXE_BYTES@ bytes, not one for each: @EXE_LINE_BYTES@"
        "FAIL: standard output a pipe: the lines were written in writes of @EXE_BYTES@ bytes"
    EDIT main.cpp " << std::endl;" [[ << '\n';]]
    EDIT main.cpp [[    SetConsoleTitleA("@TITLE@");]] [[    std::ios_base::sync_with_stdio(false);
    SetConsoleTitleA("@TITLE@");]])

# The harness's tools: launch reading past its command line; cases.py
# taking an unknown target for POSIX's, and leaving its own tmux server,
# with the pane's hung program, running; its pane, hung up, dying before
# it kills its program's group; and launch so.
mutation(limit-read-past-end TREE default TEST harness-launch-limit-without-seconds
    FAILS "it ended with \"[^\"]+\", not with exit status 2"
    EDIT tests/launch/launch.cpp "            if (++first == args.size()) {\n                return usage();\n            }\n"
        "            ++first;\n")
mutation(unknown-target-as-posix TREE default TEST harness-unknown-target
    FAILS "it ended with \"0\", not with exit status 2"
    EDIT tests/cases.py [[    if options.target not in TARGETS:
        usage(f"no such target: {options.target} (posix or windows)")]]
        [[    if options.target not in TARGETS:
        options.target = "posix"]])
mutation(case-server-left TREE default TEST harness-hang-terminal
    FAILS "it left its program running: .*/held was still held open"
    EDIT tests/cases.py [[("kill-session", "-t", case.session) if options.server else ("kill-server",)]]
        [[("kill-session", "-t", case.session) if options.server else ("list-sessions",)]])
mutation(pane-hung-up-group-survives TREE default TEST harness-hang-no-terminal
    FAILS "it left its program running: .*/held was still held open"
    EDIT tests/pane.py "        if ended is None:\n            kill_program()\n        signal.signal(sig, signal.SIG_DFL)\n        os.kill(os.getpid(), sig)\n"
        "        signal.signal(sig, signal.SIG_DFL)\n        os.kill(os.getpid(), sig)\n        if ended is None:\n            kill_program()\n")
mutation(hung-up-group-survives TREE default TEST harness-hang-launch-hung-up
    FAILS "it left its program running: .*/held was still held open"
    EDIT tests/launch/launch.cpp "        kill_group(child);\n        if (sig != SIGCHLD && sig != SIGALRM) {\n            die_of(sig);\n        }\n"
        "        if (sig != SIGCHLD && sig != SIGALRM) {\n            die_of(sig);\n        }\n        kill_group(child);\n")
# Configure's skips and refusals: a missing tool's line left to --log-level
# VERBOSE, or without the strict build's word for what follows; a skipped
# case that ctest takes for failed, and a strict one that skips; a cross
# build's emulator asked for only for Windows; and BITWISE_STATIC=ON taken
# as AUTO.
mutation(missing-tool-unsaid TREE default TEST harness-no-tmux-configure
    FAILS "its output has no line: -- bitwise tests: no tmux on PATH, so the cases in a terminal will skip"
    EDIT tests/register.cmake [[message(STATUS "bitwise tests: ${reason}, so ${what} ${missing}")]]
        [[message(VERBOSE "bitwise tests: ${reason}, so ${what} ${missing}")]])
mutation(strict-unsaid TREE default TEST harness-no-tmux-strict-configure
    FAILS "its output has no line: -- bitwise tests: no tmux on PATH, so the cases in a terminal will fail \\(BITWISE_STRICT\\)"
    EDIT tests/register.cmake [[set(missing "will fail (BITWISE_STRICT)")]] [[set(missing "will fail")]])
mutation(skip-not-skipped TREE default TEST harness-no-tmux-ctest
    FAILS "it ended with \"8\", not with exit status 0"
    EDIT tests/register.cmake [[PROPERTIES SKIP_RETURN_CODE 77 LABELS "${skip_LABELS}")]] [[PROPERTIES LABELS "${skip_LABELS}")]])
mutation(strict-missing-skips TREE default TEST harness-no-tmux-strict-ctest
    FAILS "it ended with \"0\", not with exit status 8"
    EDIT tests/register.cmake [[(strict: a missing tool fails the case)'; exit 1")]] [[(strict: a missing tool fails the case)'; exit 77")]])
mutation(emulator-asked-of-windows TREE default TEST harness-no-emulator
    FAILS "its output does not match: This cross build for Linux on elsewhere cannot run the tests"
    EDIT tests/CMakeLists.txt "if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)"
        "if(WIN32 AND CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)")
mutation(static-request-as-auto TREE default TEST harness-static-refused
    FAILS "it ended with \"0\", not with exit status 1"
    EDIT cmake/modules/link.cmake "    if(BITWISE_STATIC)\n        set(link_request ON)" "    if(BITWISE_STATIC)\n        set(link_request AUTO)")

# The harness.
mutation(case-difference-unshown TREE default TEST harness-case-differs
    FAILS "its output has no line: -@LINE_3@0\\$"
    EDIT tests/python/differ.py "        shown.append(line if line.endswith(\"\\n\") else line + \"\\n\")\n" "")
# Rows gone stale: an edit whose text the sources no longer hold, and a row
# whose test is no longer registered where its tree is built.
mutation(row-edit-stale TREE default TEST harness-mutation-rows
    FAILS "FAIL: output-unchecked: main\\.cpp does not hold its edit's text, \"if \\(!std::cout\\) \\{\""
    EDIT main.cpp "if (!std::cout) {" "if (std::cout.fail()) {")
mutation(row-test-unregistered TREE default TEST harness-mutation-rows
    FAILS "FAIL: documents-drift: its test, documents, is not registered in .*, a build of the preset default"
    EDIT tests/register/package.cmake "bitwise_check(documents STATUS 0" "bitwise_check(documents-renamed STATUS 0")
# What the rows NEED of the build: a condition that the build no longer
# decides under the name the rows give; and, in a build that cannot link
# statically (harness-mutation-rows-shared), the rows' NEEDS left unread, and
# one thing the build has read as lacking.
mutation(row-condition-undecided TREE default TEST harness-mutation-rows
    FAILS "FAIL: running-unseen: it NEEDS proc, which [^ ]+ does not decide"
    EDIT tests/register/harness.cmake "bitwise_condition(proc" "bitwise_condition(procfs")
mutation(row-needs-unread TREE default TEST harness-mutation-rows-shared
    FAILS "FAIL: program-stack-executable: its test, program-account, is not registered in [^ ]+/mutation-rows-shared,"
    EDIT tests/scripts/mutate.cmake "        if(lacks)\n" "        set(lacks \"\")\n        if(lacks)\n")
mutation(row-condition-read-lacking TREE default TEST harness-mutation-rows-shared
    FAILS "it ended with \"0\", not with exit status 1"
        "passed over [0-9]+ rows, .* notices-unknown-archive \\(notices\\)"
    EDIT tests/scripts/mutate.cmake "                list(APPEND held \${CMAKE_MATCH_1})\n"
        "                list(APPEND held \${CMAKE_MATCH_1})\n                list(REMOVE_ITEM held notices)\n")
mutation(preset-variable-unused TREE default TEST harness-configure-untested
    FAILS "it wrote on standard error, where nothing should come"
    EDIT CMakeLists.txt [[set(BITWISE_PRESET "" CACHE STRING]] [[set(BITWISE_PRESET_UNUSED "" CACHE STRING]])
mutation(unknown-case-fails TREE default TEST harness-unknown-case
    FAILS "it ended with \"1\", not with exit status 2"
    EDIT tests/cases.py [[        usage(f"no such case: {options.case}")]]
        [[        print(f"cases.py: no such case: {options.case}", file=sys.stderr)
        return 1]])
mutation(hang-group-survives TREE default TEST harness-hang-launch
    FAILS "it left its program running: .*/held was still held open"
    EDIT tests/launch/launch.cpp "    kill(-child, SIGKILL); // whatever the program started too" "")
# A tool found in one concern's file and used in another's: the tests then
# depend on the order the concerns are registered in.
mutation(tool-found-elsewhere TREE default TEST harness-register-order
    FAILS "Registered otherwise when the concerns are registered in the reverse order \\([a-z ]+\\): one-write-per-line"
    EDIT tests/register.cmake "find_tool(STRACE strace)\n" ""
    EDIT tests/register/release.cmake "option(BITWISE_RELEASE_CHECKS" "find_tool(STRACE strace)\noption(BITWISE_RELEASE_CHECKS")
# And one whose test is then registered in one order alone.
mutation(test-registered-once TREE default TEST harness-register-order
    FAILS "Registered otherwise when the concerns are registered in the reverse order \\([a-z ]+\\): .*harness-check-running"
    EDIT tests/register/harness.cmake "find_tool(SLEEP sleep)\n" ""
    EDIT tests/register/program.cmake "# strace, where it may" "find_tool(SLEEP sleep)\n# strace, where it may")

# What ships.
mutation(renderers-listed-otherwise TREE default TEST documents
    FAILS "README\\.md: lists the man page's renderers as \"renderer \\(mandoc or groff\\)\""
    EDIT README.md "renderer (mandoc, groff or nroff)" "renderer (mandoc or groff)")
mutation(block-installs-too-little TREE default TEST documents
    FAILS "HACKING\\.md:[0-9]+: its block does not install zip, which what it runs needs"
    EDIT HACKING.md "locales python3-pyelftools zip g++-mingw-w64-i686-win32 wine wine32:i386 wine64 python3-pefile\n"
        "locales python3-pyelftools g++-mingw-w64-i686-win32 wine wine32:i386 wine64 python3-pefile\n")
mutation(man-page-longer-line TREE default TEST man-page
    FAILS "FAIL: [a-z]+ does not show the line \"@LINE_3@\""
    EDIT bitwise.1 "@ROFF_LINE_3@" "@ROFF_LINE_3@00")
mutation(man-page-line-inside TREE default TEST man-page
    FAILS "FAIL: [a-z]+ does not show the line \"@LINE_4@\""
    EDIT bitwise.1 "@ROFF_LINE_4@" "X@ROFF_LINE_4@2")
mutation(man-page-os-empty TREE default TEST man-page
    FAILS "FAIL: [a-z]+'s footer does not name the program at both ends: [^ ]+ "
    EDIT bitwise.1 ".Os bitwise" ".Os")
mutation(man-page-header-bsd TREE default TEST man-page
    FAILS "FAIL: [a-z]+'s header names BSD: BITWISE\\(1\\) BSD General Commands Manual"
    EDIT bitwise.1 ".ds doc-volume-operating-system\n" "")
mutation(man-page-example-drifts TREE default TEST man-page-examples
    FAILS [[FAIL: the example "bitwise > /dev/full; echo \$\?" writes other than the page shows]]
    EDIT bitwise.1 "No space left on device\n1\n.Ed" "No space left on device\n0\n.Ed")
mutation(uninstall-leaves-folder TREE default TEST install-layout
    FAILS "README\\.md's uninstall, as .* ended with 0, and left these below .*: share/doc/bitwise"
    EDIT README.md "rmdir /usr/local/share/doc/bitwise\n" "")
mutation(man-folder-moved TREE default TEST install-layout
    FAILS "should install, with these modes:" "and installed: (.* )?644 usr/man/man1/bitwise\\.1"
    EDIT CMakeLists.txt "include(GNUInstallDirs)" "set(CMAKE_INSTALL_MANDIR man)\ninclude(GNUInstallDirs)")
mutation(bin-folder-hard-coded TREE default TEST toolchain-folders-ctest
    FAILS "should install, with these modes:" "and installed: (.* )?755 usr/bin/bitwise"
    EDIT CMakeLists.txt "install(TARGETS \${BITWISE_PROGRAM})" "install(TARGETS \${BITWISE_PROGRAM} RUNTIME DESTINATION bin)")
mutation(doc-folder-hard-coded TREE default TEST toolchain-folders-ctest
    FAILS "should install, with these modes:" "and installed: (.* )?644 usr/share/doc/bitwise/LICENSE"
    EDIT CMakeLists.txt [[DESTINATION ${CMAKE_INSTALL_DOCDIR})]] "DESTINATION share/doc/bitwise)")
mutation(doc-file-misnamed TREE default TEST shipped-install
    FAILS "file INSTALL cannot find \"[^\"]*/LICENCE\""
    EDIT CMakeLists.txt "install(FILES README.md LICENSE DESTINATION" "install(FILES README.md LICENCE DESTINATION")
mutation(zip-options-inherited TREE windows TEST reproducible-zip
    FAILS "Not reproducible: .*/place/bitwise-[0-9.]+-win32\\.zip differs from"
    EDIT cmake/cpack/reproducible-packages.cmake [[execute_process(COMMAND ${BITWISE_WITHOUT_ENVIRONMENT} TZ=UTC0]]
        [[execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0]])
# The .exe as Windows reads it, through its API: a version whose strings its
# translation does not find, and strings that drift from what the test
# writes out.
mutation(exe-version-untranslated TREE windows TEST exe-facts
    FAILS "without the version that Windows should read: .* found: .* translation: 0409 04e4 040904e4 Comments: none"
    EDIT windows/bitwise.rc.in [[VALUE "Translation", 0x409, 1200]] [[VALUE "Translation", 0x409, 1252]])
mutation(exe-copyright-drift TREE windows TEST exe-facts
    FAILS "without the version that Windows should read: .* found: .* 040904b0 LegalCopyright: \"Copyright \\(c\\) 2026 The bitwise authors\""
    EDIT windows/bitwise.rc.in "; MIT License" "")
# What ships, read whole (tests/accounts/): a time in the .exe's header, ASLR
# turned off, a subsystem version that Windows 7 refuses, an identity
# Windows refuses, a manifest Windows cannot parse or that drops a Windows,
# imports nobody decided on; a Linux program with an executable stack or no
# read-only relocations.
mutation(exe-time-of-link TREE windows TEST exe-account
    FAILS "FAIL: .*/bitwise\\.exe is not as .*/tests/accounts/bitwise\\.exe\\.txt has it:" " \\+time stamp: [1-9]"
    EDIT cmake/modules/link.cmake "    target_link_options(\${BITWISE_PROGRAM} PRIVATE LINKER:--no-insert-timestamp)" "")
mutation(exe-aslr-off TREE windows TEST exe-account
    FAILS " -dll characteristics: DYNAMIC_BASE, NX_COMPAT \\+dll characteristics: NX_COMPAT "
    EDIT cmake/modules/link.cmake "PRIVATE LINKER:--no-insert-timestamp)" "PRIVATE LINKER:--no-insert-timestamp LINKER:--disable-dynamicbase)")
mutation(exe-subsystem-after-windows-7 TREE windows TEST exe-account
    FAILS " -subsystem version: 4\\.0 \\+subsystem version: 6\\.2 "
    EDIT cmake/modules/link.cmake "PRIVATE LINKER:--no-insert-timestamp)" "PRIVATE LINKER:--no-insert-timestamp LINKER:--subsystem,console:6.2)")
mutation(exe-manifest-version-three TREE windows TEST exe-account
    FAILS " \\+ <assemblyIdentity type=\"win32\" name=\"bitwise\" version=\"@VERSION@\" processorArchitecture=\"x86\"> "
    EDIT windows/bitwise.exe.manifest.in [[version="@PROJECT_VERSION@.0"]] [[version="@PROJECT_VERSION@"]])
mutation(exe-manifest-amd64 TREE windows TEST exe-account
    FAILS " \\+ <assemblyIdentity [^>]* processorArchitecture=\"amd64\"> "
    EDIT windows/bitwise.exe.manifest.in [[processorArchitecture="x86"]] [[processorArchitecture="amd64"]])
mutation(exe-manifest-not-well-formed TREE windows TEST exe-account
    FAILS " \\+not well-formed XML: mismatched tag: line [0-9]+"
    EDIT windows/bitwise.exe.manifest.in [[uiAccess="false"/>]] [[uiAccess="false">]])
mutation(exe-manifest-windows-10-dropped TREE windows TEST exe-account
    FAILS " - <supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"> "
    EDIT windows/bitwise.exe.manifest.in [[<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>]] "")
mutation(exe-kernel32-import-new TREE windows TEST exe-account
    FAILS " \\+ GetConsoleCP "
    EDIT main.cpp [[    SetConsoleTitleA("@TITLE@");]] [[    SetConsoleTitleA("@TITLE@");
    (void)GetConsoleCP();]])
mutation(exe-dll-import-new TREE windows TEST exe-account
    FAILS " \\+USER32\\.dll: "
    EDIT main.cpp [[    SetConsoleTitleA("@TITLE@");]] [[    SetConsoleTitleA("@TITLE@");
    (void)MessageBeep(0);]])
mutation(program-stack-executable TREE default TEST program-account NEEDS static account
    FAILS "FAIL: .*/bin/bitwise is not as .*/tests/accounts/bitwise-Linux-x86_64\\.txt has it:"
        " -PT_GNU_STACK: RW-, align 0x10 \\+PT_GNU_STACK: RWE, align 0x10 "
    EDIT cmake/modules/link.cmake "    target_link_options(\${BITWISE_PROGRAM} PRIVATE -static)"
        "    target_link_options(\${BITWISE_PROGRAM} PRIVATE -static LINKER:-z,execstack)")
mutation(program-relro-off TREE default TEST program-account NEEDS static account
    FAILS " -PT_GNU_RELRO: R--, align 0x1 "
    EDIT cmake/modules/link.cmake "    target_link_options(\${BITWISE_PROGRAM} PRIVATE -static)"
        "    target_link_options(\${BITWISE_PROGRAM} PRIVATE -static LINKER:-z,norelro)")

# (Its FAILS names the changed word alone on its line of the account, as
# far as the previous +, from a C++, so that it holds however the renderer
# wraps the sentence: a title of another length moves its line breaks.)
mutation(man-page-sentence-changed TREE default TEST man-page-account
    FAILS "FAIL: .*/bitwise\\.1 is not as .*/tests/accounts/bitwise\\.1\\.txt has it:" " \\+ [^+]*ends\\. "
    EDIT bitwise.1 "writes six lines to standard output, and exits." "writes six lines to standard output, and ends.")
mutation(python-no-fallback TREE default TEST harness-python-fallback NEEDS fallback-python
    FAILS "its output has no line: -- bitwise tests: reading with /usr/bin/python3, which imports elftools"
    EDIT cmake/modules/python.cmake [[    if(EXISTS "${BITWISE_FALLBACK_PYTHON}")]] "    if(FALSE)")

# The prefixes of 64-bit Windows that the .exe's cases run in again: one
# made of 32-bit Windows, as the first one is, where the cases would pass
# as they pass there, and one left at wine's own Windows version (7).
mutation(wow64-prefix-32-bit TREE windows TEST wow64-win7-prefix NEEDS wine64
    FAILS "its output does not match: PROCESSOR_ARCHITECTURE REG_SZ AMD64"
    EDIT tests/register.cmake "WINEARCH=\${wine_ARCH}" "WINEARCH=win32")
mutation(wow64-version-unset TREE windows TEST wow64-win10-prefix NEEDS wine64
    FAILS [[its output does not match: Microsoft Windows 10\\\.0\\\.\[0-9\]\+]]
    EDIT tests/register.cmake [[ && \"$@\" winecfg -v ${version}]] "")

# The same bytes.
mutation(date-compiled-in TREE default TEST reproducible
    FAILS "Not reproducible: the rebuild in .*/one did not build"
        "might prevent reproducible builds"
    EDIT main.cpp [[    SetConsoleTitleA("@TITLE@");]]
        [[    SetConsoleTitleA("@TITLE@");
    static const char *volatile built = __DATE__ " " __TIME__;
    (void)built;]])
mutation(title-of-build-folder TREE default TEST reproducible
    FAILS "Not reproducible: .*/one/bitwise differs from" "names the folder"
    EDIT CMakeLists.txt "include(cmake/modules/link.cmake)"
        [[include(cmake/modules/link.cmake)
target_compile_definitions(${BITWISE_PROGRAM} PRIVATE "BITWISE_TITLE=\"${CMAKE_BINARY_DIR}\"")]]
    EDIT main.cpp [[SetConsoleTitleA("@TITLE@");]] [[SetConsoleTitleA(BITWISE_TITLE);]])
mutation(build-folder-unmapped TREE debug TEST reproducible
    FAILS "Not reproducible: .*/one/bitwise differs from"
    EDIT cmake/modules/link.cmake [[-fdebug-prefix-map=${PROJECT_BINARY_DIR}=.]] [[-fdebug-prefix-map=/nowhere=.]])
mutation(linker-options-unsaid TREE default TEST toolchain-shared-configure
    FAILS "its output has no line: -- bitwise: the linker takes --gc-sections"
    EDIT cmake/modules/link.cmake [[    list(APPEND options ${unused_sections})]] "")
mutation(ipo-not-reproducible TREE default TEST toolchain-ipo-ctest
    FAILS "No tests were found!!!"
    EDIT tests/register/reproducible.cmake "if(not_reproducible)"
        "if(not_reproducible OR CMAKE_INTERPROCEDURAL_OPTIMIZATION)")
# The toolchain without static runtimes or GNU ld's options: AUTO taken
# for ON, which stops configure; GNU ld's option given wherever the linker
# is not Apple's; and the account registered by what was asked for
# (BITWISE_STATIC), not by the link configure chose. A shared link that
# installs the notices it has no need of, and that leaves out the unused
# sections, where only a static link does.
mutation(fallback-refused TREE default TEST toolchain-fallback-configure
    FAILS "A static link was asked for" "it ended with \"1\", not with exit status 0"
    EDIT cmake/modules/link.cmake [[elseif(link_request STREQUAL "ON")]] [[elseif(link_request)]])
mutation(gc-sections-assumed TREE default TEST toolchain-fallback-build
    FAILS "unsupported option '-Wl,--gc-sections'"
    EDIT cmake/modules/link.cmake [[if(unused_sections)
    target_compile_options(${BITWISE_PROGRAM} PRIVATE -ffunction-sections -fdata-sections)
    target_link_options(${BITWISE_PROGRAM} PRIVATE LINKER:${unused_sections})]] [[if(unused_sections OR NOT APPLE)
    target_compile_options(${BITWISE_PROGRAM} PRIVATE -ffunction-sections -fdata-sections)
    target_link_options(${BITWISE_PROGRAM} PRIVATE LINKER:--gc-sections)]])
mutation(account-by-request TREE default TEST toolchain-fallback-ctest
    FAILS "FAIL: program-account, in .*/toolchain-fallback: its output is in"
    EDIT tests/register/package.cmake "if(NOT WIN32 AND NOT BITWISE_LINKS_STATIC)" "if(NOT WIN32 AND NOT BITWISE_STATIC)")
mutation(notices-installed-shared TREE default TEST toolchain-shared-ctest
    FAILS "FAIL: install-layout, in .*/toolchain-shared: its output is in"
    EDIT cmake/modules/notices.cmake "if(BITWISE_LINKS_STATIC)\n    install(FILES \${PROJECT_BINARY_DIR}/notices/\${shipped}"
        "if(BITWISE_NOTICES_COMMAND)\n    install(FILES \${PROJECT_BINARY_DIR}/notices/\${shipped}")
mutation(sections-kept-shared TREE default TEST toolchain-shared-options
    FAILS "its output does not match: \\(-Wl,\\|-Xlinker \\)--gc-sections"
    EDIT cmake/modules/link.cmake "    target_link_options(\${BITWISE_PROGRAM} PRIVATE LINKER:\${unused_sections})\n"
        "    if(BITWISE_LINKS_STATIC)\n        target_link_options(\${BITWISE_PROGRAM} PRIVATE LINKER:\${unused_sections})\n    endif()\n")

# The notices, and the relink that they print.
mutation(notices-check-warns TREE default TEST notices-unknown-archive NEEDS notices
    FAILS "it ended with \"0\", not with exit status 1"
    EDIT cmake/scripts/write-notices.py "              file=sys.stderr)\n        return 1\n"
        "              file=sys.stderr)\n        return 0\n")
mutation(notices-own-objects-unnamed TREE default TEST notices
    FAILS "main\\.cpp\\.o, which is neither the program's own nor a file of an installed package"
    EDIT cmake/modules/notices.cmake [["--objects=$<JOIN:$<TARGET_OBJECTS:${BITWISE_PROGRAM}>,|>"]] "")
mutation(notices-copyright-cut TREE default TEST notices
    FAILS "does not hold /usr/share/doc/[^ ]+/copyright as it is"
    EDIT cmake/scripts/write-notices.py "        text += read_text(real)\n" "        text += read_text(real)[:1000]\n")
mutation(notices-no-copyright-unseen TREE default TEST notices-no-copyright NEEDS notices
    FAILS "its output does not match: the package .* has no copyright file"
    EDIT cmake/scripts/write-notices.py "            if not os.path.exists(copyright):\n"
        "            if not os.path.exists(copyright):\n                continue\n")
# The check of the notices comparing their summary alone, so that notices
# cut short pass; and taking whatever the link's record names by a relative
# path for the program's own.
mutation(notices-summary-compared TREE default TEST notices-cut-short NEEDS notices
    FAILS "its output does not match: .*/cut-short is not what the link's record makes now"
    EDIT cmake/scripts/write-notices.py "        if written != text:\n"
        "        if written.split(\"\\n\\n\")[0] != text.split(\"\\n\\n\")[0]:\n")
mutation(notices-relative-taken-as-own TREE default TEST notices-unknown-relative NEEDS notices
    FAILS "it ended with \"0\", not with exit status 1"
    EDIT cmake/modules/link_record.py "            file, member = split_member(line)\n            taken.append("
        "            file, member = split_member(line)\n            if not os.path.isabs(file):\n                continue  # the build's own\n            taken.append(")
mutation(relink-printed-unbuilt TREE default TEST relink-glibc NEEDS relink
    FAILS "The relink kept no record, build-relinked/bitwise\\.trace, of what it took"
    EDIT cmake/modules/notices.cmake [[    string(APPEND relink " && cmake --build build-relinked")]] "")
mutation(relink-build-type-lost TREE default TEST relink-glibc NEEDS relink
    FAILS "which holds the libc\\.a and crt1\\.o that the link took, did not make the program that ships: .*/relinked/bin/bitwise, stripped, differs from .*/shipped/bin/bitwise"
    EDIT cmake/modules/notices.cmake [[set(options -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DBITWISE_STATIC=ON)]]
        [[set(options -DBITWISE_STATIC=ON)]])
mutation(relink-flags-lost TREE debug TEST relink-glibc NEEDS relink
    FAILS "which holds the libc\\.a and crt1\\.o that the link took, did not make the program that ships: .*/relinked/bin/bitwise, stripped, differs from .*/shipped/bin/bitwise"
    EDIT cmake/modules/notices.cmake "IN ITEMS CMAKE_CXX_FLAGS CMAKE_INTERPROCEDURAL_OPTIMIZATION" "IN ITEMS CMAKE_INTERPROCEDURAL_OPTIMIZATION")
mutation(relink-source-folder-unmapped TREE debug TEST relink-glibc NEEDS relink
    FAILS "which holds the libc\\.a and crt1\\.o that the link took, did not make the program that ships: .*/relinked/bin/bitwise, stripped, differs from .*/shipped/bin/bitwise"
    EDIT cmake/modules/notices.cmake [[if(debug AND BITWISE_MAPS_BUILD_FOLDER)]] [[if(FALSE)]])
mutation(relink-start-files-unreached TREE default TEST relink-glibc NEEDS relink
    FAILS "The relink did not take these pieces of .*/changed glibc, .*/changed glibc/crt1\\.o"
    EDIT cmake/modules/notices.cmake [[-static \"-B<folder>/\" ]] "-static ")
mutation(relink-folder-unchecked TREE default TEST relink-glibc NEEDS relink
    FAILS "which holds a libc\\.a misspelt as lic\\.a, ended with 0"
    EDIT cmake/scripts/record-link.cmake [[if("${piece}" IN_LIST taken)]] [[if(TRUE)]])
mutation(relink-folder-missing-unseen TREE default TEST relink-no-such-folder NEEDS notices
    FAILS "its output does not match: The relink was given the folder .*, which is not there"
    EDIT cmake/scripts/record-link.cmake [[if(NOT IS_DIRECTORY "${FOLDER}")]] [[if(FALSE)]])
mutation(relink-folder-empty-unseen TREE default TEST relink-no-pieces NEEDS notices
    FAILS "it ended with \"0\", not with exit status 1"
    EDIT cmake/scripts/record-link.cmake [[if(NOT pieces)]] [[if(FALSE)]])
mutation(record-needs-dpkg TREE default TEST no-dpkg-query NEEDS notices
    FAILS "cat: [^ ]+/no-dpkg-query/bitwise\\.trace: No such file or directory"
    EDIT cmake/modules/notices.cmake "bitwise_record_link(\${BITWISE_PROGRAM} \${BITWISE_RECORD})\nif(NOT BITWISE_DPKG_QUERY)"
        "if(BITWISE_DPKG_QUERY)\n    bitwise_record_link(\${BITWISE_PROGRAM} \${BITWISE_RECORD})\nendif()\nif(NOT BITWISE_DPKG_QUERY)")
mutation(relink-space-unmapped TREE default TEST relink-glibc NEEDS relink
    FAILS "did not say: -- bitwise: debug information names the build folder as \\. \\(-fdebug-prefix-map\\)"
    EDIT cmake/modules/link.cmake "check_cxx_compiler_flag(-fdebug-prefix-map=/bitwise-build=. "
        "check_cxx_compiler_flag(\${build_map} ")
mutation(notices-no-row-unseen TREE default TEST notices-no-row NEEDS notices
    FAILS "its output does not match: the link took from .* which has no row in"
    EDIT cmake/scripts/write-notices.py "            if row is None:\n                self.fail(f\"the link took from"
        "            if row is None:\n                continue\n                self.fail(f\"the link took from")
mutation(notices-licence-misnamed TREE default TEST notices
    FAILS "/usr/share/doc/libc6-dev/copyright does not name \"The ISC parts\", which the row glibc of [^ ]+/licences\\.py gives for LGPL-2\\.1-or-later"
    EDIT cmake/modules/licences.py [["The ISC portions"]] [["The ISC parts"]])
mutation(notices-row-uncovered TREE default TEST notices
    FAILS "the link took libstdc\\+\\+\\.a from libstdc\\+\\+-12-dev [^ ]+, which the row gcc of [^ ]+/licences\\.py does not cover"
    EDIT cmake/modules/licences.py [[|stdc\+\+|stdc\+\+fs|]] [[|stdc\+\+fs|]])
mutation(notices-short-name-misnamed TREE windows TEST notices
    FAILS "/usr/share/doc/mingw-w64-i686-dev/copyright does not name \"Keith-Marshal\", which the row mingw-w64 of [^ ]+/licences\\.py gives for ZPL-2\\.1"
    EDIT cmake/modules/licences.py [["Keith-Marshall",]] [["Keith-Marshal",]])
mutation(notices-python-unchecked TREE default TEST notices-no-python NEEDS notices
    FAILS "it ended with \"0\", not with exit status 1"
    EDIT cmake/modules/notices.cmake "if(NOT BITWISE_NOTICES_PYTHON)" "if(FALSE)")
mutation(zip-notices-unmarked TREE windows TEST zip-text NEEDS notices
    FAILS "THIRD-PARTY-NOTICES\\.txt holds bytes beyond ASCII, with no UTF-8 byte-order mark"
    EDIT cmake/scripts/write-notices.py [[        text = "\ufeff" + text]] [[        pass]])
mutation(ci-installs-too-little TREE default TEST documents
    FAILS "FAIL: \\.ci/run: its apt-get install does not install strace, which the presets need"
    EDIT .ci/run "hyperfine time strace locales " "hyperfine time locales ")
mutation(document-names-unread TREE default TEST documents
    FAILS "FAIL: RELEASING\\.md:[0-9]+: gives -DRELEASE_DIRECTORY, which nothing of the build reads"
    EDIT RELEASING.md "cmake -DRELEASE_DIR=<folder> -P" "cmake -DRELEASE_DIRECTORY=<folder> -P")
mutation(document-preset-unknown TREE default TEST documents
    FAILS "FAIL: HACKING\\.md:[0-9]+: names the preset s390, which CMakePresets\\.json has not"
    EDIT HACKING.md "--preset s390x -B build/s390x-shared" "--preset s390 -B build/s390x-shared")
mutation(documents-drift TREE default TEST documents
    FAILS "FAIL: README\\.md:[0-9]+: \"@LINE_4@2\" is not line 4"
    EDIT README.md "@LINE_4@" "@LINE_4@2")
mutation(documents-title-drift TREE default TEST documents
    FAILS "FAIL: README\\.md:[0-9]+: names the window \"example\\.org\", not \"@TITLE@\""
    EDIT README.md [[window "@TITLE@"]] [[window "example.org"]])
mutation(documents-line-unwritten TREE default TEST documents
    FAILS "FAIL: windows/README\\.txt:[0-9]+: \"Line 0 - Value of c is: 0\" names a line the program does not write"
    EDIT windows/README.txt "A double-click on bitwise.exe" "Line 0 - Value of c is: 0\nA double-click on bitwise.exe")
mutation(documents-line-left-out TREE default TEST documents
    FAILS "FAIL: bitwise\\.1: does not show the [0-9]+ lines of tests/expected\\.txt, one after another"
    EDIT bitwise.1 "@ROFF_LINE_2@\n" "")
mutation(documents-title-unnamed TREE default TEST documents
    FAILS "FAIL: windows/README\\.txt: does not name the window's title, \"@TITLE@\""
    EDIT windows/README.txt [[console window "@TITLE@",]] "console window,")
mutation(block-architecture-unadded TREE default TEST documents
    FAILS "FAIL: RELEASING\\.md:[0-9]+: its block does not add the architecture i386, for wine32:i386"
    EDIT RELEASING.md "dpkg --add-architecture i386\n" "")
mutation(ci-architecture-unadded TREE default TEST documents
    FAILS "FAIL: \\.ci/run: it does not add the architecture i386 before it installs"
    EDIT .ci/run "dpkg --add-architecture i386\n" "")
mutation(document-version-written TREE default TEST documents
    FAILS "FAIL: PACKAGING\\.md:[0-9]+: writes out the version, @VERSION@, which project\\(\\) in CMakeLists\\.txt sets"
    EDIT PACKAGING.md "`bitwise-<version>.tar.gz`" "`bitwise-@VERSION@.tar.gz`")
mutation(document-fence-unclosed TREE default TEST documents
    FAILS "FAIL: README\\.md: ends inside a fenced block, so \\.ci/blocks runs none of its blocks"
    EDIT README.md "rmdir /usr/local/share/doc/bitwise\n```\n" "rmdir /usr/local/share/doc/bitwise\n")

# The release.
mutation(release-stops-at-first TREE default TEST release-lacks
    FAILS "its output has no line: The release needs, and this machine lacks:"
        "its output has no line: - wineserver"
    EDIT cmake/release.cmake "        list(APPEND missing \${tool})"
        "        message(FATAL_ERROR \"The release needs, and this machine lacks: \${tool}.\")")

mutation(release-define-split-unseen TREE default TEST release-unknown-variable
    FAILS "its output has no line: - RELEASE_FOLDER"
    EDIT cmake/release.cmake [[elseif(argument STREQUAL "-D" AND at LESS CMAKE_ARGC)]] "elseif(FALSE)")

# The release as its users get it, a first make, made once in its tree
# (release-make): a row whose check reads what ships breaks that release's
# files and runs the check on them; a row whose check is a second make
# commits its edit, since the release packs the committed tree, and runs
# that second make alone, against the release made before the edit.
mutation_tree(release PRESET release-checks SETUP release-make
    SOURCE_COPY build/release-checks/tests/release-work/bitwise-*)
# The zip with a top folder, which Explorer's Extract All would nest in
# the folder of the zip's name.
mutation(zip-top-folder TREE release TEST release-layout
    FAILS "FAIL: .*-win32\\.zip is not as .*/tests/accounts/bitwise-win32\\.zip\\.txt has it:" " \\+drwx"
    SAVE build/release-checks/tests/release
    RUN sh -c [[cd build/release-checks/tests/release && set -- "$PWD"/bitwise-*-win32.zip && d=$(mktemp -d) &&
        top=$(basename "$1" .zip) && unzip -q "$1" -d "$d/$top" && rm "$1" && cd "$d" && zip -q -r "$1" "$top" &&
        exec rm -rf "$d"]])
# An archive's entries with the names of the maker's user and group, and
# a zip with the extra fields of the maker's file system.
mutation(tar-owner-named TREE release TEST release-layout
    FAILS "FAIL: .*-linux-x86_64\\.tar\\.gz is not as .*/tests/accounts/bitwise-linux-x86_64\\.tar\\.gz\\.txt has it:"
        " \\+-rwxr-xr-x 0/0 root/root [0-9-]+ [0-9:]+ bitwise-@VERSION@-linux-x86_64/bin/bitwise "
    SAVE build/release-checks/tests/release
    RUN sh -c [[cd build/release-checks/tests/release && set -- bitwise-*-linux-*.tar.gz && d=$(mktemp -d) &&
        tar -xzf "$1" -C "$d" && tar -czf "$1" --sort=name --owner=0 --group=0 -C "$d" "${1%.tar.gz}" &&
        exec rm -rf "$d"]])
mutation(zip-extra-fields TREE release TEST release-layout
    FAILS "FAIL: .*-win32\\.zip is not as .*/tests/accounts/bitwise-win32\\.zip\\.txt has it:" " \\+-rwxr-xr-x dos 0x00 [0-9-]+ [0-9:]+ deflated by Unix 3\\.0 needs 2\\.0 flags 0x0 internal 0x0 extra [0-9a-f]+ comment none bitwise\\.exe "
    SAVE build/release-checks/tests/release
    RUN sh -c [[cd build/release-checks/tests/release && set -- "$PWD"/bitwise-*-win32.zip && d=$(mktemp -d) &&
        unzip -q "$1" bitwise.exe -d "$d" && cd "$d" && zip -q "$1" bitwise.exe && exec rm -rf "$d"]])
# Both packages packed again with the programs as the builds linked them,
# not stripped.
mutation(package-unstripped TREE release TEST release-programs
    FAILS "linux-[a-z0-9_]+\\.tar\\.gz: [^ ]+/bin/bitwise is not stripped: it has a symbol table"
        "win32\\.zip: bitwise\\.exe is not stripped: its header does not say \"symbols stripped\""
    SAVE build/release-checks/tests/release
    RUN sh -c [[cd build/release-checks/tests/release && set -- "$PWD"-work/bitwise-*/build && built=$1 &&
        d=$(mktemp -d) && set -- bitwise-*-linux-*.tar.gz && tar -xzf "$1" -C "$d" &&
        cp "$built/linux/bitwise" "$d/${1%.tar.gz}/bin/bitwise" &&
        tar -czf "$1" --sort=name --owner=0 --group=0 --numeric-owner -C "$d" "${1%.tar.gz}" &&
        set -- "$PWD"/bitwise-*-win32.zip && cp "$built/windows/bitwise.exe" "$d/bitwise.exe" && cd "$d" &&
        zip -q "$1" bitwise.exe && exec rm -rf "$d"]])
mutation(releasing-list-drifts TREE release TEST release-files
    FAILS "RELEASING\\.md's \"What it makes\" lists .*-windows\\.zip, .*, not .*-win32\\.zip"
    EDIT RELEASING.md "- `bitwise-<version>-win32.zip`:" "- `bitwise-<version>-windows.zip`:")
# SHA256SUMS and BUILDINFO without the C library's source.
mutation(release-file-unlisted TREE release TEST release-files
    FAILS "SHA256SUMS is not as .*/tests/accounts/SHA256SUMS\\.txt has it: .* -[0-9a-f]+ [^ ]+-glibc-source\\.tar "
        "BUILDINFO is not as .*/tests/accounts/BUILDINFO\\.txt has it: .* - [0-9a-f]+ [0-9]+ [^ ]+-glibc-source\\.tar "
    SAVE build/release-checks/tests/release
    RUN sh -c [[cd build/release-checks/tests/release && exec sed -i "/-glibc-source\.tar$/d" SHA256SUMS BUILDINFO]])
mutation(buildinfo-line-lost TREE release TEST release-files
    FAILS "BUILDINFO is not as .*/tests/accounts/BUILDINFO\\.txt has it: .* - gzip: gzip [0-9]"
    SAVE build/release-checks/tests/release
    RUN sh -c [[exec sed -i "/^ gzip: /d" build/release-checks/tests/release/BUILDINFO]])
mutation(zip-without-program TREE release TEST release-zip-readme
    FAILS "did not show the lines of .*/tests/expected\\.txt after the folder's prompt"
    SAVE build/release-checks/tests/release
    RUN sh -c [[exec zip -q -d build/release-checks/tests/release/bitwise-*-win32.zip bitwise.exe]])
mutation(gzip-names-file TREE release TEST release-same-bytes
    FAILS "[^ ]+\\.tar\\.gz: its gzip header names a file" "[^ ]+\\.tar\\.gz: its gzip header records a time"
    SAVE build/release-checks/tests/release
    RUN sh -c [[cd build/release-checks/tests/release && for f in *.tar.gz
        do gzip -d "$f" && gzip -9 "$(basename "$f" .gz)" || exit
        done]])
mutation(package-dated-by-install TREE release TEST release-same-bytes
    FAILS "linux-[a-z0-9_]+\\.tar\\.gz, packed again a year later, in another time zone and with umask 077, is not the same bytes"
    EDIT build/release-checks/tests/release-work/bitwise-*/cmake/modules/reproducible-tar.cmake
        [[--mtime=@${time} ]] "")
# What the project writes in the notices, in the Linux package: the summary
# losing a licence's exception, and a sentence naming a source file that is
# not published (the package packed again with its notices so changed).
mutation(notices-exception-lost TREE release TEST release-notices
    FAILS "FAIL: .*/THIRD-PARTY-NOTICES is not as .*/tests/accounts/bitwise-linux-x86_64-notices\\.txt has it:"
        " \\+ Licence: GPL-3\\.0-or-later "
    SAVE build/release-checks/tests/release
    RUN sh -c [[cd build/release-checks/tests/release && set -- bitwise-*-linux-*.tar.gz && d=$(mktemp -d) &&
        tar -xzf "$1" -C "$d" && sed -i "s/GPL-3.0-or-later WITH GCC-exception-3.1/GPL-3.0-or-later/" "$d"/*/share/doc/bitwise/THIRD-PARTY-NOTICES &&
        tar -czf "$1" --sort=name --owner=0 --group=0 --numeric-owner -C "$d" "${1%.tar.gz}" && exec rm -rf "$d"]])
mutation(notices-name-unpublished-source TREE release TEST release-notices
    FAILS " \\+To relink the program with a changed library, build it from bitwise's source release, bitwise-@VERSION@\\.zip: "
    SAVE build/release-checks/tests/release
    RUN sh -c [[cd build/release-checks/tests/release && set -- bitwise-*-linux-*.tar.gz && d=$(mktemp -d) &&
        tar -xzf "$1" -C "$d" && sed -i "s/source release, bitwise-\([0-9.]*\)\.tar\.gz: put/source release, bitwise-\1.zip: put/" "$d"/*/share/doc/bitwise/THIRD-PARTY-NOTICES &&
        tar -czf "$1" --sort=name --owner=0 --group=0 --numeric-owner -C "$d" "${1%.tar.gz}" && exec rm -rf "$d"]])
mutation(notices-source-unpublished TREE release TEST release-notices
    FAILS "tell a recipient to pass on [^ ]+-glibc-source\\.tar, which is not in the release"
    SAVE build/release-checks/tests/release
    RUN sh -c [[exec rm build/release-checks/tests/release/bitwise-*-glibc-source.tar]])
mutation(rebuild-check-own-sums TREE release TEST release-rebuild-fails
    FAILS "RELEASING\\.md's rebuild check \\(.*\\) passed, or did not name"
    EDIT RELEASING.md [[sha256sum -c "$PUBLISHED/SHA256SUMS"]] [[sha256sum -c SHA256SUMS]])
mutation(rebuild-check-unfenced TREE release TEST release-rebuild-fails
    FAILS "RELEASING\\.md has no sh block that reads \\$PUBLISHED"
    EDIT RELEASING.md "the release's version, in a new folder:\n\n```sh" "the release's version, in a new folder:\n\n```")
# Another maker's second make, of the committed edit, against the release
# made before it. tar keeping the packed files' owner: the first make, as
# root, would not show it, since root is the release's owner 0 too, but
# the packing again as user 4242 does. The source exported in the clone,
# whose attributes the other maker's git settings give: the first make's
# clone has no such settings, so its export would not differ either.
mutation(tar-owner-kept TREE release TEST release-another-maker COMMIT
    FAILS "packed again by user 4242 a year later \\([^)]+\\), is not this release:"
        "/bitwise-@VERSION@\\.tar\\.gz differs from [^ ]+/release/bitwise-@VERSION@\\.tar\\.gz"
        "/bitwise-@VERSION@-linux-[a-z0-9_]+\\.tar\\.gz differs from [^ ]+/release/bitwise-@VERSION@-linux-"
    EDIT cmake/modules/reproducible-tar.cmake "--sort=name --owner=0 --group=0" "--sort=name")
mutation(export-takes-clone-attributes TREE release TEST release-another-maker COMMIT
    FAILS "the release made by another maker, in .+/bitwise/build/release, is not this release:"
        "/bitwise-@VERSION@\\.tar\\.gz differs from [^ ]+/release/bitwise-@VERSION@\\.tar\\.gz"
    EDIT cmake/release.cmake [[bitwise_git(${shadow} ${work} OUTPUT_FILE ${work}/archive.tar]]
        [[bitwise_git(${source} ${work} OUTPUT_FILE ${work}/archive.tar]])
# With the check gone the release goes on: it writes the source tarball,
# then stops at the next thing the stand-in's glibc-source lacks.
mutation(glibc-source-unmatched TREE release TEST release-other-glibc-source
    FAILS "its output does not match: and its source, glibc-source 0.+0-0, are not of one version"
        "it left in TMPDIR: .*/other-glibc/tmp/release"
    EDIT cmake/release.cmake "if(NOT libc_version STREQUAL glibc_source)" "if(FALSE)")
mutation(compare-buildinfo-unread TREE release TEST release-compare
    FAILS "same-release, with another cmake in BUILDINFO, ended with 0, not 1"
    EDIT tests/python/release.py "    if not first_info or first_info != second_info:" "    if False:")

# The runner itself.
mutation(status-ignored TREE default TEST harness-check-status
    FAILS "its output has no line: it ended with \"1\", not with exit status 0"
    EDIT tests/check.py "    if result != options.status:\n" "    if False:\n")
mutation(line-as-substring TREE default TEST harness-check-lines
    FAILS "it ended with \"0\", not with exit status 1"
    EDIT tests/check.py [[if f"\n{line}\n" not in f"\n{text}\n":]] [[if line not in text:]])
mutation(running-unseen TREE default TEST harness-check-running NEEDS proc
    FAILS "it ended with \"0\", not with exit status 1"
    EDIT tests/check.py [[if os.path.exists("/proc/self/environ") and not options.detached:]] "if False:")
mutation(tmpdir-unseen TREE default TEST harness-check-tmpdir
    FAILS "it ended with \"0\", not with exit status 1"
    EDIT tests/check.py [[failures.append(f"it left in {name}:\n    {listed}")]] "pass")
mutation(streams-taken-together TREE default TEST harness-check-streams
    FAILS "its output does not match: The command above its standard output has no line: err"
    EDIT tests/check.py "stdout, stderr = os.fsdecode(stdout), os.fsdecode(stderr)"
        [[stdout, stderr = os.fsdecode(stdout + stderr), ""]])
mutation(set-up-broke-unsaid TREE default TEST harness-check-set-up
    FAILS "its output does not match: ERROR: the check's set-up broke"
    EDIT tests/check.py [[return f"its program {program} is not there"]] "return None")
mutation(terminal-reached TREE default TEST harness-check-terminal
    FAILS "its output has no line: pane title: before"
    EDIT tests/check.py "stdin=subprocess.DEVNULL, stdout=subprocess.PIPE," "stdout=subprocess.PIPE,"
    EDIT tests/check.py "env=env, start_new_session=True)" "env=env)")
mutation(within-group-survives TREE default TEST harness-check-within NEEDS proc
    FAILS "its output does not match: The command above it ended with \"Process terminated due to timeout\", not with exit status 0 \\?\\$"
    EDIT tests/check.py "os.killpg(process.pid, signal.SIGKILL)" "process.kill()")

# The lint checks.
mutation(python-unused-import TREE lint TEST python-lint
    FAILS "tests/python/expectation\\.py:[0-9]+:[0-9]+: 'os' imported but unused"
    EDIT tests/python/expectation.py "import argparse\n" "import argparse\nimport os\n")
mutation(shell-word-split TREE lint TEST shell-lint
    FAILS "In [^ ]+/tests/g\\+\\+-without-static-or-gnu-ld line [0-9]+: .* SC2086 "
    EDIT tests/g++-without-static-or-gnu-ld [[echo "g++-without-static-or-gnu-ld: error: unsupported option '$arg'" >&2]]
        [[echo g++-without-static-or-gnu-ld: error: unsupported option $arg >&2]])
