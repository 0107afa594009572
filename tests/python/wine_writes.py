# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""Whether the .exe under wine writes each line to standard output in one
write of its own, as it makes it, with standard output a file and a pipe:
a reader sees each line as soon as it is made, never part of one. strace
records the writes of the process that wine runs the program in (wine
execs its loader, which runs it in the same process; the server and
wine's own services, which it starts, are not followed), and the file
that each went to (-y): wine writes to a copy of standard output's
descriptor, not to descriptor 1. Standard output's writes are those to the
one file or pipe that together make up what standard output received: a
program that wrote it from another process fails here too.

    wine_writes.py --strace <strace> --sh <sh> --exe <bitwise.exe>
        --expected <tests/expected.txt> --work <scratch folder> -- <wine>...

prints "ok: standard output a <file or pipe>: each line in a write of its
own", or a "FAIL:" line, for each. strace's account is no format that a
parser reads: each call is read from its line as strace writes it with
-xx, every byte of a string as \\x<hex>."""

import argparse
import os
import re
import shutil
import subprocess
import sys

import session

CALLS = ("write", "writev", "pwrite64", "pwritev")
# <call>(<descriptor><<file>>, <arguments>) = <bytes written>: a call that
# failed, or wrote to no file, is no such line.
CALL = re.compile(r"[a-z0-9]+\([0-9]+<([^>]*)>, (.*) = ([0-9]+)")
# A string of the arguments, whole, or cut by strace (... after it).
STRING = re.compile(r'"((?:\\x[0-9a-f]{2})*)"(\.\.\.)?')


def wanted_lines(expected):
    """The lines, each as the bytes that one write should carry: a line
    ends with CR LF, as the .exe's C runtime ends it."""
    with open(expected, "rb") as stream:
        text = stream.read().replace(b"\n", b"\r\n")
    *lines, last = text.split(b"\n")
    return [line + b"\n" for line in lines] + ([last] if last else [])


def writes(trace):
    """The writes to each file or pipe, by its name, in the order made:
    the bytes of each, or None for one that strace saw only in part, or
    that wrote less than it was given; and the size of each."""
    made = {}
    with open(trace, encoding="utf-8", errors="surrogateescape") as lines:
        for line in lines:
            if not line.startswith(tuple(f"{call}(" for call in CALLS)):
                continue
            call = CALL.fullmatch(line.rstrip("\n"))
            if not call:
                continue  # a write that failed, or went to no file
            file, arguments, size = call.group(1), call.group(2), int(call.group(3))
            strings = STRING.findall(arguments)
            data = bytes.fromhex("".join(hex_ for hex_, _ in strings).replace("\\x", ""))
            if len(data) != size or any(cut for _, cut in strings):
                data = None  # not all of it written, or not all of it seen
            made.setdefault(file, []).append((data, size))
    return made


def check(options, reader, wanted):
    """The failure of the program's writes with standard output a <reader>
    (file or pipe), or None."""
    work = os.path.join(options.work, reader)
    os.makedirs(work)
    fail = f"FAIL: standard output a {reader}:"
    # In a session of its own, with no controlling terminal (session.py).
    command = [options.strace, "-o", os.path.join(work, "trace"), "-y",
               "-xx", "-s", "1024", "-qq", "-e", "trace=" + ",".join(CALLS), "-e", "signal=none",
               *options.emulator, options.exe]
    out = os.path.join(work, "out")
    with open(out, "wb") as received, open(os.path.join(work, "errors"), "wb") as errors:
        if reader == "file":
            statuses = [session.run(command, 60, stdin=subprocess.DEVNULL, stdout=received, stderr=errors)]
        else:
            # The pipe's reader keeps what it reads, byte for byte.
            program = session.start(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=errors)
            cat = subprocess.Popen([options.sh, "-c", "exec cat"], stdin=program.stdout, stdout=received,
                                   stderr=errors)
            program.stdout.close()
            statuses = [session.wait(program, 60), cat.wait()]
    with open(out, "rb") as stream:
        received = stream.read()
    if any(statuses) or received != b"".join(wanted):
        with open(os.path.join(work, "errors"), encoding="utf-8", errors="replace") as stream:
            said = stream.read()
        return (f"{said}{fail} the program did not write the lines of {options.expected} and exit with 0:"
                f" {';'.join(map(str, statuses))}")
    # Standard output's writes: those to the one file or pipe that make up
    # what it received.
    stdout = None
    for file, made in writes(os.path.join(work, "trace")).items():
        if None not in (data for data, _ in made) and b"".join(data for data, _ in made) == received:
            stdout = made
    if stdout is None:
        return (f"{fail} the program's process did not write what it received to one file or pipe, in"
                " whole writes that strace saw")
    if [data for data, _ in stdout] != wanted:
        return (f"{fail} the lines were written in writes of {', '.join(str(size) for _, size in stdout)}"
                f" bytes, not one for each: {', '.join(str(len(line)) for line in wanted)}")
    print(f"ok: standard output a {reader}: each line in a write of its own")
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    for name in ("strace", "sh", "exe", "expected", "work"):
        parser.add_argument(f"--{name}", required=True)
    parser.add_argument("emulator", nargs="+")
    options = parser.parse_args()
    wanted = wanted_lines(options.expected)
    shutil.rmtree(options.work, ignore_errors=True)
    failed = False
    for reader in ("file", "pipe"):
        failure = check(options, reader, wanted)
        if failure:
            print(failure, flush=True)
            failed = True
    shutil.rmtree(options.work)
    if failed:
        sys.exit("The .exe under wine does not write each line to standard output in a write of its own"
                 " (above)")


if __name__ == "__main__":
    main()
