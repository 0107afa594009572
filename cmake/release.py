# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""The release, in one command, from a git checkout or from the extracted
source release:

    python3 cmake/release.py [--release-dir <folder>] [--second-make]

writes build/release/ afresh (or the folder that --release-dir names, with
its scratch work in <folder>-work beside it), and nothing else there: the
files that RELEASING.md's "What it makes" lists (as the release's checks
check, tests/python/release.py).

Each make has one purpose, which the first line of its log names. A first
make, the release itself, runs both workflows whole, their suites
included, and writes its folder only once they have passed. A second make
(--second-make: another user's, another maker's, a rebuild's) makes the
same bytes to compare with a first make's: it configures, builds and packs
without the tests, whose runs no byte depends on, and so needs none of
their tools; it ends by saying that its folder is not for publishing.

The source tarball holds what git archive selects from the commit (in an
extracted source release: the tree, less its build folders), packed
reproducibly and dated by the commit. Both binary packages are then built
from that tarball, extracted in build/release-work/, and tested there
before they are packed: the windows and linux workflow presets, strict, so
that a test that cannot run fails the release, as does a file the tarball
lacks. Everything runs with SOURCE_DATE_EPOCH set to the commit's time and
without the caller's compiler and install settings, so that every file has
the same bytes whoever makes it, wherever and whenever, with the same
toolchain; BUILDINFO names that toolchain, package by package.

The Linux package holds the GNU C library, linked statically, so beside it
goes that library's source: the glibc-source package of the very version
that holds the libc.a linked (its upstream tarball and its debian/ folder),
found with dpkg-query. The release stops if the two versions differ. The
two sources, that one and the source tarball, are made before the Linux
package, whose notices name them with their SHA-256 sums for whoever
passes it on (BITWISE_RELEASE_SOURCES).

It needs what the windows and linux workflows need, and more: the one list
of it is the up-front check, lacking(), which says all that is missing at
once, before it writes anything. Python's standard library alone; the
tarballs are packed by cmake/modules/reproducible_tar.py, with the options
that the packages are packed with."""

import argparse
import glob
import hashlib
import os
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing is written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "modules"))
import environment  # noqa: E402
import link_record  # noqa: E402
import package_owners  # noqa: E402
import plain_git  # noqa: E402
import reproducible_tar  # noqa: E402
import source_tree  # noqa: E402

SOURCE = os.path.dirname(HERE)
MODULES = os.path.join(HERE, "modules")
PRESETS = ("windows", "linux")


# ------------------------------------------------------------------ saying, stopping, running

def say(text):
    """A line of the release's log, as CMake's message(STATUS) wrote it."""
    print(f"-- {text}", flush=True)


def stop(text):
    """Stops the release, saying why."""
    sys.stdout.flush()
    print(text, file=sys.stderr, flush=True)
    sys.exit(1)


def refuse(heading, items, advice):
    """Stops the release, before it writes anything: <heading>, then each of
    the items on a line of its own, then <advice>."""
    stop("\n".join([heading, *(f"- {item}" for item in items),
                    f"The release stops before it writes anything: {advice}"]))


def run(command, cwd=None, stdin=None):
    """Runs it: its exit status, its output and its errors, as text."""
    done = subprocess.run(command, cwd=cwd, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return done.returncode, done.stdout.decode("utf-8", "surrogateescape"), \
        done.stderr.decode("utf-8", "surrogateescape")


def must(command, cwd=None):
    """Runs it, and stops the release, with what it said, where it fails; its output."""
    status, out, err = run(command, cwd=cwd)
    if status != 0:
        stop(f"{' '.join(command)} failed ({status}):\n{err}{out}")
    return out


def pipe(first, second):
    """<first> | <second>, stopping the release where either fails."""
    writer = subprocess.Popen(first, stdout=subprocess.PIPE)
    reader = subprocess.run(second, stdin=writer.stdout)
    writer.stdout.close()
    if writer.wait() != 0 or reader.returncode != 0:
        stop(f"{' '.join(first)} | {' '.join(second)} failed ({writer.returncode}, {reader.returncode})")


def git(source, *arguments):
    """git in <source>, with none of the caller's settings (plain_git.py);
    its output, less the line end. Stops with git's own message if it fails."""
    done = plain_git.run(source, *arguments)
    if done.returncode != 0:
        stop(f"git {' '.join(arguments)} failed in {source}:\n{done.stderr.decode('utf-8', 'replace').strip()}")
    return done.stdout.decode("utf-8", "surrogateescape").rstrip()


def sha256(path):
    with open(path, "rb") as stream:
        return hashlib.sha256(stream.read()).hexdigest()


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="") as stream:
        stream.write(text)


