#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""Starts bitwise one way, as a user or a script would, and checks what it
did: its standard output byte for byte, its standard error and its exit
status; in a terminal, its title and its screen too, and but where wine
draws its console, all the pane was sent (its own title, the program's,
the lines and the message, each line ended as a terminal ends one). Where
what it got differs from what it wanted, a FAIL line names it, then shows
where they first differ, as diff -u does, each line with \\r for a
carriage return, \\t for a tab, \\e for an escape, \\a for a bell and $
at its end. The cases are the entries of cases.toml, beside this:

  [cases.<name>] a case, whose keys, each of them optional, are
    needs        what it needs beyond Python: "/dev/full", "strace",
                 "localedef"; "posix" for a case of POSIX's alone
    arguments    the program's arguments
    stdin        "empty" (an empty file, the default), "closed", or
                 "silent" (a pipe held open and never written)
    stdout       "file" (the default), "pipe" (to a reader that keeps what
                 comes), "full" (/dev/full), "closed", or "broken" (a pipe
                 whose reader has gone)
    runs         the program started once for each, each a table that may
                 give its context (which its failures start with), an
                 environment to add and a stdin or stdout of its own
    locale_made  a locale that localedef makes, found through LOCPATH
    traced       its writes seen by strace: each line whole in a write of
                 its own to standard output
    terminal     a case in a terminal (a tmux pane of its own): a table of
                 its values of the matrix's dimensions (below), each the
                 dimension's first where it gives none
    want         what the program must do: lines ("out": standard output
                 holds them, as tests/expected.txt has them, "none"; in a
                 terminal "terminal" too, the screen shows them), status
                 (a number or a signal's name), error (none, or a name in
                 [errors]: the one line on standard error), title ("sent":
                 the window's title is tests/title.txt's, "kept": left as
                 it was); by default the lines out, 0, none
    windows      the Windows target's want, where it is not want
  [dimensions], [vary], [rules.<rule>]: the matrix of the program's rules
    in a terminal, whose cases, matrix-<value>-..., are every combination
    of the values of the dimensions that a target varies that no row of
    prune forbids; the rules say what each must do (cases.toml says how).

  cases.py [--tmux=TMUX] [--strace=STRACE] [--localedef=LOCALEDEF]
           [--limit=SECONDS] [--server=SOCKET] TARGET CASE EXPECTED COMMAND...
  cases.py --list TARGET
  cases.py --sample TARGET

TARGET is posix or windows; EXPECTED the file of the lines the program
writes, each ended with a line feed (tests/expected.txt: Windows' C runtime
ends each with carriage return and line feed, and the case wants them so),
with the window's title beside it, in title.txt; COMMAND the program,
behind its emulator where it has one, given in full, as the case runs in a
folder of its own below TMPDIR. --limit: the seconds after which a program
still running is killed, with its process group, and fails its case (60).
--server: a tmux server's socket, in which a case in a terminal opens a
session of its own (by default, each starts a server of its own and ends
it). --list prints the cases of TARGET, the table's then the matrix's, one
a line, each with what it needs (tmux for one in a terminal): configure
registers a test for each, or its skip. --sample prints one case of the
matrix for each value of each dimension, the one with fewest values other
than the first, for the builds that run the suite again. A case prints
"ok: CASE", or a "FAIL:" line for each fault and exits with 1; a wrong
command line exits with 2.

