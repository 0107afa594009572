# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""Writes the notices of the code of others that a link took, from the
link's record (record-link.cmake) and the package database, or checks them:

    write-notices.py --record <the link's record> --objects <the program's objects, each after a |>
                     [--output <file>] --dpkg-query <dpkg-query>
                     [--ship <file>] [--windows] [--static] [--program <file name>]
                     [--version <version>] [--package <package file name>] [--relink <command>]
                     [--source "<SHA-256>  <file>"]... [--compiler-id <id>]
                     [--compiler-version <version>] [--compiler-path <path>]
                     [--check] [--doc <folder, for /usr/share/doc>] [--licences <table>]

Every object and archive member that the link took is either the program's
own (one of the objects, or a temporary of link-time optimisation) or a file
of an installed package. The notices open with a summary: for each package,
what the link took from it, and from the row of the licences' table
(cmake/modules/licences.py, or --licences) for the source package it is
built from, the licences of that, what they ask and how the program meets
it. Then, for each package, its name and version, what the link took from
it, and its copyright file, /usr/share/doc/<package>/copyright, as it is,
followed by each licence text in /usr/share/common-licenses/ that the file
refers to or its row names.

--output gets the notices; --ship, where --static is given, the copy that
installs (with Windows' line ends where --windows is given, and, as the
output, a UTF-8 byte-order mark first). A link against the shared libraries
ships none: see START_FILES below. With --check, nothing is written: it
fails, naming each, on a piece that is neither the program's own nor a
package's, on a package without a copyright file, on one whose source
package has no row in the table, on a piece that its row does not cover, on
a licence name of the row that the copyright file does not hold, on a
licence text that is missing, on a shared link that took more than start
files, and on an --output (the notices to check, where given) that is not
what the link makes now or lacks one of the files word for word; it then
exits with 1. Otherwise these are warnings.

A copyright file that is machine-readable (it starts with Format:) is read
with debian.copyright: the licences it names are the short names of its
License fields, and the texts it refers to are those its licences' texts
name. Any other is read as plain text.
"""

import argparse
import logging
import os
import re
import runpy
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
# cmake/modules/: the table of licences, and which packages hold a file.
MODULES = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "modules"))
sys.path.insert(0, MODULES)
from debian import copyright as debian_copyright  # noqa: E402
from debian.deb822 import PkgRelation  # noqa: E402
from package_owners import known_paths, path_owners  # noqa: E402
import link_record  # noqa: E402

LICENCES = os.path.join(MODULES, "licences.py")

# What a link against the shared libraries takes into the program, and
# nothing else: start files whose licences ask nothing of a program linked
# with them, so that its install needs no notices. glibc's crt1.o (and its
# variants), crti.o, crtn.o and libc_nonshared.a: their sources give, beyond
# the LGPL, unlimited permission to link them into any program and to
# distribute it. GCC's crtbegin*.o, crtend*.o, libgcc.a and libgcc_eh.a:
# the GCC Runtime Library Exception lets a program that they are linked into
# be distributed under terms of its own choice. LLVM's compiler-rt
# (clang_rt.crt*.o, libclang_rt.*.a, which a sanitized build links): the
# LLVM exception lifts the Apache licence's notice conditions from what is
# embedded in a compiled program.
START_FILES = (r"^([SgMr]?crt1|crt[in]|crtbegin[ST]?|crtend[ST]?|crtfastmath|clang_rt\.crt(begin|end)[^/]*)\.o$"
               r"|^lib(c_nonshared|gcc|gcc_eh|clang_rt\..+)\.a$")
# What link-time optimisation made of the program's own objects.
LTO_TEMPORARIES = r"\.ltrans[0-9]*\.ltrans\.o$|\.debug\.temp\.o$|/lto-llvm-[^/]*\.o$"
COMMON_LICENCES = "/usr/share/common-licenses/"
# A path in /usr/share/common-licenses/ as a plain-text copyright file writes it.
COMMON_LICENCE_PATH = r"/usr/share/common-licenses/[A-Za-z0-9._+-]*[A-Za-z0-9+]"
RULE = "=" * 72
WIDTH = 72


def command_line():
    """The command line: each option by name."""
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--record", required=True)
    parser.add_argument("--objects", default="", help="the program's objects, each after a |")
    parser.add_argument("--output", help="where the notices go, or with --check, the notices to check")
    parser.add_argument("--ship")
    parser.add_argument("--windows", action="store_true")
    parser.add_argument("--static", action="store_true")
    parser.add_argument("--program", default="")
    parser.add_argument("--version", default="")
    parser.add_argument("--package", default="")
    parser.add_argument("--relink", default="")
    parser.add_argument("--source", action="append", default=[], metavar="SHA-256  FILE")
    parser.add_argument("--compiler-id", default="")
    parser.add_argument("--compiler-version", default="")
    parser.add_argument("--compiler-path", default="")
    parser.add_argument("--dpkg-query", required=True)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--doc", default="/usr/share/doc")
    parser.add_argument("--licences", default=LICENCES)
    options = parser.parse_args()
    if not options.output and not options.check:
        parser.error("--output is needed, but with --check")
    return options


# Files are read and written as bytes that need not be UTF-8: decoded so
# that each byte that is not comes back as it was.
def read_text(path):
    with open(path, "rb") as file:
        return file.read().decode("utf-8", "surrogateescape")


def write_text(path, text):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "wb") as file:
        file.write(text.encode("utf-8", "surrogateescape"))


def width(text):
    """The length of text in bytes, as the wrapping counts it."""
    return len(text.encode("utf-8", "surrogateescape"))


def read_licences(path):
    """The licences' table: its rows, and the row of each source package."""
    rows = runpy.run_path(path).get("ROWS", [])
    by_source = {}
    for row in rows:
        for source in row["sources"]:
            by_source[source] = row
    return by_source


