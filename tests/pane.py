#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""The command that a case in a terminal (tests/cases.py) gives tmux for
its pane, in the folder of the case:

  pane.py BEFORE CTTY TERM STDIN STDOUT STDERR GROUP COMMAND...

with what titles the pane before the program starts, and the case's value
of each dimension of the matrix (tests/cases.toml).
It imports little, as every case in a terminal starts it."""

import os
import signal
import sys

def main(words):
    """In the pane: once the case opens go, what the pane is sent being
    recorded, the pane is titled "before" and the program started as the
    case's values (in the dimensions' order) say, then how it ended
    ("exit <status>", "signal <number>" or "stopped <number>") written to
    the FIFO ended. Hung up, interrupted or terminated, it kills the
    program (in a group of its own, with its group) first, then dies of the
    same signal."""
    before, ctty, term, stdin, stdout, stderr, group = words[:7]
    command = words[7:]
    os.close(os.open("go", os.O_RDONLY))
    os.write(1, before.encode())
    env = dict(os.environ)
    terms = {"TERM-unknown": "bitwise-no-such-terminal", "TERM-empty": "", "TERM-dumb": "dumb"}
    if term == "TERM-unset":
        env.pop("TERM", None)
    elif term in terms:
        env["TERM"] = terms[term]
    background = group == "bg"
    own_group = background or ctty == "no-ctty"
    if background:
        import termios
        attributes = termios.tcgetattr(1)
        attributes[3] |= termios.TOSTOP
        termios.tcsetattr(1, termios.TCSANOW, attributes)
    writes = {"out-file": "out", "out-full": "/dev/full"}
    # Each descriptor the program starts with, opened before any is closed.
    given = {}
    if stdin == "in-null":
        given[0] = os.open("/dev/null", os.O_RDONLY)
    elif stdin == "in-pipe":  # a pipe whose writer has ended, as ": |" gives
        given[0], writer = os.pipe()
        os.close(writer)
    if stdout in writes:
        given[1] = os.open(writes[stdout], os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o666)
    elif stdout == "out-pipe":
        reader, given[1] = os.pipe()
    if stderr == "err-file":
        given[2] = os.open("err-file", os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o666)
    closed = [fd for fd, shut in ((0, stdin == "in-closed"), (1, stdout == "out-closed")) if shut]
    child = os.fork()
    if child == 0:
        try:
            if ctty == "no-ctty":
                os.setsid()
            elif background:
                os.setpgid(0, 0)
            # As a shell starts a program: what Python ignores is not
            # ignored; in the background, the terminal's signals do what
            # they are for, even where they were ignored (tmux's panes).
            reset = [signal.SIGPIPE, signal.SIGXFSZ]
            if background:
                reset += [signal.SIGTTOU, signal.SIGTTIN, signal.SIGTSTP]
            for sig in reset:
                signal.signal(sig, signal.SIG_DFL)
            for fd, source in given.items():
                os.dup2(source, fd)  # inheritable, where the source closes on exec
            for fd in closed:
                os.close(fd)
            os.execvpe(command[0], command, env)
        except BaseException as error:
            os.write(2, f"cases.py --pane: cannot run {command[0]}: {error}\n".encode())
        os._exit(127)
    for fd in given.values():
        os.close(fd)
    ended = None

    def kill_program():
        """The program, and in a group of its own, whatever it started too."""
        for pid in ([-child] if own_group else []) + [child]:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass

    def hung_up(sig, frame):
        if ended is None:
            kill_program()
        signal.signal(sig, signal.SIG_DFL)
        os.kill(os.getpid(), sig)

    for sig in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM):
        signal.signal(sig, hung_up)
    while ended is None:
        _, status = os.waitpid(child, os.WUNTRACED)
        if os.WIFSTOPPED(status):
            kill_program()
            os.waitpid(child, 0)
            ended = f"stopped {os.WSTOPSIG(status)}"
        elif os.WIFEXITED(status):
            ended = f"exit {os.WEXITSTATUS(status)}"
        elif os.WIFSIGNALED(status):
            ended = f"signal {os.WTERMSIG(status)}"
    # What came through the pipe, once the program has ended (its lines fit
    # in the pipe), as a reader that keeps it: the end of what it started too.
    if stdout == "out-pipe":
        with open("out", "wb") as out:
            while part := os.read(reader, 65536):
                out.write(part)
    with open("ended", "w", encoding="ascii") as stream:
        stream.write(ended)
    # Kept open, until the case has read the pane and ends its session.
    while True:
        signal.pause()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