def is_prefix(prefix, path):
    """Whether <path> is <prefix> or below it, the two normalised (as
    cmake_path(IS_PREFIX ... NORMALIZE))."""
    prefix, path = os.path.normpath(prefix), os.path.normpath(path)
    return path == prefix or path.startswith(prefix.rstrip("/") + "/")


# ------------------------------------------------------------------ what CMake files set

def cmake_set(path, name):
    """The words of "set(<name> <word>...)", on a line of its own in <path>
    (a quoted word without its quotes), or None."""
    with open(path, encoding="utf-8") as stream:
        for line in stream:
            if line.startswith(f"set({name} ") and line.rstrip().endswith(")"):
                return [word.strip('"') for word in line.rstrip()[len(f"set({name} "):-1].split()]
    return None


def project_name(source):
    """<project>-<version>, from project() in CMakeLists.txt."""
    path = os.path.join(source, "CMakeLists.txt")
    with open(path, encoding="utf-8") as stream:
        for line in stream:
            words = line[len("project("):].split() if line.startswith("project(") else []
            if len(words) >= 3 and words[1] == "VERSION":
                name, version = words[0], words[2].rstrip(")")
                if name.replace("_", "").isalnum() and name.isascii() and version \
                        and all(character in "0123456789." for character in version):
                    return name, version
    stop(f"No project name and version in {path}")


def cache_entry(build, name):
    """A value of a build's CMakeCache.txt, <name>:<TYPE>=<value>."""
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8", errors="surrogateescape") as stream:
        for line in stream:
            key, equals, value = line.rstrip("\n").partition("=")
            if equals and key.split(":", 1)[0] == name and key[len(name):][:1] == ":":
                return value
    stop(f"{build}/CMakeCache.txt has no {name}")


# ------------------------------------------------------------------ the up-front check

def trial_link(prefix, compiler, work, program, sources):
    """Compiles and links the program statically with <compiler>, into a
    scratch folder that it removes after: the archives and objects that the
    linker took (its --trace), and the compiler's first complaint if it
    failed, else None. (BUILDINFO names what the builds themselves read and
    linked.)"""
    trial = f"{work}-trial-{prefix}"
    shutil.rmtree(trial, ignore_errors=True)
    # The topmost folder made for the trial alone, which goes after it.
    made = trial
    while not os.path.exists(os.path.dirname(made)):
        made = os.path.dirname(made)
    os.makedirs(trial)
    status, trace, said = run([compiler, "-std=c++20", "-static", *(os.path.join(SOURCE, name) for name in sources),
                               "-o", os.path.join(trial, program), "-Wl,--trace"], cwd=trial)
    shutil.rmtree(made)
    failed = None
    if status != 0:
        lines = [line for line in said.split("\n") if line]
        first = next((line for line in lines if "error" in line), lines[0] if lines else "")
        failed = f"static link failed: {first}".strip()
    # GNU ld gives each file on a line; older ones give "(archive)member".
    linked = []
    for line in trace.split("\n"):
        file, _ = link_record.split_member(line) if line else ("", None)
        if os.path.isabs(file) and os.path.exists(file) and file.endswith((".a", ".o", ".obj", ".lib")) \
                and file not in linked:
            linked.append(file)
    return linked, failed