In the pane, tmux runs the case's own helper, pane.py, with the case's
values: once what the pane is sent is recorded, it titles the pane
"before", starts the program, and says how it ended, for the case to read.
"""

import os
import shlex
import shutil
import sys
import time
import tomllib

sys.dont_write_bytecode = True  # no test writes into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "python")]
import expectation  # noqa: E402 (the program's facts, read where they are written)

# (What the cases of the matrix need alone is imported here: they are most
# of the suite, and every import costs each one at its start. subprocess,
# signal and differ wait for a case that needs them.)

TARGETS = ("posix", "windows")
BEFORE = b"\033]2;before\033\\"  # the pane's own title, which a title left alone shows


def usage(text):
    print(f"cases.py: {text}", file=sys.stderr)
    sys.exit(2)


def read_table():
    with open(os.path.join(HERE, "cases.toml"), "rb") as stream:
        return tomllib.load(stream)


# The matrix.

def holds(row, target, values):
    if row["target"] not in (target, "any") and not (target == "windows" and row["target"] == "wine"):
        return False
    for key, wanted in (("when", True), ("unless", False)):
        for name, allowed in row.get(key, {}).items():
            allowed = allowed if isinstance(allowed, list) else [allowed]
            if (values[name] in allowed) != wanted:
                return False
    return True


def decide(table, rule, target, values):
    for row in table["rules"][rule]:
        if holds(row, target, values):
            return row["outcome"]
    usage(f"the rules give no {rule} for {values}")


def matrix(table, target):
    """Each case of TARGET's matrix, in order (the last dimension turns
    fastest), as its name, its values and how many of them are not their
    dimension's first."""
    dims = table["dimensions"]
    varied = table["vary"][target]
    names = list(dims)
    at = [0] * len(names)
    while True:
        values = {name: dims[name][at[d]] for d, name in enumerate(names)}
        if decide(table, "prune", target, values) == "no":
            name = "-".join(["matrix"] + [values[n] for n in names if n in varied])
            yield name, values, sum(1 for a in at if a > 0)
        for d in reversed(range(len(names))):
            if names[d] in varied and at[d] < len(dims[names[d]]) - 1:
                at[d] += 1
                break
            at[d] = 0
        else:
            return


def sample(table, target):
    chosen = {}
    cases = list(matrix(table, target))
    for index, (_, values, others) in enumerate(cases):
        for name in table["vary"][target]:
            key = (name, values[name])
            if key not in chosen or others < chosen[key][0]:
                chosen[key] = (others, index)
    picked = {index for _, index in chosen.values()}
    return [name for index, (name, _, _) in enumerate(cases) if index in picked]


def listed(table, target):
    """The cases of TARGET, each with what it needs, as --list prints them."""
    lines = []
    for name, case in table["cases"].items():
        needs = [need for need in case.get("needs", []) if need != "posix"]
        if "posix" in case.get("needs", []) and target != "posix":
            continue
        if "terminal" in case:
            needs = ["tmux"] + needs
        lines.append(" ".join([name] + needs))
    for name, values, _ in matrix(table, target):
        lines.append(name + " tmux" + (" /dev/full" if values["stdout"] == "out-full" else ""))
    return lines


# Where what a case got differs from what it wanted.

def shown(data):
    """A file's bytes as lines, each written out as a failure shows it."""
    text = data.decode("utf-8", "backslashreplace")
    for raw, written in (("\r", "\\r"), ("\t", "\\t"), ("\033", "\\e"), ("\a", "\\a")):
        text = text.replace(raw, written)
    return "".join(line + "$\n" for line in text.removesuffix("\n").split("\n")) if text else ""


