# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""A release's BUILDINFO, or its SHA256SUMS (--file SHA256SUMS), compared
whole with its expectation (tests/accounts/BUILDINFO.txt, SHA256SUMS.txt),
or, with --bless, written there:

    buildinfo.py --release <folder> --work <the release's source tree, built>
                 --dpkg-query <dpkg-query> --expected <file> --fact VERSION=<version>
                 --fact COMMIT=<commit> --fact COMMIT_TIME=<its time> [--bless]

The expectation keeps BUILDINFO's form and its fixed lines. What is the
toolchain's or the commit's is a placeholder, filled here from one place:

    @VERSION@, @COMMIT@, @COMMIT_TIME@
                               the facts given, as the release's check
                               reads them
    @SHA256@ @SIZE@ <file>     the sum and size of <file> in the release
    @SHA256@  <file>           its sum, as SHA256SUMS gives it
    <what>: <package> @DPKG_VERSION@
                               the version of <package> (dpkg-query)
    <what>: @PACKAGES@         the packages that hold what the builds read
                               and ran, each "<package> <version>", worked
                               out here from the builds' dependency files,
                               their link records and their caches
    @ENVIRONMENT <NAME>...@    the lines of those variables that BUILDINFO
                               gives, <NAME>="<value>", in that order: the
                               values are the maker's
"""

import hashlib
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # no test writes into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "modules"))
import expectation  # noqa: E402
import link_record  # noqa: E402
from package_owners import known_paths, path_owners  # noqa: E402


def run(*command, cwd=None):
    return subprocess.run(command, check=True, cwd=cwd, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL).stdout.decode("utf-8")


# ------------------------------------------------------------------ what the builds read and ran

def cache_entry(build, name):
    """A value of a build's CMakeCache.txt: NAME:TYPE=value."""
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as stream:
        for line in stream:
            key, equals, value = line.rstrip("\n").partition("=")
            if equals and key.split(":", 1)[0] == name:
                return value
    raise KeyError(f"{build}: no {name} in its cache")


def dependency_files(build):
    """The files the compiler read for the program, from its dependency
    files, in make's syntax: a target, a colon and the files, with "\\ " for
    a space, "\\#" for a #, "$$" for a $, and a backslash ending each line
    but the last."""
    folder = os.path.join(build, "CMakeFiles", "bitwise.dir")
    read = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".d"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as stream:
            text = stream.read().replace("\\\r\n", " ").replace("\\\n", " ")
        text = text.split(": ", 1)[1]
        word, escaped = "", False
        for character in text + " ":
            if escaped:
                word += character if character in " #" else "\\" + character
                escaped = False
            elif character == "\\":
                escaped = True
            elif character in " \t\r\n":
                if word:
                    read.append(word.replace("$$", "$"))
                word = ""
            else:
                word += character
    return read


def linked_files(build):
    """The files the link took, from its record (cmake/modules/link_record.py):
    an archive for its members, but the objects of a link-time optimisation's
    own."""
    _, taken = link_record.read(os.path.join(build, "bitwise.trace"))
    return [file for file, _ in taken
            if not (".ltrans" in file and file.endswith(".ltrans.o") or file.endswith(".debug.temp.o"))]


def compiler_programs(compiler):
    """The compiler, and the programs it runs: the compiler proper, the
    assembler and the linker."""
    programs = [compiler]
    for program in ("cc1plus", "as", "ld"):
        named = run(compiler, f"-print-prog-name={program}").strip()
        path = named if os.path.isabs(named) else (named and shutil.which(named))
        if path:
            programs.append(path)
    return programs


def packages(dpkg_query, files, programs):
    """ "<package> <version>" for each package that holds one of the files,
    sorted; then, for a file in no package, a program's --version's first
    line, or "<file>, in no package"."""
    asked = sorted({path for file in files for path in known_paths(file)})
    held = path_owners(dpkg_query, asked)
    owners = list(dict.fromkeys(name for names in held.values() for name in names))
    found = sorted(set(run(dpkg_query, "-W", "-f=${Package} ${Version}\n", *owners).splitlines())) if owners else []
    for file in files:
        if not any(path in held for path in known_paths(file)):
            if programs:
                version = subprocess.run([file, "--version"], stdout=subprocess.PIPE,
                                         stderr=subprocess.DEVNULL).stdout.decode("utf-8").split("\n")[0]
                found.append(version or f"{file}, which names no version")
            else:
                found.append(f"{file}, in no package")
    return found


def tool_lists(work, dpkg_query):
    """For each list of BUILDINFO's Build-Tools, the packages it must name."""
    lists = {}
    for system in ("linux", "windows"):
        build = os.path.join(work, "build", system)
        # The cross build's compiler and resource compiler are its toolchain
        # file's, which finds them on PATH, as here.
        if system == "windows":
            ran = compiler_programs(shutil.which("i686-w64-mingw32-g++"))
            ran.append(shutil.which("i686-w64-mingw32-windres"))
        else:
            ran = compiler_programs(cache_entry(build, "CMAKE_CXX_COMPILER"))
        ran.append(cache_entry(build, "CMAKE_STRIP"))
        outside = os.path.join(os.path.realpath(work), "")
        lists[f"{system}-compiler"] = packages(dpkg_query, ran, True)
        for kind, files in (("headers", dependency_files(build)), ("linked", linked_files(build))):
            files = list(dict.fromkeys(file for file in files if not file.startswith(outside)))
            lists[f"{system}-{kind}"] = packages(dpkg_query, files, False)
    return lists