def lacking(options, found, work, program, sources):
    """What the release needs and this machine lacks, all told at once,
    before it writes anything: cmake and cpack, GNU tar 1.28 or newer with
    gzip, git in a checkout, the programs in tools, a C++ compiler with the
    static C and C++ runtimes, MinGW-w64's runtime, a man page renderer,
    and glibc-source. Whether the static runtimes are there, a trial static
    link of the program finds out, which also names the archives that the
    Linux package links (the linux preset's configure would stop without
    them as well). That the wine found runs 32-bit programs, and that a
    64-bit wine is there too, the windows workflow's tests find out. Fills
    <found> with the programs, the tar, the compiler, what its trial link
    took and glibc-source's version."""
    missing = []
    tools = ["cmake", "cpack", "zip", "make", "i686-w64-mingw32-g++", "i686-w64-mingw32-windres", "dpkg-query"]
    if not options.second_make:  # what the workflows' tests run
        tools += ["wine", "wineserver", "tmux", "faketime", "strace"]
    found.update((tool, shutil.which(tool)) for tool in tools)
    found["tar"], lacks = reproducible_tar.find_tar()
    found["gzip"] = shutil.which("gzip")
    if lacks:
        missing.append(f"GNU tar 1.28 or newer ({lacks})")
    if os.path.exists(os.path.join(SOURCE, ".git")):
        if not shutil.which("git"):
            missing.append("git")
    elif not plain_git.archived(SOURCE):
        stop(f"{SOURCE} is neither a git checkout nor an extracted source release,"
             " so the release could not say which commit it is.")
    missing += [tool for tool in tools if not found[tool]]
    found["cxx"] = shutil.which("c++") or shutil.which("g++")  # as CMake looks for one
    # A renderer of those the man page's test knows, which it lists (none,
    # for a second make, where no test reads the page).
    renderers = []
    if not options.second_make:
        renderers = [line for line in run([sys.executable, "-S", os.path.join(SOURCE, "tests", "man_page.py"),
                                           "--renderers"])[1].split("\n") if line]
    if not found["cxx"]:
        missing.append("a C++ compiler (c++ or g++)")
    else:
        found["linked"], failed = trial_link("native", found["cxx"], work, program, sources)
        if failed:
            missing.append(f"the static C and C++ runtimes for {found['cxx']} ({failed})")
    if found["i686-w64-mingw32-g++"]:
        _, failed = trial_link("windows", found["i686-w64-mingw32-g++"], work, program, sources)
        if failed:
            missing.append(f"MinGW-w64's runtime for i686-w64-mingw32-g++ ({failed})")
    if not options.second_make and not any(shutil.which(renderer) for renderer in renderers):
        missing.append(f"a man page renderer ({', '.join(renderers)})")
    if found["dpkg-query"]:
        _, said, _ = run([found["dpkg-query"], "-W", "-f=${db:Status-Status} ${Version}", "glibc-source"])
        said = said.rstrip()
        if not said.startswith("installed "):
            missing.append("glibc-source (the C library's source, shipped beside the Linux package)")
        found["glibc-source"] = said.removeprefix("installed ")
    return missing


# ------------------------------------------------------------------ packages

def packages(dpkg_query, files):
    """"<package> <version>" for each package that holds one of <files>
    (dpkg-query -S), sorted, and the files in no package."""
    for file in files:
        if not os.path.isabs(file):
            stop(f"packages: {file} is not a full path")
    asked = list(dict.fromkeys(path for file in files for path in package_owners.known_paths(file)))
    held = package_owners.path_owners(dpkg_query, asked)
    owners = list(dict.fromkeys(name for names in held.values() for name in names))
    found = sorted(set(must([dpkg_query, "-W", "-f=${Package} ${Version}\n", *owners]).splitlines())) if owners else []
    none = [file for file in files if not any(path in held for path in package_owners.known_paths(file))]
    return found, none


