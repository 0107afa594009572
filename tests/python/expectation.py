# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""What the tests' readers share: the program's facts as placeholders, and
an account compared whole with the expectation a reviewer approved, or
written there (bless)."""

import argparse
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


def compare(account, expected, path, shown):
    """0 where the account is the expected text; else 1, naming both, with the
    difference as diff -u shows it."""
    if account == expected:
        print(f"ok: {shown} as {path} has it")
        return 0
    print(f"FAIL: {shown} is not as {path} has it:")
    import differ  # only here: what it imports costs every case of the program's at its start
    sys.stdout.writelines(differ.texts(expected, account, path, f"{shown}, as read now"))
    return 1


def settle(account, options, facts, shown):
    """With --bless, the account written as the expectation, the facts as
    their placeholders; else the account compared with the expectation, the
    placeholders filled."""
    if options.bless:
        return bless(unfill(account, facts), options.expected, shown)
    return compare(account, fill(read_expected(options.expected), facts), options.expected, shown)
