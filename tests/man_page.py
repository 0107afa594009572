#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""Lints the man page with each renderer given, which must have nothing to
say about it, and renders it as man would, which must show its NAME line,
the program's name (no system's) in its header and footer, and the lines
of EXPECTED, as the program writes them, each a whole line.

  man_page.py PAGE EXPECTED RENDERER=PROGRAM...

RENDERER is one of those this knows, and PROGRAM its path;

  man_page.py --renderers

names them, one a line, in the order to look for them: the one list of
them, which the tests and the release read.

  man_page.py --examples [--shell=SH] PAGE PROGRAM

runs each example of the page's EXAMPLES, each command after its "$ " in
a literal block, with SH (sh), with PROGRAM (its full path) as bitwise
first on PATH, reading /dev/null, in a folder of its own below TMPDIR, and
compares what it writes, standard output and standard error together,
with the lines the page shows after it, byte for byte. It prints "ok:
EXAMPLE" for each, or a FAIL line, with where the two first differ, as
diff -u shows it, and exits with 1.
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no test writes into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "python"))
import differ  # noqa: E402 (where two texts differ)
import expectation  # noqa: E402 (the program's facts)

RENDERERS = ("mandoc", "groff", "nroff")
# What each renderer is run with to lint the page, which of its streams
# hold what it says, and what makes it render the page as a terminal shows
# it, in UTF-8 where the renderer lets one ask.
LINT = {"mandoc": ["-Tlint"], "groff": ["-ww", "-z", "-mandoc"], "nroff": ["-mandoc"]}
RENDER = {"mandoc": ["-Tutf8"], "groff": ["-mandoc", "-Tutf8"], "nroff": ["-mandoc"]}
# mandoc advises a page to leave .Os empty, for the system to name itself
# in the footer, as suits the pages of a system's own: this one names its
# program there.
OS_ADVICE = ": STYLE: operating system explicitly specified: Os bitwise ("


def examples(page, program, shell):
    """Each example of EXAMPLES, as its command and the text shown after it."""
    found, in_examples, literal = [], False, False
    with open(page, encoding="utf-8") as stream:
        for line in stream.read().split("\n"):
            if line.startswith(".Sh "):
                in_examples = line == ".Sh EXAMPLES"
            elif not in_examples:
                continue
            elif line.startswith(".Bd -literal"):
                literal = True
            elif line.startswith(".Ed"):
                literal = False
            elif literal:
                line = line.replace("\\(aq", "'").replace("\\-", "-").replace("\\e", "\\")
                if line.startswith("$ "):
                    found.append([line[2:], ""])
                elif found:
                    found[-1][1] += line + "\n"
    if not found:
        print(f"FAIL: {page} shows no example in EXAMPLES")
        return 1
    failures = 0
    work = tempfile.mkdtemp(prefix="bitwise-examples.")
    try:
        os.mkdir(os.path.join(work, "bin"))
        os.symlink(program, os.path.join(work, "bin", "bitwise"))
        env = dict(os.environ, PATH=os.path.join(work, "bin") + os.pathsep + os.environ.get("PATH", ""))
        for number, (command, shown) in enumerate(found, 1):
            folder = os.path.join(work, str(number))
            os.mkdir(folder)
            got = subprocess.run([shell, "-c", command], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT).stdout
            if got == shown.encode():
                print(f"ok: {command}")
                continue
            failures += 1
            print(f'FAIL: the example "{command}" writes other than the page shows;'
                  " where they first differ, shown -, written +:")
            sys.stdout.writelines(differ.first_change(shown, got.decode("utf-8", "replace")))
    finally:
        shutil.rmtree(work)
    if failures:
        return 1
    print(f"ok: the examples of {page}, each as it shows")
    return 0


def plain(rendered):
    """The rendering without the overstrikes and colours that make bold and
    underlined text: a character before a backspace, and ESC [ ... m."""
    out, at = [], 0
    while at < len(rendered):
        if rendered[at + 1:at + 2] == "\b":
            at += 2
            continue
        if rendered.startswith("\033[", at):
            end = at + 2
            while end < len(rendered) and (rendered[end].isdigit() or rendered[end] == ";"):
                end += 1
            if rendered[end:end + 1] == "m":
                at = end + 1
                continue
        out.append(rendered[at])
        at += 1
    return "".join(out)