def record(tools, dpkg_query, what, kind, files):
    """Adds " <what>: <package> <version>" to <tools> for each package
    holding one of <files>; a program in no package is given by its
    --version's first line, any other file by its path."""
    held, none = packages(dpkg_query, [file for file in files if file])
    tools += [f" {what}: {package}\n" for package in held]
    for file in none:
        if kind == "PROGRAMS":
            try:
                said = subprocess.run([file, "--version"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                      timeout=30).stdout.decode("utf-8", "surrogateescape")
            except (OSError, subprocess.TimeoutExpired):
                said = ""
            version = next((line for line in said.split("\n") if line), f"{file}, which names no version")
            tools.append(f" {what}: {version}\n")
        else:
            tools.append(f" {what}: {file}, in no package\n")


def compiler_programs(compiler):
    """The programs that <compiler> runs: the compiler proper, the assembler
    and the linker."""
    programs = [compiler]
    for program in ("cc1plus", "as", "ld"):
        named = run([compiler, f"-print-prog-name={program}"])[1].rstrip()
        path = named if os.path.isabs(named) else (named and shutil.which(named))  # from PATH, as it runs it
        if path:
            programs.append(path)
    return programs


def dependencies(depfile):
    """The files of a compiler's dependency file, in make's syntax: the
    target, a colon, and the files, with "\\ " for a space in a path, "\\#"
    for a # and "$$" for a $, and "\\" at the end of each line but the last."""
    with open(depfile, encoding="utf-8", errors="surrogateescape") as stream:
        text = stream.read()
    text = text.replace("\\\r\n", " ").replace("\\\n", " ").replace("\\ ", "\0").replace("\\#", "#") \
        .replace("$$", "$")
    colon = text.find(":")
    if text[colon:colon + 2] == ": ":
        text = text[colon + 2:]
    return [word.replace("\0", " ") for word in text.split()]


def read_and_linked(tree, preset, program, sources):
    """What a build read and linked, as it says itself: the headers in the
    compiler's dependency file of each source, and the archives and objects
    in the link's record, but for the program's own files."""
    build = os.path.join(tree, "build", preset)
    headers = []
    for name in sources:
        objects = os.path.join(build, "CMakeFiles", f"{program}.dir")
        depfile = glob.glob(os.path.join(glob.escape(objects), f"{glob.escape(name)}.*.d"))
        if not depfile:
            stop(f"The {preset} build has no dependency file for {name} in {objects}/, so BUILDINFO could not"
                 " name its headers.")
        headers += dependencies(depfile[0])
    _, taken = link_record.read(os.path.join(build, f"{program}.trace"))
    # (but the objects of a link-time optimisation's own)
    taken = [file for file, _ in taken if not file.endswith(".debug.temp.o")
             and not (file.endswith(".ltrans.o") and file[:-len(".ltrans.o")].rstrip("0123456789").endswith(".ltrans"))]
    inside = os.path.join(tree, "")
    return [list(dict.fromkeys(file for file in files if not file.startswith(inside))) for files in (headers, taken)]


# ------------------------------------------------------------------ the release

def command_line():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0].rstrip(":") + ".", allow_abbrev=False)
    parser.add_argument("--release-dir", metavar="DIR",
                        help="the release's folder, in place of build/release (a relative one from the current"
                             " folder), with its work in <DIR>-work beside it")
    parser.add_argument("--second-make", action="store_true",
                        help="a second make: the same files without the tests, to compare with a first make's")
    # Any other option, or a word, is refused before anything is written, so
    # that a misspelt name or another command's setting is not silently
    # ignored; an abbreviation of one is not taken for it.
    options, unknown = parser.parse_known_args()
    if unknown:
        refuse("The release reads no option but --release-dir and --second-make, and was given:", unknown,
               "RELEASING.md says what it reads.")
    return options


