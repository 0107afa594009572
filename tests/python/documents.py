# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""The documents say what the program writes, and name files by the
version, as the program and project() do.

  documents.py --source <source folder> --version <project's version>
               --renderers <renderer>...

- README.md, windows/README.txt and bitwise.1 each show the lines of
  tests/expected.txt, all of them, one after another, each a whole line of
  its own (less its indent, and in the man page with roff's \\- read as -);
- in them, any other line that begins as a copy of one of those ("Line <n>
  -") is that line, whole;
- the window title that the documents give, wherever they name it (the
  window "<title>", ESC ] 0 ; <title> BEL, ]0;<title>), is that of
  tests/title.txt, which the tests in a terminal expect; README.md,
  windows/README.txt and bitwise.1 each name it;
- wherever a document lists the man page's renderers, it lists those
  given, in their order (tests/man_page.py --renderers);
- each command block installs what CMakePresets.json says that what it
  runs needs (below), and .ci/run what every preset needs;
- every -D variable a document gives is one that the build reads, and
  every preset it names is one of CMakePresets.json;
- no document writes the version out (CHANGELOG.md, which records each
  release, aside): a file name says <version>, or the build writes it in.

Each line that drifts fails the test, with its document and line number."""

import argparse
import glob
import json
import os
import re
import sys

sys.dont_write_bytecode = True  # no test writes into the source tree
import blocks  # noqa: E402
import expectation  # noqa: E402

SHOWN = ["README.md", "windows/README.txt", "bitwise.1"]  # the documents that show the lines and name the title
DOCUMENTS = ["README.md", "HACKING.md", "RELEASING.md", "PACKAGING.md", "windows/README.txt", "bitwise.1"]
WITH_BLOCKS = ["README.md", "HACKING.md", "RELEASING.md", "PACKAGING.md"]
# Where a document names the window's title, the title being the group.
TITLES = [r'window "([^"]*)"',  # README.md, windows/README.txt
          r"window \.Dq ([^ ]+)",  # bitwise.1
          r"ESC \] 0 ; ([^ ]+) BEL",
          r"\]0;([^ ]+)"]

failures = []


def fail(text):
    print(f"FAIL: {text}")
    failures.append(text)


def read(source, document):
    with open(os.path.join(source, document), encoding="utf-8", newline="") as stream:
        return stream.read()


def lines_of(text):
    """The lines of a text, each without its line feed."""
    lines = text.split("\n")
    return lines[:-1] if lines[-1] == "" else lines


def check_lines(source, wanted):
    """The program's lines, shown one after another, and any line that
    begins as one of them that line, whole."""
    for document in SHOWN:
        run, found = 0, False  # how many of the lines, in order, end at this line
        for n, line in enumerate(lines_of(read(source, document)), 1):
            text = line.lstrip(" \t")
            if document == "bitwise.1":
                text = text.replace("\\-", "-")
            if text == wanted[run]:
                run += 1
                if run == len(wanted):
                    found, run = True, 0
            else:
                run = 1 if text == wanted[0] else 0
            named = re.match(r"Line ([0-9]+) -", text)
            if not named:
                continue
            number = int(named[1])
            if not 1 <= number <= len(wanted):
                fail(f'{document}:{n}: "{text}" names a line the program does not write (tests/expected.txt)')
            elif text != wanted[number - 1]:
                fail(f'{document}:{n}: "{text}" is not line {number} as the program writes it,'
                     f' "{wanted[number - 1]}" (tests/expected.txt)')
        if not found:
            fail(f"{document}: does not show the {len(wanted)} lines of tests/expected.txt, one after another")


def check_titles(source, wanted):
    """The window's title wherever a document names it, and named in each
    document that shows the lines."""
    named = set()
    for document in DOCUMENTS:
        text = read(source, document)
        flat = text.replace("\n", " ")  # a name may run over a line's end
        for pattern in TITLES:
            for match in re.finditer(pattern, flat):
                if match[1] == wanted:
                    named.add(document)
                else:
                    line = text.count("\n", 0, match.start()) + 1
                    fail(f'{document}:{line}: names the window "{match[1]}", not "{wanted}",'
                         f" the title that the program sets (tests/title.txt)")
    for document in SHOWN:
        if document not in named:
            fail(f"{document}: does not name the window's title, \"{wanted}\" (tests/title.txt)")


def check_renderers(source, renderers):
    """The man page's renderers, wherever a document lists them ("renderer
    (<one>, <another> or <the last>)"): those the test knows, in its order."""
    listed = ", ".join(renderers[:-1]) + " or " + renderers[-1] if len(renderers) > 1 else renderers[0]
    wanted = f"renderer ({listed})"
    for document in DOCUMENTS:
        text = re.sub(r"[ \t\n]+", " ", read(source, document))
        for phrase in re.findall(r"renderer \([^)]*\)", text):
            if phrase != wanted:
                fail(f'{document}: lists the man page\'s renderers as "{phrase}", not as "{wanted}",'
                     f" those that tests/man_page.py --renderers names")


