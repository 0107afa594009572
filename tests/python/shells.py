# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""Each #!/bin/sh script of ours, in its smallest use, under every sh that
its users may have: Debian's dash, bash --posix, BusyBox sh, ksh (93u+m),
mksh, posh, yash, and zsh started as sh, which then acts as one.

    shells.py --list
    shells.py --source <folder> --shell <name> --program <path>

--list prints each shell's name and the program that starts it, one shell
a line, for configure, which registers a test for each (shell-<name>),
found on PATH or else a skip that names it (a failure under
BITWISE_STRICT). Each use below is a script's command line, with what it
must write on standard output and standard error and the status it must
end with, the same under every shell. Prints "ok: <shell>: <script>
<arguments>" for each use that holds, and a FAIL line for each that does
not, with what it wrote.

The tests that start a script through the shell that configure found
(SH) carry the label shell too; CI runs them again under each of these."""

import argparse
import os
import subprocess
import sys

# Each shell: its name, the program to find on PATH, and how it starts a
# script as sh (zsh, by the name it is started with).
SHELLS = (
    ("dash", "dash", ["dash"]),
    ("bash-posix", "bash", ["bash", "--posix"]),
    ("busybox", "busybox", ["busybox", "sh"]),
    ("ksh", "ksh", ["ksh"]),
    ("mksh", "mksh", ["mksh"]),
    ("posh", "posh", ["posh"]),
    ("yash", "yash", ["yash"]),
    ("zsh-as-sh", "zsh", ["sh"]),
)

# Each use: the script, its arguments, what its environment adds, and
# what it must do: status, standard output, standard error.
STAND_IN = "tests/g++-without-static-or-gnu-ld"
USES = (
    # What a toolchain without static runtimes refuses, said on stderr.
    (STAND_IN, ["-O2", "-static", "x.o"], {}, 1, "",
     "g++-without-static-or-gnu-ld: error: unsupported option '-static'\n"),
    (STAND_IN, ["-Wl,--gc-sections"], {}, 1, "",
     "g++-without-static-or-gnu-ld: error: unsupported option '-Wl,--gc-sections'\n"),
    # Everything else, word for word, to the real compiler.
    (STAND_IN, ["%s|", "-c", "a b", ""], {"REAL_CXX": "printf"}, 0, "-c|a b||", ""),
)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--source")
    parser.add_argument("--shell", choices=[name for name, _, _ in SHELLS])
    parser.add_argument("--program")
    options = parser.parse_args()
    if options.list:
        for name, program, _ in SHELLS:
            print(name, program)
        return 0
    if not (options.source and options.shell and options.program):
        parser.error("--source, --shell and --program, or --list")
    start = next(start for name, _, start in SHELLS if name == options.shell)
    failed = False
    for script, arguments, added, status, stdout, stderr in USES:
        done = subprocess.run([*start, os.path.join(options.source, script), *arguments],
                              executable=options.program, env=dict(os.environ, **added),
                              stdin=subprocess.DEVNULL, capture_output=True, text=True)
        use = f"{options.shell}: {script} {' '.join(arguments)}"
        if (done.returncode, done.stdout, done.stderr) == (status, stdout, stderr):
            print(f"ok: {use}")
            continue
        failed = True
        print(f"FAIL: {use}: exit status {done.returncode}, wanted {status};"
              f" standard output {done.stdout!r}, wanted {stdout!r};"
              f" standard error {done.stderr!r}, wanted {stderr!r}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