def folders(options):
    """Where it writes: build/release of the source folder, or --release-dir
    (a relative one from the current folder), and the work beside it. Each
    is emptied first, so neither may hold the source; and neither may be in
    the source but below build/, where a release from the extracted source
    release would pack it into the source tarball."""
    out = os.path.abspath(options.release_dir) if options.release_dir is not None \
        else os.path.join(SOURCE, "build", "release")
    work = f"{out}-work"
    build_folder = os.path.join(SOURCE, "build")
    for folder in (out, work):
        if is_prefix(folder, SOURCE) or (is_prefix(SOURCE, folder) and (
                not is_prefix(build_folder, folder) or os.path.normpath(folder) == build_folder)):
            stop(f"The release empties {folder} first, which holds the source or is in it but not below"
                 f" {build_folder}: give --release-dir a folder below build/ or outside the source.")
    return out, work


def clear_environment():
    """No setting of the caller's changes what the builds make, or where the
    install puts it (environment.txt's list)."""
    for name in environment.names():
        if name in os.environ:
            say(f"release: {name} from the environment is not used")
    cleared = environment.without(os.environ)
    os.environ.clear()
    os.environ.update(cleared)


def libc_version(found):
    """The C library that the Linux package links, which must be of
    glibc-source's version, whose source goes beside it."""
    cxx, dpkg_query = found["cxx"], found["dpkg-query"]
    libc = [file for file in found["linked"] if file.endswith("/libc.a")]
    libc = os.path.realpath(libc[0] if libc else must([cxx, "-print-file-name=libc.a"]).rstrip())
    held, none = packages(dpkg_query, [libc])
    if len(held) != 1 or none:
        stop(f"The C library that {cxx} links, {libc}, is in no one package that dpkg-query knows"
             f" ({';'.join(held)}), so the release cannot name its source.")
    if held[0].split(" ", 1)[1] != found["glibc-source"]:
        stop(f"The C library linked, {libc} of {held[0]}, and its source, glibc-source {found['glibc-source']},"
             " are not of one version: install the two of one version.")


def pack(packer, *arguments):
    """reproducible_tar's <packer> of <arguments>; stops where it fails."""
    try:
        packer(*arguments)
    except RuntimeError as error:
        stop(str(error))


def source_tarball(found, name, work, stage, staging, epoch):
    """The source tarball; the commit it is of. git archive runs in a
    repository of our own that borrows the checkout's objects and nothing
    else: no configuration, no attributes of the checkout's
    (info/attributes) can change the files, only the commit's own
    .gitattributes. In an extracted source release, the tree is packed,
    less its build folders."""
    tar = found["tar"]
    if os.path.exists(os.path.join(SOURCE, ".git")):
        changes = git(SOURCE, "status", "--porcelain", "--untracked-files=no")
        if changes:
            print(f"Changes that are not committed are not in the release:\n{changes}", file=sys.stderr,
                  flush=True)
        commit = git(SOURCE, "rev-parse", "--verify", "HEAD^{commit}")
        objects = git(SOURCE, "rev-parse", "--path-format=absolute", "--git-path", "objects")
        shadow = os.path.join(work, "commit.git")
        git(work, "init", "--quiet", "--bare", shadow)
        write(os.path.join(shadow, "objects", "info", "alternates"), f"{objects}\n")
        archive = plain_git.run(shadow, "archive", "--format=tar", f"--prefix={name}/", commit)
        if archive.returncode != 0:
            stop(f"git archive failed in {shadow}:\n{archive.stderr.decode('utf-8', 'replace').strip()}")
        shutil.rmtree(shadow)
        with open(os.path.join(work, "archive.tar"), "wb") as stream:
            stream.write(archive.stdout)
        must([tar, "-x", "-p", "-f", os.path.join(work, "archive.tar"), "-C", stage])
        os.remove(os.path.join(work, "archive.tar"))
    else:
        commit, _ = plain_git.archived(SOURCE)
        source_tree.copy(SOURCE, os.path.join(stage, name))
    pack(reproducible_tar.tar_gz, tar, stage, name, epoch, os.path.join(staging, f"{name}.tar.gz"))
    shutil.rmtree(stage)
    say(f"release: {name}.tar.gz")
    return commit