def read_presets(source):
    """Each configure preset's vendor "bitwise", by name: its "build" and
    "test" packages, and "with", the presets whose packages it needs too."""
    with open(os.path.join(source, "CMakePresets.json"), encoding="utf-8") as stream:
        presets = json.load(stream)["configurePresets"]
    return {preset["name"]: {part: preset.get("vendor", {}).get("bitwise", {}).get(part, [])
                             for part in ("with", "build", "test")} for preset in presets}


def needs_of(presets, name, parts):
    """The packages of those parts of the preset, and of the presets it is
    with, in that order (a preset that is not there, which the check of the
    presets named fails, needs none)."""
    if name not in presets:
        return []
    needs = [package for part in parts for package in presets[name][part]]
    for other in presets[name]["with"]:
        needs += needs_of(presets, other, parts)
    return needs


def check_blocks(source, presets):
    """What each command block installs: at least what CMakePresets.json
    says that what the block runs needs: git for a clone; a preset's "build"
    for each --preset it names, and its "test" too where the block runs its
    workflow or ctest; the release's, the hidden preset release, for
    python3 cmake/release.py (its build's alone for a second make,
    --second-make, which runs no tests); and the i386 architecture added
    for a package of it. A block that continues the one before it has what
    that one installed, and needs what it runs itself."""
    for document in WITH_BLOCKS:
        try:
            found = blocks.read(os.path.join(source, document))
        except blocks.Unclosed:
            fail(f"{document}: ends inside a fenced block, so .ci/blocks runs none of its blocks")
            continue
        before = ""
        for block in found:
            text = before + block.text if block.continues else block.text
            before = text
            installed = [word for install in re.findall(r"apt-get install -y ([^\n]*)", text)
                         for word in install.split(" ") if word]
            needs = ["git"] if "git clone " in block.text else []
            tested = re.search(r"(^|[ \n])ctest ", block.text) is not None
            named = [match[0] for match in re.finditer(r"(--workflow )?--preset [a-z0-9-]+", block.text)]
            if "cmake/release.py --second-make" in block.text:
                named.append("--preset release")
            elif "cmake/release.py" in block.text:
                named.append("--workflow --preset release")
            for name in named:
                parts = ["build", "test"] if tested or name.startswith("--workflow ") else ["build"]
                needs += needs_of(presets, name.split(" ")[-1], parts)
            needs = list(dict.fromkeys(needs))
            lacks = [package for package in needs if package not in installed]
            foreign = [package for package in needs
                       if package.endswith(":i386") and "dpkg --add-architecture i386" not in text]
            if lacks:
                fail(f"{document}:{block.line}: its block does not install {' '.join(lacks)}, which what it"
                     f' runs needs (CMakePresets.json\'s vendor "bitwise")')
            if foreign:
                fail(f"{document}:{block.line}: its block does not add the architecture i386, for"
                     f" {' '.join(foreign)}")