# ------------------------------------------------------------------ the expectation, filled

def environment_lines(names, account):
    """The lines of the account's Environment that name one of the variables,
    in the order of the names: the maker's values, which no test knows."""
    given = {}
    for line in account.split("\nEnvironment:\n", 1)[-1].split("\n"):
        name, equals, value = line.strip().partition("=")
        if line.startswith(" ") and equals and value.startswith('"'):
            given.setdefault(name, line)
    return [given[name] for name in names if name in given]


def filled(text, release, dpkg_query, lists, account=""):
    """The expectation with every placeholder but the facts' filled."""
    lines = []
    for line in text.split("\n"):
        what, _, rest = line.strip().partition(": ")
        if line.startswith(" @SHA256@ @SIZE@ ") or line.startswith("@SHA256@  "):
            name = line.split(" ")[-1]
            path = os.path.join(release, name)
            if os.path.exists(path):
                with open(path, "rb") as stream:
                    digest = hashlib.sha256(stream.read()).hexdigest()
                if line.startswith(" "):
                    line = f" {digest} {os.path.getsize(path)} {name}"
                else:
                    line = f"{digest}  {name}"
        elif rest == "@PACKAGES@":
            lines += [f" {what}: {package}" for package in lists.get(what, [f"@PACKAGES@ of no build: {what}"])]
            continue
        elif rest.endswith(" @DPKG_VERSION@"):
            package = rest[:-len(" @DPKG_VERSION@")]
            line = f" {what}: {run(dpkg_query, '-W', '-f=${Package} ${Version}', package)}"
        elif line.startswith("@ENVIRONMENT ") and line.endswith("@"):
            lines += environment_lines(line[1:-1].split()[1:], account)
            continue
        lines.append(line)
    return "\n".join(lines)


def sum_line(line):
    """The placeholder form of a line " <SHA-256> <size> <file>" (BUILDINFO's)
    or "<SHA-256>  <file>" (SHA256SUMS'), or None."""
    parts = line.split(" ")
    if len(parts) == 4 and not parts[0] and len(parts[1]) == 64 and parts[2].isdigit():
        return f" @SHA256@ @SIZE@ {parts[3]}"
    if len(parts) == 3 and len(parts[0]) == 64 and not parts[1]:
        return f"@SHA256@  {parts[2]}"
    return None


def unfilled(text, release, dpkg_query, lists, environment_kept):
    """BUILDINFO with what the expectation fills written as its placeholder,
    where it is what filling would give: the sums, the lists, the versions,
    and the environment as the expectation's @ENVIRONMENT ...@ lines give it."""
    lines = text.split("\n")
    out = []
    at = 0
    while at < len(lines):
        line = lines[at]
        what, _, rest = line.strip().partition(": ")
        placeholder = None
        if sum_line(line):
            placeholder = sum_line(line)
        elif line.startswith(" ") and what in lists:
            wanted = [f" {what}: {package}" for package in lists[what]]
            if wanted == lines[at:at + len(wanted)]:
                out.append(f" {what}: @PACKAGES@")
                at += len(wanted)
                continue
        elif line.startswith(" ") and rest.count(" ") == 1 and not rest.startswith('"'):
            placeholder = f" {what}: {rest.split(' ')[0]} @DPKG_VERSION@"
        if placeholder and filled(placeholder, release, dpkg_query, {}) == line:
            line = placeholder
        out.append(line)
        at += 1
    text = "\n".join(out)
    for environment in environment_kept:
        variables = filled(environment, release, dpkg_query, {}, text)
        if variables and "\n" + variables + "\n" in text:
            text = text.replace("\n" + variables + "\n", "\n" + environment + "\n", 1)
    return text


def main():
    parser = expectation.command_line(__doc__)
    parser.add_argument("--release", required=True)
    parser.add_argument("--file", default="BUILDINFO", help="BUILDINFO, or SHA256SUMS")
    parser.add_argument("--work", required=True)
    parser.add_argument("--dpkg-query", required=True)
    options = parser.parse_args()
    facts = expectation.read_facts(options.fact)
    lists = tool_lists(options.work, options.dpkg_query)
    path = os.path.join(options.release, options.file)
    with open(path, encoding="utf-8", newline="") as stream:
        account = stream.read()
    if options.bless:
        # The environment's variables as the expectation names them, if it does.
        kept = []
        if os.path.exists(options.expected):
            kept = [line for line in expectation.read_expected(options.expected).split("\n")
                    if line.startswith("@ENVIRONMENT ")]
        text = unfilled(account, options.release, options.dpkg_query, lists, kept)
        return expectation.bless(expectation.unfill(text, facts), options.expected, path)
    wanted = filled(expectation.fill(expectation.read_expected(options.expected), facts),
                    options.release, options.dpkg_query, lists, account)
    return expectation.compare(account, wanted, options.expected, path)


if __name__ == "__main__":
    sys.exit(main())