def glibc_source(found, work, staging, top, epoch):
    """The C library's source, beside the Linux package: what glibc-source
    holds below the folder of its upstream tarball (that tarball and
    debian/), packed as it is, since the tarball is compressed already.
    The upstream tarball's path."""
    listed = [line for line in must([found["dpkg-query"], "-L", "glibc-source"]).split("\n") if line]
    upstream = []
    for path in listed:
        base = os.path.basename(path)
        rest = base[len("glibc-"):]
        compression = rest.rpartition(".tar.")[2] if ".tar." in rest else ""
        if base.startswith("glibc-") and rest[:1].isdigit() and compression \
                and all(character in "abcdefghijklmnopqrstuvwxyz0123456789" for character in compression):
            upstream.append(path)
    if len(upstream) != 1:
        stop(f"glibc-source {found['glibc-source']} holds not one upstream tarball but: {';'.join(upstream)}")
    root = os.path.dirname(upstream[0])
    entries = [path[len(root) + 1:] for path in listed if path.startswith(f"{root}/")]
    if "debian" not in entries:
        stop(f"glibc-source {found['glibc-source']} has no debian/ folder beside {upstream[0]}")
    write(os.path.join(work, "glibc-source.list"), "\n".join(entries) + "\n")
    folder = os.path.join(work, "glibc")
    os.makedirs(os.path.join(folder, top))
    pipe([found["tar"], "-c", "-f", "-", "--no-recursion", "-C", root, "-T", os.path.join(work, "glibc-source.list")],
         [found["tar"], "-x", "-p", "-f", "-", "-C", os.path.join(folder, top)])
    pack(reproducible_tar.tar, found["tar"], folder, top, epoch, os.path.join(staging, f"{top}.tar"))
    shutil.rmtree(folder)
    say(f"release: {top}.tar, from glibc-source {found['glibc-source']}")
    return upstream[0]