def check_names(source, presets):
    """Every variable that a document gives with -D (-D<NAME>=... or -D
    <NAME>=...) is one that the build reads, and every preset it names is
    one of CMakePresets.json: a variable of CMake's own (CMAKE_*,
    BUILD_TESTING), or one that the build's own CMake code names (the
    project, its modules, scripts and toolchain files, and the tests'
    registration; not the tests' scripts or the table of mutations, which
    name wrong ones on purpose). A name that begins with _ is the
    compiler's (-D_FORTIFY_SOURCE)."""
    files = [name for folder in ("cmake", "tests/register")
             for name in glob.glob(f"{folder}/**/*.cmake", root_dir=source, recursive=True)]
    files += ["CMakeLists.txt", "tests/CMakeLists.txt", "tests/register.cmake", "CMakePresets.json"]
    code = "".join(read(source, file) + "\n" for file in files)
    for document in DOCUMENTS:
        for n, line in enumerate(lines_of(read(source, document)), 1):
            for name in re.findall(r"-D ?([A-Z][A-Z0-9_]*)=", line):
                if name.startswith("CMAKE_") or name == "BUILD_TESTING":
                    continue
                if not re.search(rf"[^A-Za-z0-9_]{name}[^A-Za-z0-9_]", code):
                    fail(f"{document}:{n}: gives -D{name}, which nothing of the build reads")
            for preset in re.findall(r"--preset ([a-z0-9-]+)", line):
                if preset not in presets:
                    fail(f"{document}:{n}: names the preset {preset}, which CMakePresets.json has not")


def check_ci(source, presets):
    """CI's installs, which it makes before anything else, with no CMake yet
    to read CMakePresets.json: what every preset needs, to build and to test."""
    ci = read(source, ".ci/run").replace("\\\n", " ")  # the lines that a \ continues, as one
    installed = [word for install in re.findall(r"\napt-get install ([^\n]*)", ci)
                 for word in install.split(" ") if word and not word.startswith("-")]
    lacks = list(dict.fromkeys(package for name in presets for package in needs_of(presets, name, ["build", "test"])
                               if package not in installed))
    if lacks:
        fail(f".ci/run: its apt-get install does not install {', '.join(lacks)}, which the presets need"
             f' (CMakePresets.json\'s vendor "bitwise")')
    elif "\ndpkg --add-architecture i386\n" not in ci:
        fail(".ci/run: it does not add the architecture i386 before it installs")
    else:
        print("ok: .ci/run installs what every preset needs")


def check_version(source, version):
    pattern = rf"(^|[^0-9.]){re.escape(version)}([^0-9]|\.[^0-9]|\.?$)"
    for document in DOCUMENTS:
        for n, line in enumerate(lines_of(read(source, document)), 1):
            if re.search(pattern, line):
                fail(f"{document}:{n}: writes out the version, {version}, which project() in"
                     f" CMakeLists.txt sets: say <version>")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", required=True, help="the source folder")
    parser.add_argument("--version", required=True, help="project()'s version")
    parser.add_argument("--renderers", required=True, nargs="+", help="tests/man_page.py --renderers's names")
    options = parser.parse_args()
    source = options.source
    check_lines(source, expectation.read_lines(os.path.join(source, "tests", "expected.txt")))
    check_titles(source, expectation.read_title(os.path.join(source, "tests", "title.txt")))
    check_renderers(source, options.renderers)
    presets = read_presets(source)
    check_blocks(source, presets)
    check_names(source, presets)
    check_ci(source, presets)
    check_version(source, options.version)
    if failures:
        print(f"The documents drift from the program and project(), at {len(failures)} places (above).")
        return 1
    print("ok: the window's title, as tests/title.txt gives it, wherever the documents name it")
    print("ok: the lines of tests/expected.txt in README.md, windows/README.txt and bitwise.1,"
          " and no version written out")
    return 0


if __name__ == "__main__":
    sys.exit(main())
