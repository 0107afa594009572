# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""The program's facts, read where each is written (the window's title in
tests/title.txt, the lines in tests/expected.txt, the version given from
project()), with what follows from them; and what the tests' readers
share: the facts as placeholders, and an account compared whole with the
expectation a reviewer approved, or written there (bless). As a command,
it prints the facts named, for configure."""

import argparse
import os
import shlex
import sys


def command_line(doc):
    """A reader's command line: what it reads is its own to add; every one
    takes --expected, --fact NAME=VALUE and --bless."""
    parser = argparse.ArgumentParser(description=doc.split("\n\n")[0])
    parser.add_argument("--expected", required=True)
    parser.add_argument("--fact", action="append", default=[], metavar="NAME=VALUE")
    parser.add_argument("--bless", action="store_true")
    return parser


def read_facts(pairs, title=None, lines=None):
    """The facts as (placeholder, value) pairs, a longer value first, which a
    shorter one may be part of: NAME=VALUE pairs as @NAME@, the window's
    title from its file as @TITLE@, the lines from theirs as @LINE_<n>@."""
    facts = []
    for pair in pairs:
        name, equals, value = pair.partition("=")
        if not equals or not name or not value:
            raise ValueError(f"{pair}: not NAME=VALUE")
        facts.append((f"@{name}@", value))
    if title:
        facts.append(("@TITLE@", read_title(title)))
    if lines:
        for number, line in enumerate(read_lines(lines), 1):
            facts.append((f"@LINE_{number}@", line))
    facts.sort(key=lambda fact: -len(fact[1]))
    return facts


def named_facts(source, version):
    """The facts by name, as (name, value) pairs in the order they are
    filled in, for the table of mutations' @<name>@: TITLE, VERSION,
    LINE_COUNT, EXE_BYTES (the bytes the .exe writes in all, each line ended
    with CR LF), EXE_LINE_BYTES (those of each of its writes: "29, 28,
    ..."), and for each line, LINE_<n> (from 1) and ROFF_LINE_<n> (as the
    man page writes it, each - as \\-)."""
    title = read_title(os.path.join(source, "tests", "title.txt"))
    lines = read_lines(os.path.join(source, "tests", "expected.txt"))
    sizes = [len(line.encode("utf-8")) + 2 for line in lines]
    facts = [("TITLE", title), ("VERSION", version), ("LINE_COUNT", str(len(lines))),
             ("EXE_BYTES", str(sum(sizes))), ("EXE_LINE_BYTES", ", ".join(map(str, sizes)))]
    for number, line in enumerate(lines, 1):
        facts += [(f"LINE_{number}", line), (f"ROFF_LINE_{number}", line.replace("-", "\\-"))]
    return facts


def read_title(path):
    """The window's title, as tests/title.txt holds it: one line."""
    with open(path, encoding="utf-8", newline="") as stream:
        title = stream.read().removesuffix("\n")
    if not title or any(character in title for character in "\n\r\t"):
        raise ValueError(f"{path} holds not one line of title: {title!r}")
    return title


def read_lines(path):
    """The lines the program writes, as tests/expected.txt holds them, each
    ended with a line feed alone."""
    with open(path, encoding="utf-8", newline="") as stream:
        report = stream.read()
    if not report.endswith("\n") or "\r" in report:
        raise ValueError(f"{path}: its lines end with a line feed alone, the last one too")
    return report.split("\n")[:-1]


def fill(text, facts):
    """The expectation's text with each fact's placeholder filled."""
    for placeholder, value in facts:
        text = text.replace(placeholder, value)
    return text


def unfill(text, facts):
    """An account's text with each fact written as its placeholder."""
    for placeholder, value in facts:
        text = text.replace(value, placeholder)
    return text


def read_expected(path):
    with open(path, encoding="utf-8", newline="") as stream:
        return stream.read()


def bless(account, path, shown):
    """Writes the account as the expectation, for a reviewer to read in the diff."""
    with open(path, "w", encoding="utf-8", newline="\n") as stream:
        stream.write(account)
    print(f"blessed: {path}, from {shown}")
    return 0


def bless_command():
    """How to write the expectations anew: the bless.py of the build whose
    test this is (ctest runs it in a folder of that build), or of the build
    in general where it runs elsewhere."""
    folder = os.getcwd()
    while True:
        if os.path.exists(os.path.join(folder, "bless.py")) \
                and os.path.exists(os.path.join(folder, "CMakeCache.txt")):
            return f"python3 {shlex.quote(os.path.join(folder, 'bless.py'))}"
        if os.path.dirname(folder) == folder:
            return "python3 <build folder>/bless.py"
        folder = os.path.dirname(folder)


def compare(account, expected, path, shown):
    """0 where the account is the expected text; else 1, naming both, with the
    difference as diff -u shows it, and how to bless a change that is meant."""
    if account == expected:
        print(f"ok: {shown} as {path} has it")
        return 0
    print(f"FAIL: {shown} is not as {path} has it:")
    import differ  # only here: what it imports costs every case of the program's at its start
    sys.stdout.writelines(differ.texts(expected, account, path, f"{shown}, as read now"))
    print(f"Where the change is meant, write the expectations anew with {bless_command()},"
          " and read the difference before committing it.")
    return 1


def settle(account, options, facts, shown):
    """With --bless, the account written as the expectation, the facts as
    their placeholders; else the account compared with the expectation, the
    placeholders filled."""
    if options.bless:
        return bless(unfill(account, facts), options.expected, shown)
    return compare(account, fill(read_expected(options.expected), facts), options.expected, shown)


if __name__ == "__main__":
    # For configure: the facts named, a line each, as named_facts has them.
    #   expectation.py --source <folder> --version <version> NAME...
    parser = argparse.ArgumentParser(description="The program's facts, a line each.")
    parser.add_argument("--source", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("names", nargs="+")
    options = parser.parse_args()
    known = dict(named_facts(options.source, options.version))
    for name in options.names:
        if name not in known:
            parser.error(f"no fact {name}: {', '.join(known)}")
        print(known[name])