def absolute(path, folder):
    return os.path.normpath(os.path.join(folder, path))


def sort_taken(taken, own):
    """What the link took of others, sorted out of the record: the objects
    and archives, each once, with the members taken of each; and the shared
    libraries it loads."""
    files = {}  # each file of others, with the members taken of it, in the record's order
    shared = []
    for file, member in taken:
        if member is None and re.search(r"\.(a|lib)$", file):
            continue  # opened; its members count
        if member is None and re.search(r"\.(so(\.[0-9]+)*|dll|dylib)$", file):
            if file not in shared:
                shared.append(file)
            continue
        if member is None and (file in own or re.search(LTO_TEMPORARIES, file)):
            continue  # the program's own, or what link-time optimisation made of it
        # The program's own objects, which CMake may give the link in an
        # archive beside them (objects.a, for MinGW).
        if member is not None and os.path.dirname(file) + "/" + member in own:
            continue
        members = files.setdefault(file, [])
        if member is not None:
            members.append(member)
    return files, shared


def dpkg_query(command, *arguments):
    """What dpkg-query says, its errors left out: where it knows none of
    the names, it says so on its standard error and the rest is still said."""
    said = subprocess.run([command, *arguments], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return said.stdout.decode("utf-8", "surrogateescape"), said.returncode


def without_architecture(package):
    return package.rsplit(":", 1)[0] if ":" in package else package


def file_packages(command, files):
    """For each of files, "<package> <version>" of the one package that
    holds it, or "" where no package does (or more than one); with one
    dpkg-query -S for them all."""
    asked = list(dict.fromkeys(path for file in files for path in known_paths(file)))
    owners_of = path_owners(command, asked)
    owners = list(dict.fromkeys(without_architecture(owner) for names in owners_of.values() for owner in names))
    versions = []
    if owners:
        said, _ = dpkg_query(command, "-W", "-f=${Package} ${Version}\n", *owners)
        versions = [line for line in said.splitlines() if line]
    held_by = []
    for file in files:
        held = list(dict.fromkeys(without_architecture(owner) for path in known_paths(file)
                                  for owner in owners_of.get(path, [])))
        package = ""
        if len(held) == 1:
            for line in versions:
                if line.startswith(held[0] + " "):
                    package = line
        held_by.append(package)
    return held_by


def source_packages(command, names):
    """The source package of each of the named packages, as dpkg-query says."""
    sources = {}
    if names:
        said, _ = dpkg_query(command, "-W", "-f=${Package} ${source:Package}\n", *names)
        for line in said.splitlines():
            package, space, source = line.partition(" ")
            if space and line:
                sources.setdefault(without_architecture(package), source)
    return sources


def row_key(source):
    """A source package's name without its version numbers, as the table
    names it: gcc-12 is gcc, gcc-12-cross is gcc-cross."""
    return re.sub(r"-[0-9][0-9.]*(-|$)", r"\1", source)


def took_what(file, members):
    """What the link took of a file, as the notices say it."""
    if not members:
        return file
    if len(members) == 1:
        return f"{file}, one of its members"
    return f"{file}, {len(members)} of its members"


class Notices:
    """What the notices say, gathered: the packages and their rows, the
    copyright files and their texts, and what falls behind the link."""

    def __init__(self, options):
        self.options = options
        self.failures = []
        self.licences = read_licences(options.licences)

    def fail(self, failure):
        if failure not in self.failures:
            self.failures.append(failure)

    def gather_packages(self, files):
        """Each file's package, and each package's files: self.packages,
        sorted, each "<package> <version>" with what the link took from it
        (what, took, names); and the libc.a that a static link took."""
        options = self.options
        held = file_packages(options.dpkg_query, list(files))
        packages = {}
        self.libc = None
        self.libc_package = None
        for (file, members), package in zip(files.items(), held):
            members = list(dict.fromkeys(members))
            what = took_what(file, members)
            if package == "":
                named = f"({', '.join(sorted(members))})" if members else ""
                self.fail(f"the link took {file}{named}, which is neither the program's own"
                          " nor a file of an installed package (dpkg-query -S)")
                continue
            name = os.path.basename(file)
            if not options.static and not options.windows and not re.search(START_FILES, name):
                self.fail(f"the link against the shared libraries took {what}, of {package},"
                          " which is not one of the start files that ask nothing (cmake/scripts/write-notices.py):"
                          " the install carries no notices")
            entry = packages.setdefault(package, {"name": package.split(" ")[0], "what": [], "took": [],
                                                  "names": []})
            entry["what"].append(what)
            entry["took"].append(what.replace(file, name))
            entry["names"].append(name)
            if name == "libc.a" and members:
                self.libc = file
                self.libc_package = entry["name"]
        self.packages = {package: packages[package] for package in sorted(packages)}

    def find_rows(self):
        """Each package's row in the licences' table, by the source package
        it is built from, without its version numbers: its own, or for a
        cross build's libc6-dev-<arch>-cross, whose source builds glibc for
        each processor, that."""
        sources = source_packages(self.options.dpkg_query,
                                  list(dict.fromkeys(entry["name"] for entry in self.packages.values())))
        for package, entry in self.packages.items():
            entry["source"] = sources.get(entry["name"], "")
            entry["row"] = self.licences.get(row_key(entry["source"])) if entry["source"] else None
            row = entry["row"]
            if row is None:
                self.fail(f"the link took from {package}, of the source package"
                          f" \"{entry['source']}\", which has no row in {self.options.licences}: add its licences there")
                continue
            for name in entry["names"]:
                if not re.search(row["files"], name) or (row["but"] and re.search(row["but"], name)):
                    self.fail(f"the link took {name} from {package}, which the row {row['name']} of"
                              f" {self.options.licences} does not cover: give its licences there")

    def read_copyrights(self):
        """The copyright files, each once, with the packages under it: the
        packages that share one (through the link of their /usr/share/doc
        folder, as GCC's do) come under it together."""
        self.copyrights = {}  # real path: {"path", "packages", "reading"}
        for package, entry in self.packages.items():
            copyright = os.path.join(self.options.doc, entry["name"], "copyright")
            if not os.path.exists(copyright):
                self.fail(f"the package {entry['name']} has no copyright file, {copyright}")
                continue
            real = os.path.realpath(copyright)
            if real not in self.copyrights:
                self.copyrights[real] = {"path": copyright, "packages": [], "reading": read_copyright(real)}
            if entry["row"] is not None:
                self.check_named(copyright, self.copyrights[real]["reading"], entry["row"])
            self.copyrights[real]["packages"].append(package)
        for number, copyright in enumerate(self.copyrights.values(), start=1):
            for package in copyright["packages"]:
                self.packages[package]["part"] = number

    def check_named(self, copyright, reading, row):
        """The licences of its row, by the names that its copyright file
        gives them."""
        for named in row["named"]:
            if not reading.names(named):
                words = named[1] if isinstance(named, tuple) else named
                self.fail(f"{copyright} does not name \"{words}\", which the row"
                          f" {row['name']} of {self.options.licences} gives for {row['spdx']}")

    def find_glibc(self):
        """The glibc that a static link took, and where its source is: the
        package's own source where it is built from glibc (the native
        libc6-dev), else the version that its Built-Using names (a cross
        build's libc6-dev-<arch>-cross)."""
        self.glibc = None
        options = self.options
        if not options.static or options.windows or not self.libc:
            return
        said, status = dpkg_query(options.dpkg_query, "-W",
                                  "-f=${source:Package}\n${source:Version}\n${Built-Using}\n", self.libc_package)
        lines = said.split("\n")
        if status == 0 and len(lines) == 4 and lines[3] == "":
            self.source_package, version, built_using = (line.strip() for line in lines[:3])
            if self.source_package == "glibc":
                self.glibc = version
                self.glibc_built = "its package's own source"
            else:
                for alternatives in PkgRelation.parse_relations(built_using):
                    for relation in alternatives:
                        if relation["name"] == "glibc" and relation["version"] and relation["version"][0] == "=":
                            self.glibc = relation["version"][1]
                            self.glibc_built = f"as {self.libc_package}'s Built-Using says"
                            break
                    if self.glibc:
                        break
        if self.glibc is None:
            self.fail(f"the link took {self.libc}, of {self.libc_package}, which is built from"
                      " no glibc that dpkg-query can name (Source, Built-Using)")

    def choose_texts(self):
        """The licence texts that each copyright file refers to, in the order
        it names them, each once, then those that its packages' rows name;
        each text is given once in the notices, in the first part that has
        it."""
        for copyright in self.copyrights.values():
            referred = copyright["reading"].referred()
            copyright["referred"] = referred
            named = list(referred)
            for package in copyright["packages"]:
                row = self.packages[package]["row"]
                if row is not None:
                    named.extend(COMMON_LICENCES + licence for licence in row["texts"])
            texts = []
            reals = []
            for licence in dict.fromkeys(named):
                if not os.path.exists(licence) and licence in referred:
                    self.fail(f"{copyright['path']} refers to {licence}, which is missing")
                    continue
                if not os.path.exists(licence):
                    self.fail(f"{licence}, which the row of {copyright['path']}'s package in"
                              f" {self.options.licences} gives, is missing")
                    continue
                real = os.path.realpath(licence)
                if real not in reals:
                    reals.append(real)
                    texts.append(licence)
            copyright["texts"] = texts

    def compiler(self):
        """The compiler of bitwise's own code, as the summary names it: with
        the package that holds it, where one does, else with the version it
        gives."""
        options = self.options
        package = ""
        path = options.compiler_path
        if os.path.isabs(path) and os.path.exists(path):
            package = file_packages(options.dpkg_query, [path])[0]
        gnu = options.compiler_id == "GNU"
        said = f"GCC {options.compiler_version}" if gnu else f"{options.compiler_id} {options.compiler_version}"
        if package:
            package = package.replace(" ", ", version ")
            said = f"GCC, the compiler of {package}" if gnu else f"{options.compiler_id}, the compiler of {package}"
        if options.compiler_id.endswith("Clang"):
            said += ", which is not based on GCC"
        return said

    def gather(self, files):
        self.gather_packages(files)
        self.find_rows()
        self.read_copyrights()
        self.find_glibc()
        self.choose_texts()


class PlainCopyright:
    """A copyright file that is not machine-readable, read as plain text."""

    def __init__(self, path):
        self.content = read_text(path)
        self.words = re.sub(r"[ \t\r\n]+", " ", self.content)

    def names(self, named):
        return named in self.words

    def referred(self):
        """The texts in /usr/share/common-licenses/ that it refers to, each
        once, in its order."""
        return list(dict.fromkeys(re.findall(COMMON_LICENCE_PATH, self.content)))


class MachineReadableCopyright:
    """A machine-readable copyright file, read with debian.copyright: its
    licences are those of its header, its Files paragraphs and its License
    paragraphs, in its order."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as file:
            parsed = debian_copyright.Copyright(file, strict=False)
        self.licences = []
        if parsed.header.license is not None:
            self.licences.append(parsed.header.license)
        for paragraph in parsed.all_paragraphs():
            licence = getattr(paragraph, "license", None)
            if licence is not None:
                self.licences.append(licence)

    def names(self, named):
        """Whether a License field has the short name, and where words are
        given too, whether its text holds them (white space aside)."""
        name, words = named if isinstance(named, tuple) else (named, None)
        for licence in self.licences:
            if licence.synopsis == name and (words is None or words in " ".join(licence.text.split())):
                return True
        return False

    def referred(self):
        """The texts in /usr/share/common-licenses/ that its licences' texts
        refer to, each once, in its order."""
        referred = []
        for licence in self.licences:
            referred.extend(re.findall(COMMON_LICENCE_PATH, licence.text))
        return list(dict.fromkeys(referred))


def read_copyright(path):
    with open(path, "rb") as file:
        machine_readable = file.read(len(b"Format:")) == b"Format:"
    return MachineReadableCopyright(path) if machine_readable else PlainCopyright(path)


def licence_name(licence):
    """A licence text by the name of its file as Debian has it, which says
    its version (GPL-3, LGPL-2.1): the file's own, where the copyright file
    names a link to it (GPL, for GPL-3); and that name with the text's own
    title, its first line and the version on the next."""
    real = os.path.realpath(licence)
    name = os.path.basename(real)
    lines = [line.strip() for line in read_text(real).split("\n") if re.search(r"[^ \t]", line)][:2]
    title = name
    if lines:
        title += f": {lines[0]}"
        if len(lines) == 2 and lines[1].startswith("Version "):
            title += f", {lines[1]}"
    return name, title


def wrapped(first, words):
    """words wrapped at 72 columns, the first line after first, the others
    after as many spaces."""
    following = " " * width(first)
    line = first
    empty = True
    said = ""
    for word in re.split(r"[ \n]+", words) if words else []:
        if empty:
            line += word
            empty = False
        elif width(f"{line} {word}") > WIDTH:
            said += line + "\n"
            line = following + word
        else:
            line += " " + word
    return said + line + "\n"


def write_summary(notices, program, version):
    options = notices.options
    shows_terms = options.static or options.windows
    text = f"Third-party notices for {program}, of bitwise {version}\n\n"
    text += wrapped("", f"""bitwise is under the MIT licence, in the file LICENSE beside this one.
The program file {program} also holds code of others, which its link took from
packages of the system that built it, as the link's own record says (the
linker's --trace).""")
    text += "\n"
    if shows_terms:
        summary = """what it took, the licences that the package's copyright file gives
for that code (as an SPDX expression), what they ask of whoever passes the
program on, and how the program meets it"""
        which = "; the summary says which of these texts apply to what the link took"
    else:
        summary = """what it took, and the licences that the package's copyright file
gives for that code (as an SPDX expression)"""
        which = ""
    text += wrapped("", f"""The summary below gives, for each package that the link took from,
{summary}. The parts after it give, for each package, its copyright file,
/usr/share/doc/<package>/copyright, in which Debian gives the package's
copyright and licence information, as the package has it, then each
licence text in /usr/share/common-licenses/ that the file refers to{which}.""")
    if not shows_terms:
        text += "\n"
        text += wrapped("", f"""{program} is linked against the system's shared libraries, and took
only start files whose licences ask nothing of a program linked with them;
the install carries no notices.""")
    text += f"\n\n{RULE}\nSummary\n{RULE}\n"
    compiler = notices.compiler()
    for package, entry in notices.packages.items():
        row = entry["row"]
        text += "\n"
        text += wrapped("", f"{entry['name']} {package.split(' ', 1)[1]}, built from {entry['source']}")
        text += wrapped("    Took:     ", "; ".join(entry["took"]))
        if row is None:
            continue
        text += wrapped("    Licence:  ", row["spdx"])
        if not shows_terms:
            continue
        part = entry.get("part", "")
        meets = row["meets"].replace("@PART@", str(part)).replace("@COMPILER@", compiler)
        text += wrapped("    Asks:     ", row["asks"])
        text += wrapped("    Met:      ", meets)
        text += wrapped("    Texts:    ", texts_that_apply(notices, entry, part))
    return text


def texts_that_apply(notices, entry, part):
    """Which texts of its part apply: its copyright file, and those its row
    names."""
    real = os.path.realpath(os.path.join(notices.options.doc, entry["name"], "copyright"))
    copyright = notices.copyrights.get(real, {"texts": []})
    apply = []
    others = []
    for licence in copyright["texts"]:
        name, _ = licence_name(licence)
        if name in entry["row"]["texts"]:
            apply.append(name)
        elif name not in others:
            others.append(name)
    if apply:
        texts = f"part {part}: the copyright file and {' and '.join(apply)} apply."
    else:
        texts = f"part {part}: the copyright file applies."
    if others:
        texts += f" The other texts there ({', '.join(others)}) are for other files of the package."
    return texts


def write_glibc(notices):
    """The part on the GNU C Library that a static link took: its licence,
    its source and how to relink."""
    options = notices.options
    program = options.program
    version = options.version
    libc_part = ""
    for entry in notices.packages.values():
        if entry["name"] == notices.libc_package:
            libc_part = entry.get("part", "")
    glibc = notices.glibc
    text = f"""

{RULE}
The GNU C Library
{RULE}

{program} is linked statically with the GNU C Library (glibc), which is
under the GNU Lesser General Public License, version 2.1 or (at your
option) any later version (LGPL-2.1-or-later); its text is in part {libc_part},
as /usr/share/common-licenses/LGPL-2.1. The library linked is glibc
{glibc}, built from Debian's source package glibc of that version
({notices.glibc_built}).

The source

"""
    if notices.source_package == "glibc":
        text += wrapped("", f"""Its complete corresponding source is {options.package}-glibc-source.tar,
published beside this package: Debian's source of glibc {glibc}, as
the package glibc-source of that version ships it, which is the upstream
source and, in its debian/ folder, Debian's changes to it.""")
        text += """
Whoever passes this package on must pass on with it, or offer from the
same place, these two files, the library's source and bitwise's:
"""
        if options.source:
            text += "".join(f"    {source}\n" for source in options.source)
            text += "named here with their SHA-256 sums.\n"
        else:
            text += f"""    {options.package}-glibc-source.tar
    bitwise-{version}.tar.gz
which the release names here with their SHA-256 sums; this build was
not made by the release.
"""
    else:
        text += f"""Its complete corresponding source is that Debian source package, glibc
version {glibc}. Whoever passes this program on must pass on with it,
or offer from the same place, that source and bitwise's,
bitwise-{version}.tar.gz.
"""
    text += "\nRelinking\n\n"
    text += wrapped("", f"""To relink the program with a changed library, build it from bitwise's
source release, bitwise-{version}.tar.gz: put the pieces of glibc that you
changed, and only those (libc.a, crt1.o, any that the link takes), in a
folder of their own, and in the extracted source release's folder run,
with that folder's full path for <folder>,""")
    text += f"\n    {options.relink}\n\n"
    text += wrapped("", f"""which makes build-relinked/{program}, linked with the pieces in that
folder first, and its link's record, build-relinked/bitwise.trace, which
names each file the link took. Its last step reads that record, and fails,
naming the piece, unless the link took every piece in the folder; a folder
that is missing or holds no piece fails too.""")
    return text


def write_packages(notices):
    """Each package's part: what the link took from it, its copyright file
    as it is, and the licence texts, each headed by its name with its
    version, each given once."""
    text = ""
    shown = []
    for number, (real, copyright) in enumerate(notices.copyrights.items(), start=1):
        names = "; ".join(package.replace(" ", ", version ") for package in copyright["packages"])
        text += f"\n\n{RULE}\n{number}. The package {names}\n{RULE}\n"
        for package in copyright["packages"]:
            entry = notices.packages[package]
            text += f"\nThe link took from {entry['name']}:\n"
            text += "".join(f"    {what}\n" for what in entry["what"])
        if real == copyright["path"]:
            text += f"\n{real}:\n\n"
        else:
            text += f"\n{copyright['path']}, which is {real}:\n\n"
        text += read_text(real)
        for licence in copyright["texts"]:
            real_licence = os.path.realpath(licence)
            _, title = licence_name(licence)
            text += f"\n\n----- {title} -----\n"
            if licence in copyright["referred"]:
                heading = f"{licence}, to which {copyright['path']} refers"
            else:
                heading = f"{licence}, which the summary gives for {copyright['path']}'s package"
            if real_licence in shown:
                text += f"{heading}, is given above.\n"
                continue
            shown.append(real_licence)
            text += f"{heading}:\n\n"
            text += read_text(real_licence)
    return text


def write_shared(shared):
    """The shared libraries that the program loads, which are not part of it."""
    if not shared:
        return ""
    text = f"\n\n{RULE}\nThe program loads these shared libraries when it starts, which are not\n"
    text += "part of it and come with the system:\n"
    return text + "".join(f"    {library}\n" for library in shared)


def write_notices(notices, shared):
    options = notices.options
    text = write_summary(notices, options.program, options.version)
    if notices.glibc:
        text += write_glibc(notices)
    text += write_packages(notices)
    text += write_shared(shared)
    # A UTF-8 byte-order mark first, for Windows: the copyright files hold
    # bytes beyond ASCII, which Notepad would otherwise read in the ANSI
    # code page.
    if options.windows:
        text = "\ufeff" + text
    return text


def check(notices, text):
    """The notices as written against what the link makes now, and each
    copyright file and licence text in them word for word: fails, naming
    each thing that falls behind, or says what the link took."""
    options = notices.options
    if options.output:
        written = read_text(options.output)
        if written != text:
            notices.fail(f"{options.output} is not what the link's record makes now: build again")
        for real, copyright in notices.copyrights.items():
            for file in [real, *copyright["texts"]]:
                if read_text(file) not in written:
                    notices.fail(f"{options.output} does not hold {file} as it is")
    if notices.failures:
        print(f"The notices fall behind the link ({options.record}):\n  " + "\n  ".join(notices.failures),
              file=sys.stderr)
        return 1
    said = "".join(f"\n  {package}: {'; '.join(entry['what'])}" for package, entry in notices.packages.items())
    print(f"{options.record}: every file of others that the link took is of a package with its notices:{said}")
    return 0


def write(notices, text):
    """The notices written, and the copy that installs, or the warnings of
    what falls behind the link."""
    options = notices.options
    write_text(options.output, text)
    if options.ship:
        if options.static or options.windows:
            write_text(options.ship, text.replace("\n", "\r\n") if options.windows else text)
        elif os.path.exists(options.ship):
            os.remove(options.ship)
    for failure in notices.failures:
        print(f"warning: {options.record}: {failure}, so {options.output} falls behind the link", file=sys.stderr)
    return 0


def main():
    options = command_line()
    # debian.copyright warns of what it reads leniently; the notices give
    # the file as it is.
    logging.getLogger("debian.copyright").setLevel(logging.ERROR)
    linked_in, taken = link_record.read(options.record)
    own = {absolute(path, linked_in) for path in options.objects.split("|") if path}
    files, shared = sort_taken(taken, own)
    notices = Notices(options)
    notices.gather(files)
    text = write_notices(notices, shared)
    return check(notices, text) if options.check else write(notices, text)


if __name__ == "__main__":
    sys.exit(main())