def said_about(renderer, program, page):
    """What the renderer says about the page, less what is about the
    machine: mandoc looks up every page that SEE ALSO names, and says so of
    each it finds that its own index, mandoc.db, lacks (Debian keeps none;
    its man is man-db's)."""
    done = subprocess.run([program] + LINT[renderer] + [page], stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL if renderer == "nroff" else subprocess.PIPE,
                          stderr=subprocess.PIPE if renderer == "nroff" else subprocess.STDOUT)
    text = (done.stderr if renderer == "nroff" else done.stdout).decode("utf-8", "replace")
    kept = []
    for line in text.split("\n"):
        _, found, system = line.partition(OS_ADVICE)
        if not line or line.startswith("mandoc: outdated mandoc.db lacks ") or \
                (found and system.endswith(")") and system[:-1].isalpha()):
            continue
        kept.append(line)
    return done.returncode, kept


def check(renderer, program, page, expected, name, fail):
    code, said = said_about(renderer, program, page)
    # mandoc's 1 says that all it said was style advice, which is above.
    if code != 0 and not (renderer == "mandoc" and code == 1):
        fail(f"{renderer} exits with status {code} on the page")
    if said:
        fail(f"{renderer} has this to say about the page:")
        print("\n".join(said))
    done = subprocess.run([program] + RENDER[renderer] + [page], stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if done.returncode != 0:
        fail(f"{renderer} cannot render the page")
    text = plain(done.stdout.decode("utf-8", "replace")).rstrip("\n")
    lines = text.split("\n")
    if not any(line.lstrip(" ").startswith("bitwise ") and
               line.lstrip(" ")[len("bitwise "):].partition(" ")[2] == name for line in lines):
        fail(f'{renderer} shows no NAME line: bitwise, a dash, "{name}"')
    # The header and the footer name no system but the program: an empty
    # .Os has groff say "BSD" in both, and mandoc the system's name in the
    # footer.
    blank = " \t\r\n\v\f"
    shown = [line for line in lines if line.strip(blank)]
    header, footer = (shown[0], shown[-1]) if shown else ("", "")
    if "BSD" in header:
        fail(f"{renderer}'s header names BSD: {header}")
    if not (footer.startswith("bitwise ") and footer.endswith(" bitwise")):
        fail(f"{renderer}'s footer does not name the program at both ends: {footer}")
    # Each of the lines as a line of its own, indented as the page indents
    # it, and not as part of a longer one.
    whole = {line.strip(blank) for line in lines}
    for line in expected:
        if line not in whole:
            fail(f'{renderer} does not show the line "{line}"')
    return text


def main(argv):
    if argv == ["--renderers"]:
        print("\n".join(RENDERERS))
        return 0
    if argv[:1] == ["--examples"]:
        shell = "sh"
        if argv[1:2] and argv[1].startswith("--shell="):
            shell = argv.pop(1).partition("=")[2]
        if len(argv) == 3:
            return examples(argv[1], argv[2], shell)
    if len(argv) < 3 or any(pair.partition("=")[0] not in RENDERERS or not pair.partition("=")[2]
                            for pair in argv[2:]):
        print("usage: man_page.py PAGE EXPECTED RENDERER=PROGRAM... | --renderers | --examples PAGE PROGRAM",
              file=sys.stderr)
        return 2
    page, expected_file = argv[:2]
    expected = expectation.read_lines(expected_file)
    with open(page, encoding="utf-8") as stream:
        name = next((line[len(".Nd "):] for line in stream.read().split("\n") if line.startswith(".Nd ")), "")
    failures = []

    def fail(text):
        print(f"FAIL: {text}")
        failures.append(text)

    names = []
    for pair in argv[2:]:
        renderer, _, program = pair.partition("=")
        names.append(renderer)
        before = len(failures)
        text = check(renderer, program, page, expected, name, fail)
        if len(failures) != before:
            print(f"the page as {renderer} renders it:")
            print(text)
    if failures:
        return 1
    print(f"ok: the man page, linted and rendered by {' '.join(names)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