def workflow(options, found, preset, tree, work, staging, name):
    """A workflow, in the tree extracted from the source tarball, its output
    in <work>/<preset>.log; the package it made, copied into <staging>. Its
    configure starts from the release's cache, which the workflow's keeps.
    A second make runs the workflow's steps but its tests: configured
    without them, built and packed."""
    if options.second_make:
        say(f"release: the {preset} workflow, but its tests, in {tree}")
        runs = ("configure", "build", "package")
    else:
        say(f"release: the {preset} workflow, in {tree}")
        runs = ("configure", "workflow")
    log = os.path.join(work, f"{preset}.log")
    for step in runs:
        command = {
            "configure": [found["cmake"], "--preset", preset, "-C", os.path.join(work, f"{preset}-settings.cmake"),
                          *(["-DBUILD_TESTING=OFF"] if options.second_make else [])],
            "build": [found["cmake"], "--build", "--preset", preset],
            "package": [found["cpack"], "--preset", preset],
            "workflow": [found["cmake"], "--workflow", "--preset", preset],
        }[step]
        done = subprocess.run(command, cwd=tree, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        with open(log, "ab") as stream:
            stream.write(done.stdout)
        if done.returncode != 0:
            sys.stdout.flush()
            sys.stderr.buffer.write(done.stdout)
            stop(f"\nThe {preset} {step} failed in {tree} (log above, and in {log}).")
    build = glob.escape(os.path.join(tree, "build", preset))
    made = glob.glob(os.path.join(build, f"{name}-*.zip")) + glob.glob(os.path.join(build, f"{name}-*.tar.gz"))
    if len(made) != 1:
        stop(f"The {preset} workflow made {len(made)} packages, not one: {';'.join(made)}")
    shutil.copy2(made[0], staging)
    package = os.path.basename(made[0])
    say(f"release: {package}")
    return package


def buildinfo(found, tree, program, sources, upstream):
    """BUILDINFO's Build-Tools: for each thing that makes the bytes, the
    package that holds it and its version, or, for a program in no package,
    its own --version."""
    dpkg_query = found["dpkg-query"]
    built = {preset: read_and_linked(tree, preset, program, sources) for preset in ("linux", "windows")}
    tools = []
    record(tools, dpkg_query, "linux-compiler", "PROGRAMS", compiler_programs(found["cxx"]) + [shutil.which("strip")])
    record(tools, dpkg_query, "linux-headers", "FILES", built["linux"][0])
    record(tools, dpkg_query, "linux-linked", "FILES", built["linux"][1])
    record(tools, dpkg_query, "windows-compiler", "PROGRAMS", compiler_programs(found["i686-w64-mingw32-g++"])
           + [found["i686-w64-mingw32-windres"], shutil.which("i686-w64-mingw32-strip")])
    record(tools, dpkg_query, "windows-headers", "FILES", built["windows"][0])
    record(tools, dpkg_query, "windows-linked", "FILES", built["windows"][1])
    record(tools, dpkg_query, "glibc-source", "FILES", [upstream])
    record(tools, dpkg_query, "cmake", "PROGRAMS", [found["cmake"]])
    record(tools, dpkg_query, "tar", "PROGRAMS", [found["tar"]])
    record(tools, dpkg_query, "gzip", "PROGRAMS", [found["gzip"]])
    record(tools, dpkg_query, "zip", "PROGRAMS", [found["zip"]])
    return "".join(tools)


def main():
    options = command_line()
    if options.second_make:
        say("release: a second make (--second-make), to compare with a first make's: it runs no tests, and its"
            " folder is not for publishing")
    else:
        say("release: a first make: both workflows run their tests whole, and the folder is written once they pass")
    out, work = folders(options)
    program = cmake_set(os.path.join(MODULES, "program.cmake"), "BITWISE_PROGRAM")[0]
    sources = cmake_set(os.path.join(MODULES, "program.cmake"), "BITWISE_SOURCES")
    project, version = project_name(SOURCE)
    name = f"{project}-{version}"
    clear_environment()

    found = {}
    missing = lacking(options, found, work, program, sources)
    if missing:
        refuse("The release needs, and this machine lacks:", missing, "install what is missing (above).")
    libc_version(found)

    # The date of every file: the commit's, whatever the caller's
    # SOURCE_DATE_EPOCH says.
    if os.environ.get("SOURCE_DATE_EPOCH", ""):
        say(f"release: SOURCE_DATE_EPOCH={os.environ['SOURCE_DATE_EPOCH']} is not used; the commit dates the release")
        del os.environ["SOURCE_DATE_EPOCH"]
    for folder in (out, work):
        shutil.rmtree(folder, ignore_errors=True)
    # A first make writes into <work>/release, which becomes the release
    # folder once everything has passed; a second make writes its folder as
    # it goes, so that what a failing one made is there to compare.
    staging = out if options.second_make else os.path.join(work, "release")
    stage = os.path.join(work, "stage")
    os.makedirs(staging)
    os.makedirs(stage)
    archived = plain_git.archived(SOURCE)
    if archived:
        epoch, by = archived[1], "the commit time in the source release"
    else:
        epoch, by = git(SOURCE, "log", "-1", "--format=%ct"), "the last commit"
    os.environ["SOURCE_DATE_EPOCH"] = epoch
    say(f"release: {name}, dated {time.strftime('%Y-%m-%d %H:%M:%S UTC', time.gmtime(int(epoch)))} by {by}")
    os.environ["BITWISE_STRICT"] = "ON"

    commit = source_tarball(found, name, work, stage, staging, epoch)
    architecture = os.uname().machine
    linux_name = f"{name}-linux-{architecture}".lower()
    glibc_top = f"{linux_name}-glibc-source"
    upstream = glibc_source(found, work, staging, glibc_top, epoch)

    # The two sources that the Linux package's notices name, with their
    # sums. Each workflow's configure starts from a cache of the release's:
    # the sources' sums for the Linux package, and, for both, what the trial
    # links above found, which configure would otherwise find out again.
    release_sources = ";".join(f"{sha256(os.path.join(staging, file))}  {file}"
                               for file in (f"{glibc_top}.tar", f"{name}.tar.gz"))
    probed = "set(BITWISE_CAN_LINK_STATIC 1 CACHE INTERNAL \"the release's trial link\")\n"
    write(os.path.join(work, "windows-settings.cmake"), probed)
    write(os.path.join(work, "linux-settings.cmake"),
          f"{probed}set(BITWISE_RELEASE_SOURCES \"{release_sources}\" CACHE STRING \"\")\n")

    # The binary packages, built and tested from the source tarball alone.
    must([found["tar"], "-x", "-p", "-f", os.path.join(staging, f"{name}.tar.gz"), "-C", work])
    tree = os.path.join(work, name)
    if plain_git.archived(tree) != (commit, epoch):
        stop(f"{name}.tar.gz does not carry the commit and its time in cmake/modules/commit-time.cmake"
             " (export-subst in .gitattributes)")
    made = {preset: workflow(options, found, preset, tree, work, staging, name) for preset in PRESETS}
    if made["linux"] != f"{linux_name}.tar.gz":
        stop(f"The linux workflow made {made['linux']}, not {linux_name}.tar.gz, whose glibc source the release made")
    linked = os.path.realpath(cache_entry(os.path.join(tree, "build", "linux"), "CMAKE_CXX_COMPILER"))
    if linked != os.path.realpath(found["cxx"]):
        stop(f"The linux workflow linked with {linked}, not with {os.path.realpath(found['cxx'])}, whose C library"
             " the release checked.")
    tools = buildinfo(found, tree, program, sources, upstream)

    # The files it describes, which SHA256SUMS lists too, and the
    # environment that the builds ran in, as far as it could change a file:
    # the locale, the time zone and what the release set.
    files = sorted([f"{name}.tar.gz", f"{glibc_top}.tar", *made.values()])
    checksums = "".join(f" {sha256(os.path.join(staging, file))} {os.path.getsize(os.path.join(staging, file))}"
                        f" {file}\n" for file in files)
    sums = "".join(f"{sha256(os.path.join(staging, file))}  {file}\n" for file in files)
    variables = "".join(f" {variable}=\"{os.environ[variable]}\"\n" for variable in (
        "LANG", "LANGUAGE", "LC_ALL", "LC_COLLATE", "LC_CTYPE", "LC_MESSAGES", "LC_NUMERIC", "LC_TIME", "TZ",
        "BITWISE_STRICT", "SOURCE_DATE_EPOCH") if variable in os.environ)
    write(os.path.join(staging, "BUILDINFO"), f"""\
Format: 1.0
Source: {project}
Version: {version}
Commit: {commit}
Source-Date-Epoch: {epoch}
Build-Architecture: {architecture}
Checksums-Sha256:
{checksums}Build-Tools:
{tools}Environment:
{variables}""")
    say("release: BUILDINFO")

    # SHA256SUMS: what a user downloads, for sha256sum -c; not BUILDINFO,
    # which says how this machine made them, and differs where another
    # machine makes the same files.
    write(os.path.join(staging, "SHA256SUMS"), sums)
    if options.second_make:
        say(f"release: in {out}, a second make's, to compare with a first make's: not for publishing\n{sums}")
    else:
        os.makedirs(os.path.dirname(out), exist_ok=True)
        os.rename(staging, out)
        say(f"release: in {out}\n{sums}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
