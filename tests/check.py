#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""Runs one check, in the manner of CMake's own RunCMake and coreutils'
returns_: a command, the exit status it must end with, what its output
must hold, and what it must not leave behind. Every test goes through
this, and so does every check of CI's.

  check.py --status=<exit status> [--line=<line>... [--exact]] [--holds=<text>...]
           [--matches=<regex>...] [--stdout=<line>...] [--stderr=<line>...] [--empty-stderr]
           [--within=<seconds>] [--quiet] [--tmpdir=<folder>] [--home=<folder>]
           [--held=<path>] [--detached | --kill-left] -- COMMAND...

(Give a value that starts with - as --line=<value>, in one argument.) The
command's standard output and standard error are taken apart; its output
is the two together, standard output first. The check fails on each of
these that goes wrong:
--status: the exit status it must end with.
--line: a line that must be a whole line of the output, exactly (a
  carriage return that ends a line is not part of it).
--exact: the output must be the lines, in that order, and nothing else.
--holds: a text that the output must hold as written, within a line or
  across lines.
--matches: a regular expression (Python's) that the output, with every run
  of white space read as one space (CMake wraps its messages), must match.
--stdout, --stderr: a line that must be a whole line of that stream alone.
--empty-stderr: nothing at all may come on standard error.
--within: it must end within that many seconds (default 120); once they
  are past, its whole process group is killed.
--quiet: the command and its output are shown only if the check fails.
--tmpdir, --home: it runs with this folder, made afresh, as TMPDIR or
  HOME, and must leave it empty: nothing of its own outside its folder.
--held: a FIFO, made here afresh, that the program the command starts
  opens and holds while it runs. Whatever way a process ends, its files
  close, even while it waits to be reaped and whichever process ID it has
  where this runs; so once the command has ended, nothing may still hold it.
Where /proc shows the processes' environments, the command runs with a
  mark of this check's own in BITWISE_CHECK_MARKS, which every process it
  starts inherits, and no process that carries the mark may be left
  running, unless --detached says that it leaves one (wine's server,
  which a later check stops); the check kills what it finds, which with
  --kill-left is no fault (a test in a broken tree may leave what a sound
  one would not).

A check whose own set-up breaks (its FIFO cannot be made, a regular
expression does not compile, or its command's program cannot be found)
tested nothing: it stops with a line that starts "ERROR: the check's
set-up broke", where a check that ran and failed says "The command above"
and what went wrong. Either ends with exit status 1 (and a wrong use of
the options, with 2).

The command runs without what a caller's environment would add to the
configures, builds and installs it starts, which name their compiler,
build type, strictness and folders themselves (cmake/modules/environment.txt),
and with no way to the terminal of whoever runs it: in a session of its
own, with no controlling terminal to open as /dev/tty, reading /dev/null.
The tests in a terminal start one of their own (tmux).

It imports nothing but the little of the standard library it needs: every
test starts it.
"""

import argparse
import os
import re
import select
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no test writes into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cmake", "modules"))
import environment  # noqa: E402 (found beside the other modules of the build)


def say(text):
    """Writes text on standard error, as it is: the command's output is
    passed on byte for byte, whatever its encoding."""
    sys.stderr.flush()
    sys.stderr.buffer.write(os.fsencode(text + "\n"))
    sys.stderr.buffer.flush()


def set_up_broke(why):
    say(f"ERROR: the check's set-up broke, so it tested nothing: {why}")
    sys.exit(1)


def arguments(argv):
    parser = argparse.ArgumentParser(prog="check.py", allow_abbrev=False,
                                     usage="check.py --status=STATUS [OPTION...] -- COMMAND...")
    parser.add_argument("--status", required=True)
    parser.add_argument("--line", action="append", default=[])
    parser.add_argument("--exact", action="store_true")
    parser.add_argument("--holds", action="append", default=[])
    parser.add_argument("--matches", action="append", default=[])
    parser.add_argument("--stdout", action="append", default=[])
    parser.add_argument("--stderr", action="append", default=[])
    parser.add_argument("--empty-stderr", action="store_true")
    parser.add_argument("--within", type=float, default=120)
    parser.add_argument("--quiet", action="store_true")
    parser.add_argument("--tmpdir")
    parser.add_argument("--home")
    parser.add_argument("--held")
    left = parser.add_mutually_exclusive_group()
    left.add_argument("--detached", action="store_true")
    left.add_argument("--kill-left", action="store_true")
    # The command is all that follows the first --, whatever it looks like
    # (qemu's user-mode emulator takes -L, and a command its own --).
    if "--" not in argv:
        parser.error("no command: give it after --")
    at = argv.index("--")
    options = parser.parse_args(argv[:at])
    options.command = argv[at + 1:]
    if not options.command:
        parser.error("no command: give it after --")
    return options


def made_afresh(folder):
    """Removes folder and all below it, as rm -rf does, and makes it again."""
    if os.path.lexists(folder):
        if os.path.isdir(folder) and not os.path.islink(folder):
            for top, dirs, files in os.walk(folder, topdown=False):
                for name in files:
                    os.unlink(os.path.join(top, name))
                for name in dirs:
                    path = os.path.join(top, name)
                    if os.path.islink(path):
                        os.unlink(path)
                    else:
                        os.rmdir(path)
            os.rmdir(folder)
        else:
            os.unlink(folder)
    os.makedirs(folder)


def left_in(folder):
    """Every file and folder below folder, dotted ones too, in order."""
    found = []
    for top, dirs, files in os.walk(folder):
        found += [os.path.join(top, name) for name in dirs + files]
    return sorted(found)


def program_missing(program, path):
    if "/" in program:
        if not os.path.exists(program) or os.path.isdir(program):
            return f"its program {program} is not there"
        return None
    for folder in path.split(os.pathsep):
        candidate = os.path.join(folder or ".", program)
        if os.path.isfile(candidate) and os.access(candidate, os.X_OK):
            return None
    return f"its program {program} is not on PATH"


def still_held(fifo, seconds):
    """Whether some process holds fifo open for writing seconds from now: a
    read of it ends when none does any more. An open for reading alone
    would wait for a writer where none is left, so the FIFO is opened for
    both first (which does not wait), then for reading, and the first is
    closed before the read."""
    both = os.open(fifo, os.O_RDWR)
    reading = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    os.close(both)
    try:
        poll = select.poll()
        poll.register(reading, select.POLLIN)
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0 or not poll.poll(left * 1000):
                return True
            try:
                if os.read(reading, 65536) == b"":
                    return False
            except BlockingIOError:
                pass
    finally:
        os.close(reading)


def marked(mark):
    """The processes whose environment carries mark, each as its process
    ID and command line. A killed process that waits to be reaped shows
    an empty environment."""
    found = []
    wanted = os.fsencode(mark)
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if wanted not in environ.read():
                    continue
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                words = cmdline.read().replace(b"\0", b" ")
        except OSError:  # gone, or not ours to read
            continue
        found.append((int(entry), f"{entry} {os.fsdecode(words)}".rstrip()))
    return sorted(found)


def main(argv):
    options = arguments(argv)
    env = environment.without(os.environ)
    regexes = []
    if options.matches:
        for regex in options.matches:
            try:
                regexes.append((regex, re.compile(regex, re.DOTALL)))
            except re.error as error:
                set_up_broke(f"its regular expression {regex} does not compile: {error}")
    folders = [(name, folder) for name, folder in (("TMPDIR", options.tmpdir), ("HOME", options.home))
               if folder]
    for name, folder in folders:
        made_afresh(folder)
        env[name] = folder
    # Made here, by the runner itself: no mkfifo or shell is needed.
    if options.held:
        try:
            if os.path.lexists(options.held):
                os.unlink(options.held)
            os.mkfifo(options.held)
        except OSError as error:
            set_up_broke(f"the FIFO {options.held} could not be made: {error}")
    missing = program_missing(options.command[0], env.get("PATH", os.defpath))
    if missing:
        set_up_broke(missing)
    mark = ""
    if os.path.exists("/proc/self/environ") and not options.detached:
        mark = f":{os.urandom(8).hex()}-{int(time.time())}"
        env["BITWISE_CHECK_MARKS"] = env.get("BITWISE_CHECK_MARKS", "") + mark

    # The command cannot reach the terminal of whoever runs the check: it
    # reads /dev/null, not the caller's standard input, and runs in a
    # session of its own, with no controlling terminal to open as /dev/tty.
    shown = " ".join(options.command)
    started = int(time.time())
    try:
        process = subprocess.Popen(options.command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, env=env, start_new_session=True)
    except OSError as error:
        set_up_broke(f"its program {options.command[0]} could not be started: {error}")
    try:
        stdout, stderr = process.communicate(timeout=options.within)
        result = str(process.returncode)
    except subprocess.TimeoutExpired:
        # The whole session's process group, whatever it started; then what
        # it wrote, for as long as what it left (in other groups) lets us read.
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        try:
            stdout, stderr = process.communicate(timeout=5)
        except subprocess.TimeoutExpired as partial:
            stdout, stderr = partial.stdout or b"", partial.stderr or b""
            process.kill()
            process.wait()
        result = "Process terminated due to timeout"
    took = int(time.time()) - started
    if result.startswith("-"):
        result = f"killed by {signal.Signals(-process.returncode).name}"
    stdout, stderr = os.fsdecode(stdout), os.fsdecode(stderr)
    output = stdout + stderr
    if stdout and stderr:
        shown += f"\n{stdout}-- and on standard error:\n{stderr}-> {result}, after {took} s"
    else:
        shown += f"\n{output}-> {result}, after {took} s"
    if not options.quiet:
        say(shown)

    failures = []
    if result != options.status:
        failures.append(f'it ended with "{result}", not with exit status {options.status}')
    # The output as lines, each without a carriage return at its end.
    text = output.replace("\r\n", "\n")
    for line in options.line:
        if f"\n{line}\n" not in f"\n{text}\n":
            failures.append(f"its output has no line: {line}")
    if options.exact and text.removesuffix("\n") != "\n".join(options.line):
        failures.append("its output is not exactly the lines wanted")
    for stream, name, lines in ((stdout, "output", options.stdout), (stderr, "error", options.stderr)):
        text = "\n" + stream.replace("\r\n", "\n") + "\n"
        for line in lines:
            if f"\n{line}\n" not in text:
                failures.append(f"its standard {name} has no line: {line}")
    if options.empty_stderr and stderr:
        failures.append("it wrote on standard error, where nothing should come")
    for part in options.holds:
        if part not in output:
            failures.append(f"its output does not hold: {part}")
    if regexes:
        flat = re.sub("[ \t\r\n]+", " ", output)
        for regex, compiled in regexes:
            if not compiled.search(flat):
                failures.append(f"its output does not match: {regex}")

    # Whether the program still runs, once it has had a moment to take the
    # hang-up that ends it.
    if options.held and still_held(options.held, 5):
        failures.append(f"it left its program running: {options.held} was still held"
                        " open 5 s after the command ended")

    # The processes that carry this check's mark, given a few seconds to
    # end, then killed, by their process IDs, so that they outlast no check.
    if mark:
        for attempt in range(11):
            left = marked(mark)
            if not left:
                break
            time.sleep(0.5)
        if left:
            for pid, _ in left:
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass
            listed = "\n    ".join(line for _, line in left)
            if options.kill_left:
                say(f"It left running, and is now killed:\n    {listed}")
            else:
                failures.append(f"it left running, which is now killed:\n    {listed}")

    for name, folder in folders:
        left = left_in(folder)
        if left:
            listed = "\n    ".join(left)
            failures.append(f"it left in {name}:\n    {listed}")

    if failures:
        if options.quiet:
            say(shown)
        say("The command above\n  " + "\n  ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