class Case:
    def __init__(self, options, table):
        self.options = options
        self.table = table
        self.failures = 0
        self.context = ""
        self.eol = "\r\n" if options.target == "windows" else "\n"
        self.lines = expectation.read_lines(options.expected)
        self.title = expectation.read_title(os.path.join(os.path.dirname(options.expected), "title.txt"))
        self.report = "".join(line + self.eol for line in self.lines).encode()

    def fail(self, text):
        print(f"FAIL: {self.context}{text}", flush=True)
        self.failures += 1

    def same(self, what, wanted, got, made_from=None):
        """Whether two byte strings are the same; else a FAIL, and where
        they first differ."""
        if wanted == got:
            return True
        self.fail(f"{what} differs from what is wanted{f' (made from {made_from})' if made_from else ''};"
                  " where they first differ, wanted -, got +:")
        wanted_shown, got_shown = shown(wanted), shown(got)
        if wanted_shown == got_shown:
            print("(they differ only in whether the last line ends)")
            return False
        import differ
        sys.stdout.writelines(differ.first_change(wanted_shown, got_shown))
        sys.stdout.flush()
        return False

    def status(self, got, wanted):
        """got: ("exit", status), ("signal", number) or ("stopped", number)."""
        kind, number = got
        import signal
        if kind == "stopped":
            self.fail(f"the program did not end by itself: it was stopped ({signal.Signals(number).name}),"
                      " and is killed")
            return
        # As a shell's $? gives it: 128 and the signal's number, for a death by one.
        raw = number if kind == "exit" else 128 + number
        name = str(number) if kind == "exit" else signal.Signals(number).name
        if name != str(wanted):
            self.fail(f"exit status {raw} ({name}), wanted {wanted}")

    def error_line(self, error):
        return b"" if error == "none" else (self.table["errors"][error] + self.eol).encode()

    def want(self, case):
        wanted = {"lines": "out", "status": 0, "error": "none", "title": "kept"}
        wanted.update(case.get("want", {}))
        if self.options.target == "windows":
            wanted.update(case.get("windows", {}))
        return wanted

    # A case outside a terminal.

    def run(self, command, stdin, stdout, environment):
        """Runs the program in a session of its own, killed with its process
        group if it takes too long; returns how it ended (None if it did not
        end by itself) and what it wrote on standard output and standard error."""
        import signal
        import subprocess
        env = dict(os.environ)
        env.update(environment)
        closed = []  # its descriptors that it starts without
        held = []  # what the case holds open while the program runs
        if stdin == "empty":
            stdin_file = open("empty", "rb")
            held.append(stdin_file)
        elif stdin == "silent":
            stdin_file, writing = os.pipe()
            held += [stdin_file, writing]
        else:
            stdin_file = None
            closed.append(0)
        with open("out", "wb") as out, open("err", "wb") as err:
            if stdout == "file":
                stdout_file = out
            elif stdout == "pipe":
                stdout_file = subprocess.PIPE
            elif stdout == "full":
                stdout_file = open("/dev/full", "wb")
                held.append(stdout_file)
            elif stdout == "broken":
                reading, stdout_file = os.pipe()
                os.close(reading)
                held.append(stdout_file)
            else:
                stdout_file = None
                closed.append(1)
            process = subprocess.Popen(command, stdin=stdin_file, stdout=stdout_file, stderr=err, env=env,
                                       start_new_session=True, preexec_fn=closer(closed))
            try:
                piped, _ = process.communicate(timeout=self.options.limit)
                ended = ("exit", process.returncode) if process.returncode >= 0 else ("signal", -process.returncode)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                piped, _ = process.communicate()
                ended = None
            if piped is not None:
                out.write(piped)
        for file in held:
            os.close(file) if isinstance(file, int) else file.close()
        with open("out", "rb") as out, open("err", "rb") as err:
            return ended, out.read(), err.read()

    def outside(self, case):
        import subprocess
        wanted = self.want(case)
        command = self.options.command
        if "locale_made" in case:
            locale = case["locale_made"]
            language, _, charmap = locale.partition(".")
            os.mkdir("locales")
            if subprocess.run([self.options.localedef, "-i", language, "-f", charmap, f"locales/{locale}"],
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode != 0:
                self.fail(f"localedef could not make {locale}")
                return
        for run in case.get("runs", [{}]):
            self.context = f"{run['context']}: " if "context" in run else ""
            environment = dict(run.get("environment", {}))
            if "locale_made" in case:
                environment["LOCPATH"] = os.path.abspath("locales")
            started = command
            if case.get("traced"):
                # LeakSanitizer cannot run under ptrace, as strace runs the
                # program: a sanitized build looks for leaks in the other cases.
                asan = os.environ.get("ASAN_OPTIONS")
                environment["ASAN_OPTIONS"] = f"{asan}:detect_leaks=0" if asan else "detect_leaks=0"
                started = [self.options.strace, "-o", "trace", "-qq", "-s", "1000",
                           "-e", "trace=write,writev,pwrite64,pwritev", "-e", "signal=none"] + command
            started = started + case.get("arguments", [])
            ended, out, err = self.run(started, run.get("stdin", case.get("stdin", "empty")),
                                       run.get("stdout", case.get("stdout", "file")), environment)
            if ended is None:
                self.fail(f"the program did not end by itself: {command[-1]} still running after"
                          f" {self.options.limit} seconds: killed")
                continue
            self.same("standard output", self.report if wanted["lines"] == "out" else b"", out,
                      self.options.expected if wanted["lines"] == "out" else None)
            self.status(ended, wanted["status"])
            self.same("standard error", self.error_line(wanted["error"]), err)
            if case.get("traced"):
                self.writes()

    def writes(self):
        """The writes to standard output, as strace shows them: each line
        whole in a write of its own (the lines hold no character that it
        would show escaped)."""
        with open("trace", encoding="utf-8", errors="replace") as trace:
            got = "".join(line for line in trace
                          if line.partition("(")[0].isalnum() and line.partition("(")[2].startswith("1, "))
        wanted = "".join(f'write(1, "{line}\\n", {len(line.encode()) + 1}) = {len(line.encode()) + 1}\n'
                         for line in self.lines)
        self.same("the trace of its writes to standard output", wanted.encode(), got.encode())

    # A case in a terminal.

    def tmux(self, *commands, timeout=10):
        """One tmux client, with its commands, which ; parts: its output,
        or None where it failed or took too long."""
        words = [self.options.tmux, "-S", "tmux", "-f", "/dev/null"]
        for command in commands:
            words += list(command) + [";"]
        status, out, err = spawned(words[:-1], timeout)
        if status != 0:
            sys.stdout.write(err.decode(errors="replace"))
            return None
        return out

    def inside(self, values, wanted, check_sent):
        """The program in a pane of its own, started as values say; checked
        against wanted."""
        session = self.session
        open("out", "wb").close()
        os.mkfifo("go")  # the pane starts the program once it is opened
        os.mkfifo("ended")  # where it says how the program ended
        ended = os.open("ended", os.O_RDONLY | os.O_NONBLOCK)
        start = []
        if not self.options.server:
            start = [("start-server",), ("set-option", "-g", "status", "off")]
        new = ["new-session", "-d", "-P", "-F", "#{pane_pid}", "-s", session, "-x", "100", "-y", "20",
               "-c", os.getcwd()]
        # A server's panes take its environment, to which this check's mark
        # (check.py's) is added, so that the check sees what the pane leaves
        # running. The pane's command as words of its own: tmux runs them
        # as they are, not through a shell.
        if os.environ.get("BITWISE_CHECK_MARKS"):
            new += ["-e", f"BITWISE_CHECK_MARKS={os.environ['BITWISE_CHECK_MARKS']}"]
        new += [sys.executable, "-S", os.path.join(HERE, "pane.py"), BEFORE.decode()] + \
            [values[name] for name in self.table["dimensions"]] + self.options.command
        record = f"cd {shlex.quote(os.getcwd())} || exit; cat >tty; " \
                 f"{shlex.quote(self.options.tmux)} -S tmux wait-for -S {session}-recorded"
        started = self.tmux(*start, new, ("pipe-pane", "-t", session, "-O", record))
        if started is None:
            self.fail("tmux could not start a terminal and record it")
            return
        self.pane_pid = int(started.split()[0])
        deadline = time.monotonic() + self.options.limit
        how = opened("go", deadline) and read_all(ended, deadline)
        os.close(ended)
        if not how:
            self.fail(f"the program in the terminal did not end within {self.options.limit} seconds;"
                      " the pane shows:")
            screen = self.tmux(("capture-pane", "-t", session, "-p"), timeout=10) or b""
            sys.stdout.write("".join(line + "\n" for line in screen.decode(errors="replace").split("\n") if line))
            return
        kind, number = how.decode().split()
        ended = (kind, int(number))
        # pipe-pane with no command ends the recording; then the session of
        # a server given ends, which hangs up the pane.
        ending = [("kill-session", "-t", session)] if self.options.server else []
        got = self.tmux(("display-message", "-t", session, "-p", "#{pane_title}"),
                        ("capture-pane", "-t", session, "-p"), ("pipe-pane", "-t", session),
                        ("wait-for", f"{session}-recorded"), *ending, timeout=self.options.limit)
        if got is None:
            self.fail("the terminal's recording did not end")
            return
        self.ended = bool(ending)
        title, _, screen = got.partition(b"\n")
        title = title.decode(errors="replace")
        screen = b"".join(line + b"\n" for line in screen.split(b"\n") if line)
        with open("tty", "rb") as stream:
            tty = stream.read()
        with open("out", "rb") as stream:
            out = stream.read()

        message = b"" if wanted["error"] == "none" else self.table["errors"][wanted["error"]].encode() + b"\n"
        screen_wanted = b""
        if wanted["lines"] == "terminal":
            screen_wanted = "".join(line + "\n" for line in self.lines).encode()
        if values["stderr"] == "err-tty":
            screen_wanted += message
        title_wanted = self.title if wanted["title"] == "sent" else "before"
        sent_wanted = BEFORE + (f"\033]0;{self.title}\a".encode() if wanted["title"] == "sent" else b"") + \
            screen_wanted.replace(b"\n", b"\r\n")
        self.status(ended, wanted["status"])
        if title != title_wanted:
            self.fail(f'window title "{title}", wanted "{title_wanted}"')
        self.same("screen", screen_wanted, screen, self.made_from)
        self.same("standard output", self.report if wanted["lines"] == "out" else b"", out,
                  self.options.expected if wanted["lines"] == "out" else None)
        if values["stderr"] == "err-file":
            with open("err-file", "rb") as stream:
                self.same("standard error", self.error_line(wanted["error"]), stream.read())
        # Wine draws its console with sequences of its own: what it sends is
        # compared only where nothing of the program's may come.
        if check_sent(screen_wanted):
            self.same("what the terminal was sent", sent_wanted, tty)
        if self.failures:
            print("The terminal was sent:")
            sys.stdout.write(shown(tty))


def closer(descriptors):
    """What a child runs before the program, to close these of its
    descriptors: None, where there are none."""
    if not descriptors:
        return None
    return lambda: [os.close(descriptor) for descriptor in descriptors]


def spawned(words, timeout):
    """Runs words, reading /dev/null, and takes what they write: their exit
    status (None where they were killed, past timeout), standard output and
    standard error."""
    import select
    out, out_end = os.pipe()
    err, err_end = os.pipe()
    pid = os.posix_spawnp(words[0], words, os.environ,
                          file_actions=[(os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
                                        (os.POSIX_SPAWN_DUP2, out_end, 1), (os.POSIX_SPAWN_DUP2, err_end, 2)])
    os.close(out_end)
    os.close(err_end)
    got = {out: b"", err: b""}
    poll = select.poll()
    for descriptor in got:
        poll.register(descriptor, select.POLLIN)
    deadline = time.monotonic() + timeout
    open_ends = len(got)
    while open_ends:
        left = deadline - time.monotonic()
        ready = poll.poll(max(left, 0) * 1000) if left > 0 else []
        if not ready:
            import signal
            os.kill(pid, signal.SIGKILL)
            break
        for descriptor, _ in ready:
            part = os.read(descriptor, 65536)
            got[descriptor] += part
            if not part:
                poll.unregister(descriptor)
                open_ends -= 1
    _, status = os.waitpid(pid, 0)
    os.close(out)
    os.close(err)
    return (os.waitstatus_to_exitcode(status) if open_ends == 0 else None), got[out], got[err]


def opened(fifo, deadline):
    """Opens fifo for writing, and closes it, which its reader sees: whether
    a reader opened it before deadline."""
    while time.monotonic() < deadline:
        try:
            os.close(os.open(fifo, os.O_WRONLY | os.O_NONBLOCK))
            return True
        except OSError:  # no reader yet
            time.sleep(0.002)
    return False


def read_all(descriptor, deadline):
    """All that comes through a FIFO opened without waiting, once its writer
    has closed it; None where it has not by deadline."""
    import select
    got = b""
    poll = select.poll()
    poll.register(descriptor, select.POLLIN)
    while True:
        left = deadline - time.monotonic()
        if left <= 0 or not poll.poll(left * 1000):
            return None
        try:
            part = os.read(descriptor, 4096)
        except BlockingIOError:
            continue
        if not part:
            if got:
                return got
            time.sleep(0.002)  # where no writer has come yet, and the system says so
        got += part


def arguments(argv):
    import argparse
    parser = argparse.ArgumentParser(prog="cases.py", allow_abbrev=False,
                                     usage="cases.py [OPTION...] TARGET CASE EXPECTED COMMAND...")
    parser.add_argument("--tmux", default="tmux")
    parser.add_argument("--strace", default="strace")
    parser.add_argument("--localedef", default="localedef")
    parser.add_argument("--limit", type=int, default=60)
    parser.add_argument("--server")
    parser.add_argument("target")
    parser.add_argument("case")
    parser.add_argument("expected")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args(argv)
    if not options.command:
        parser.error("no COMMAND")
    if options.limit <= 0:
        usage(f"--limit wants whole seconds, not '{options.limit}'")
    return options


def main(argv):
    if argv[:1] in (["--list"], ["--sample"]):
        if len(argv) != 2:
            usage(f"usage: cases.py {argv[0]} TARGET")
        if argv[1] not in TARGETS:
            usage(f"no such target: {argv[1]} (posix or windows)")
        table = read_table()
        print("\n".join(listed(table, argv[1]) if argv[0] == "--list" else sample(table, argv[1])))
        return 0
    options = arguments(argv)
    if options.target not in TARGETS:
        usage(f"no such target: {options.target} (posix or windows)")
    table = read_table()
    values = None
    if options.case.startswith("matrix-"):
        values = next((values for name, values, _ in matrix(table, options.target) if name == options.case), None)
    entry = table["cases"].get(options.case)
    if (values is None and entry is None) or \
            (entry is not None and "posix" in entry.get("needs", []) and options.target != "posix"):
        usage(f"no such case: {options.case}")
    case = Case(options, table)
    options.command = [os.path.abspath(word) if os.path.exists(word) else word for word in options.command]
    options.expected = os.path.abspath(options.expected)
    work = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"bitwise-test.{os.getpid()}")
    os.mkdir(work, 0o700)
    # Its socket is named from here, since a socket's path may be only about
    # a hundred bytes long (a server given is reached through a link here).
    os.chdir(work)
    open("empty", "wb").close()
    case.session = f"case-{os.getpid()}"
    case.pane_pid = None
    case.ended = False  # its session, by the case itself
    try:
        if options.server:
            os.symlink(options.server, "tmux")
        if values is not None:
            wanted = {rule: decide(table, rule, options.target, values)
                      for rule in ("title", "lines", "status", "error")}
            case.made_from = "the rules"
            case.inside(values, wanted, lambda screen: options.target == "posix" or
                        (wanted["title"] == "kept" and not screen))
        elif "terminal" in entry:
            values = {name: entry["terminal"].get(name, first[0]) for name, first in table["dimensions"].items()}
            wanted = case.want(entry)
            case.made_from = options.expected
            case.inside(values, wanted, lambda screen: options.target == "posix" or
                        (wanted["title"] == "kept" and not screen))
        else:
            case.outside(entry)
    finally:
        # Whatever a pane still runs is hung up with its terminal: the case's
        # session of a server given with --server, else its own server.
        if os.path.exists("tmux") and not case.ended:
            case.tmux(("kill-session", "-t", case.session) if options.server else ("kill-server",), timeout=10)
        gone(case.pane_pid)
        os.chdir("/")
        shutil.rmtree(work)
    if case.failures:
        print(f"{options.case}: failed, for the {case.failures} reasons above" if case.failures > 1
              else f"{options.case}: failed, for the reason above")
        return 1
    print(f"ok: {options.case}")
    return 0


def gone(pid, seconds=5):
    """Waits until the pane's process has ended (or waits to be reaped), so
    that nothing of the case's outlasts it."""
    if pid is None:
        return
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            with open(f"/proc/{pid}/stat", encoding="ascii", errors="replace") as stat:
                if stat.read().rpartition(")")[2].split()[0] in ("Z", "X"):
                    return
        except OSError:
            return
        time.sleep(0.005)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
