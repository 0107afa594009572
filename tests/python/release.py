# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""The checks of a release that cmake/release.py made, each run alone, of
the files as its users get them:

    release.py --check <check> --release <release folder> --source <the sources>
               --version <version> --processor <uname -m> --lines <tests/expected.txt>
               --scratch <folder of its own> --cmake <cmake> [--sh ... --bash ...
               --unzip ... --tar ... --dpkg-query ... --faketime ... --fakeroot ...
               --sha256sum ... --wine ... --diffoscope ... --bless]
    release.py --check same-release --first <release folder> --second <release folder>
               [--sha256sum ... --diffoscope ...]

files         the release holds the files, no more, which RELEASING.md's "What
              it makes" lists; SHA256SUMS and BUILDINFO are, whole, what
              tests/accounts/ has for them (buildinfo.py), each published file
              with its sum; glibc-source is of the version of the C library
              linked
layout        each archive unpacked as its users unpack it (the zip into a
              folder of its name, as Explorer's Extract All does; the tarballs
              with tar), read whole (archive.py) as tests/accounts/ has it, and
              the unpacked folder compared with that reading; the source and
              the C library's source hold the entries their trees give, and
              those alone
programs      the programs in the archives are stripped, are the workflows'
              tested programs as the install strips them, and write the lines
              of tests/expected.txt byte for byte (the .exe under wine, in
              WINEPREFIX)
zip-readme    the zip's README.txt, followed: in a Command Prompt (wine's cmd)
              the commands it gives, in the folder the zip makes in Downloads
notices       what the project writes in the notices, whole, as tests/accounts/
              has it (notices.py), the copyright files and licence texts they
              hold byte for byte, the zip's copy with CRLF line ends, and every
              file they tell a recipient to pass on, in the release
same-bytes    each archive packed again, elsewhere, later, in another time zone
              and with umask 077, is the same bytes; no gzip header names a
              file or a time
rebuild       RELEASING.md's rebuild block, read as .ci/blocks reads it, run
              but for the lines that install packages: a second build, which
              must pass its check and be the same release (same-release)
rebuild-fails the block's check command, run against a release, fails when a
              published file is changed by one byte, naming it
another-maker the release made again from a clone, with another maker's git
              settings, HOME, umask, time zone, locale and folder, then packed
              again as user 4242 a year later (fakeroot, faketime): each the
              same release (same-release)
compare       same-release tells the release from copies of it changed by one
              byte, in BUILDINFO, or with a file missing
same-release  two releases are the same: the same files, each published one
              (all but BUILDINFO) byte for byte, the first one's SHA256SUMS
              passes sha256sum -c in the second, and the two BUILDINFOs are the
              same up to their Environment section (the locale and time zone
              the builds ran in, which may differ and make the same bytes);
              where a file differs, diffoscope shows where, or without it the
              first byte that differs is named

The release's own builds, in <release folder>-work, are the programs that its
workflows tested. Each check ends with a line "-- <what it checked>", or fails
with a line for each fault, naming the file. Run it without the caller's
settings that would change what a build or git makes (cmake/modules/
environment.cmake): the tests run it so.
"""

import argparse
import filecmp
import glob
import hashlib
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # no test writes into the source tree
import blocks  # noqa: E402
import buildinfo  # noqa: E402  (which finds cmake/modules/ too)
import differ  # noqa: E402
import plain_git  # noqa: E402

# The environment of another time zone, and the command that runs another
# with umask 077.
EAST = "<+14>-14"
UMASK_077 = ["-c", 'umask 077 && exec "$0" "$@"']
# The time given to files that are made to be of another time.
ANOTHER_TIME = "2001-02-03 04:05:06"


# ------------------------------------------------------------------ the release's names

class Release:
    """The release's folder and its files' names, its work folder (the
    release's own builds), this check's scratch folder, and the tools."""

    def __init__(self, options):
        self.options = options
        self.folder = options.release
        self.source = options.source
        self.version = options.version
        self.name = f"bitwise-{options.version}"
        self.linux = f"{self.name}-linux-{options.processor}".lower()
        self.zip = f"{self.name}-win32.zip"
        self.zip_folder = self.zip[:-len(".zip")]
        self.source_tarball = f"{self.name}.tar.gz"
        self.glibc_tar = f"{self.linux}-glibc-source.tar"
        self.published = [self.source_tarball, self.zip, f"{self.linux}.tar.gz", self.glibc_tar]
        self.tree = os.path.join(f"{self.folder}-work", self.name)
        self.here = os.path.join(options.scratch, "files")
        self.failures = []

    def build(self, preset):
        return os.path.join(self.tree, "build", preset)


# ------------------------------------------------------------------ running, failing, ending

def run(command, **where):
    """Runs it; its exit status and its output, standard error with it."""
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          stdin=subprocess.DEVNULL, **where)
    return done.returncode, done.stdout.decode("utf-8", "replace")


def must(check, command, **where):
    """Runs it, and stops the check, with its output, where it fails."""
    status, out = run(command, **where)
    if status != 0:
        stop(check, f"{' '.join(command)} failed ({status}):\n{out}")
    return out


def stop(check, text):
    print(f"{check}: {text}")
    sys.exit(1)


def fail(release, text):
    release.failures.append(text)


def done(release, check, passed):
    """Ends the check: with each failure, or with the line that says what
    passed. The release packs the committed tree: where a failure names a
    file that differs from the commit, it says so."""
    if not release.failures:
        print(f"-- {passed}")
        sys.exit(0)
    said = "".join(f"\n  {failure}" for failure in release.failures)
    if os.path.exists(os.path.join(release.source, ".git")):
        changed = git(release.source, "-c", "core.quotePath=false", "diff", "--name-only", "HEAD").splitlines()
        uncommitted = [path for path in changed if os.path.basename(path) in said]
        if uncommitted:
            said += (f"\n  The release packs the committed tree, and these files differ from the commit:"
                     f" {', '.join(uncommitted)}. Commit them, and make the release again.")
    print(f"{check}:{said}")
    sys.exit(1)


def git(source, *arguments):
    """git in <source> for whoever runs the check, with none of their
    settings (cmake/modules/plain_git.py). Stops with git's own message
    where it fails."""
    done = plain_git.run(source, *arguments)
    if done.returncode != 0:
        stop("git", f"git {' '.join(arguments)} failed in {source}:\n{done.stderr.decode('utf-8', 'replace')}")
    return done.stdout.decode("utf-8").strip()


def commit_and_time(release):
    """The commit that the release is of, and its time, which dates every
    entry: as the release takes them (cmake/modules/plain_git.py)."""
    try:
        return plain_git.commit_and_time(release.source)
    except RuntimeError as error:
        stop("git", str(error))


def pack_source(release, tar, folder, output, prefix=(), **where):
    """The source tarball packed again from <folder>/<its top folder>, as
    the release packs it (cmake/modules/reproducible_tar.py), under
    <prefix>."""
    _, epoch = commit_and_time(release)
    must("pack-source", [*prefix, sys.executable, os.path.join(release.source, "cmake", "modules", "reproducible_tar.py"),
                         tar, folder, release.name, epoch, output], **where)


# ------------------------------------------------------------------ the files, as users get them

def untar(release, archive, folder):
    """Unpacks a tarball as its users do, with tar, into <folder>."""
    os.makedirs(folder, exist_ok=True)
    must("tar", [release.options.tar, "-xf", archive, "-C", folder])


def extract_all(release, folder):
    """Unzips the zip into <folder>/<its name less .zip>, as Extract All does."""
    must("unzip", [release.options.unzip, "-q", os.path.join(release.folder, release.zip), "-d",
                   os.path.join(folder, release.zip_folder)])


def read_bytes(path):
    with open(path, "rb") as stream:
        return stream.read()


def crlf(data):
    """Bytes with each line ended by CR LF, as the zip's text files are."""
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def differs(release, first, second):
    """None where the two files are the same bytes; else where they differ."""
    return differ.files(first, second, release.options.diffoscope)


def flip_byte(path):
    """Changes the byte in the middle of <path>, and again to change it back."""
    with open(path, "r+b") as stream:
        stream.seek(0, os.SEEK_END)
        at = stream.tell() // 2
        stream.seek(at)
        byte = stream.read(1)[0]
        stream.seek(at)
        stream.write(bytes([byte ^ 1]))


def make_of_another_time(folder):
    """Every file and folder below <folder>, itself too, of another time."""
    must("touch", ["find", folder, "-exec", "touch", "-h", "-d", ANOTHER_TIME, "{}", "+"])


def package_version(release, package):
    """The version of an installed package."""
    return subprocess.run([release.options.dpkg_query, "-W", "-f=${Version}", package], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL).stdout.decode("utf-8")


def linked_libc(release):
    """The C library that the Linux package links (its libc.a, of the
    release's linux build's compiler), its package and that package's version."""
    compiler = buildinfo.cache_entry(release.build("linux"), "CMAKE_CXX_COMPILER")
    libc = os.path.realpath(buildinfo.run(compiler, "-print-file-name=libc.a").strip())
    held = buildinfo.packages(release.options.dpkg_query, [libc], False)[0]
    package = held.split(" ")[0]
    return libc, package, package_version(release, package)


def glibc_source_root(release):
    """The folder of glibc-source's files that the release ships: the one
    that holds its upstream tarball, glibc-<version>.tar.<compression>."""
    listed = buildinfo.run(release.options.dpkg_query, "-L", "glibc-source").splitlines()
    for path in listed:
        name = os.path.basename(path)
        if name.startswith("glibc-") and name[len("glibc-"):][:1].isdigit() and ".tar." in name:
            return os.path.dirname(path)
    stop("layout", "glibc-source holds no upstream tarball (dpkg-query -L glibc-source)")


def compare_whole(release, reader, account, *arguments):
    """What tests/python/<reader> reads, with the arguments, compared whole
    with tests/accounts/<account> (the version filled in), a difference a
    failure, as the reader shows it; with --bless, the account written anew."""
    command = [sys.executable, os.path.join(release.source, "tests", "python", reader), *arguments,
               "--expected", os.path.join(release.source, "tests", "accounts", account),
               "--fact", f"VERSION={release.version}"]
    status, compared = run(command + (["--bless"] if release.options.bless else []))
    if release.options.bless:
        print(compared, end="")
    elif status != 0:
        fail(release, compared.rstrip("\n"))


# ------------------------------------------------------------------ files

def releasing_list(release):
    """RELEASING.md's list of what the release makes: each file by its name,
    "- `<name>`", in its section "What it makes", the version for <version>."""
    with open(os.path.join(release.source, "RELEASING.md"), encoding="utf-8") as stream:
        text = stream.read()
    section = text.split("\n## What it makes\n", 1)[-1].split("\n## ", 1)[0] if "\n## What it makes\n" in text else ""
    listed = [line[3:].split("`", 1)[0] for line in section.split("\n") if line.startswith("- `")]
    return sorted(name.replace("<version>", release.version) for name in listed)


def check_files(release):
    wanted = sorted(release.published + ["BUILDINFO", "SHA256SUMS"])
    found = sorted(os.listdir(release.folder))
    if found != wanted:
        fail(release, f"{release.folder} holds {', '.join(found)}, not exactly {', '.join(wanted)}")
    listed = releasing_list(release)
    if listed != wanted:
        fail(release, f"RELEASING.md's \"What it makes\" lists {', '.join(listed)}, not {', '.join(wanted)}")
    # The C library's source, which ships beside the Linux package, must be
    # of the version of the one the Linux package links.
    libc, package, version = linked_libc(release)
    glibc_source = package_version(release, "glibc-source")
    if glibc_source != version:
        fail(release, f"glibc-source {glibc_source} is not of the version of {libc} ({package} {version}),"
             " which the Linux package links")
    # BUILDINFO and SHA256SUMS, whole, as their expectations have them, with
    # the facts of this release and what its builds read and ran.
    commit, epoch = commit_and_time(release)
    for described in ("BUILDINFO", "SHA256SUMS"):
        compare_whole(release, "buildinfo.py", f"{described}.txt", "--release", release.folder, "--file", described,
                      "--work", release.tree, "--dpkg-query", release.options.dpkg_query,
                      "--fact", f"COMMIT={commit}", "--fact", f"COMMIT_TIME={epoch}")
    return "the release's files: exactly those that RELEASING.md lists, and SHA256SUMS and BUILDINFO as tests/accounts/ has them"


# ------------------------------------------------------------------ layout

def check_layout(release):
    """Each archive, unpacked as its users unpack it, read whole by
    archive.py and compared with its expectation, and the folder it
    unpacked into with that reading. The source tarball's entries are the
    commit's files (in a source release, those of its folder), the C
    library's source's those of glibc-source, each checked against its file."""
    here = release.here
    extract_all(release, here)
    unpacked = {release.zip: (os.path.join(here, release.zip_folder), release.source),
                f"{release.linux}.tar.gz": (os.path.join(here, "linux"), release.source),
                release.source_tarball: (os.path.join(here, "source"), release.source),
                release.glibc_tar: (os.path.join(here, "glibc"), glibc_source_root(release))}
    commit, epoch = commit_and_time(release)
    for archive, (folder, tree) in unpacked.items():
        if archive != release.zip:
            untar(release, os.path.join(release.folder, archive), folder)
        commit_option = []
        if archive == release.source_tarball and os.path.exists(os.path.join(release.source, ".git")):
            commit_option = ["--commit", commit]
        compare_whole(release, "archive.py", archive.replace(f"-{release.version}", "") + ".txt",
                      "--archive", os.path.join(release.folder, archive), "--source", tree, *commit_option,
                      "--unpacked", folder, "--fact", f"COMMIT_TIME={epoch}")
    return "every archive, unpacked as its users unpack it, holds the layout written out for it"


# ------------------------------------------------------------------ programs

def elf_unstripped(program):
    """Why the ELF program is not stripped, or None."""
    from elftools.elf.elffile import ELFFile  # Debian's python3-pyelftools

    with open(program, "rb") as stream:
        if ELFFile(stream).get_section_by_name(".symtab"):
            return "it has a symbol table (.symtab)"
    return None


def pe_unstripped(program):
    """Why the PE program is not stripped, or None: its file header must
    mark its symbols stripped (IMAGE_FILE_LOCAL_SYMS_STRIPPED) and point to
    no COFF symbol table."""
    import pefile  # Debian's python3-pefile

    header = pefile.PE(program, fast_load=True).FILE_HEADER
    if not header.Characteristics & pefile.IMAGE_CHARACTERISTICS["IMAGE_FILE_LOCAL_SYMS_STRIPPED"]:
        return "its header does not say \"symbols stripped\" (IMAGE_FILE_LOCAL_SYMS_STRIPPED)"
    if header.NumberOfSymbols:
        return f"it has a symbol table ({header.NumberOfSymbols} COFF symbols)"
    return None


def check_programs(release):
    here = release.here
    untar(release, os.path.join(release.folder, f"{release.linux}.tar.gz"), os.path.join(here, "linux"))
    extract_all(release, here)
    lines = read_bytes(release.options.lines)
    programs = {
        "linux": (os.path.join(here, "linux", release.linux, "bin", "bitwise"), f"{release.linux}.tar.gz",
                  f"{release.linux}/bin/bitwise", elf_unstripped, lambda program: ["env", "-i", program], lines),
        "windows": (os.path.join(here, release.zip_folder, "bitwise.exe"), release.zip, "bitwise.exe",
                    pe_unstripped, lambda program: [release.options.wine, program], crlf(lines)),
    }
    for system, (program, package, shown, unstripped, command, expected) in programs.items():
        why = unstripped(program)
        if why:
            fail(release, f"{package}: {shown} is not stripped: {why}")
        # The tested program as the install strips it (for the .exe with
        # SOURCE_DATE_EPOCH=0, which keeps the time out of its header).
        tested = os.path.join(release.build(system), "bitwise.exe" if system == "windows" else "bitwise")
        stripped = os.path.join(here, f"{system}-stripped")
        strip = buildinfo.cache_entry(release.build(system), "CMAKE_STRIP")
        must("programs", [strip, "-o", stripped, tested], env={**os.environ, "SOURCE_DATE_EPOCH": "0"})
        where = differs(release, stripped, program)
        if where:
            fail(release, f"{package}: {shown} is not the program that the {system} workflow tested ({tested}),"
                 f" stripped:\n    {where}")
        ran = subprocess.run(command(program), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
        if ran.returncode != 0 or ran.stdout != expected:
            fail(release, f"{package}: {shown} ended with {ran.returncode} and wrote, not the lines of"
                 f" {release.options.lines} byte for byte:\n{ran.stdout.decode('utf-8', 'replace')}")
    return "the programs in the archives are stripped, are those the workflows tested, and write the lines of tests/expected.txt"


# ------------------------------------------------------------------ zip-readme

def typed_commands(readme):
    """What README.txt gives to type in a Command Prompt: its first lines
    indented by four spaces, less the indent, each ended by CR LF."""
    lines = readme.replace(b"\r\n", b"\n").split(b"\n")
    typed = []
    for at, line in enumerate(lines):
        if line.startswith(b"    ") and at > 0:
            typed.append(line[4:])
        elif typed:
            break
    return b"".join(line + b"\r\n" for line in typed)


def check_zip_readme(release):
    # Downloads, in the wine prefix: C:\users\<user>\Downloads.
    prefix = os.environ.get("WINEPREFIX", "")
    downloads = [folder for folder in glob.glob(os.path.join(prefix, "drive_c", "users", "*", "Downloads"))
                 if "/users/Public/" not in folder]
    if len(downloads) != 1:
        stop("zip-readme", f"no one Downloads folder in the wine prefix {prefix}: {';'.join(downloads)}")
    downloads = downloads[0]
    unpacked = os.path.join(downloads, release.zip_folder)
    shutil.rmtree(unpacked, ignore_errors=True)
    extract_all(release, downloads)
    # cmd reads the commands from its standard input as it would from the keyboard.
    typed = typed_commands(read_bytes(os.path.join(unpacked, "README.txt")))
    typed_file = os.path.join(release.here, "typed.txt")
    with open(typed_file, "wb") as stream:
        stream.write(typed)
    with open(typed_file, "rb") as stream:
        ran = subprocess.run([release.options.wine, "cmd"], stdin=stream, stdout=subprocess.PIPE, cwd=release.here)
    shutil.rmtree(unpacked, ignore_errors=True)
    # The prompt of the folder, then the lines, byte for byte.
    wanted = b"\\" + release.zip_folder.encode("utf-8") + b">" + crlf(read_bytes(release.options.lines))
    if ran.returncode != 0 or wanted not in ran.stdout:
        fail(release, f"{release.zip}: in {release.zip_folder}, as its README.txt says, a Command Prompt given\n"
             f"{typed.decode('utf-8', 'replace')}ended with {ran.returncode}, and did not show the lines of"
             f" {release.options.lines} after the folder's prompt:\n{ran.stdout.decode('utf-8', 'replace')}")
    return "the zip's README.txt, followed in the folder Extract All makes: the program writes the lines of tests/expected.txt"


# ------------------------------------------------------------------ notices

def copyright_headings(text):
    """The lines of the notices after which a file follows, and the file:
    "/usr/share/doc/<package>/copyright:" (or ", which is <...>:") and
    "/usr/share/common-licenses/<licence>, to which <file> refers:"."""
    found = []
    for line in text.split(b"\n"):
        if not line.endswith(b":") or b" " in line.split(b",")[0]:
            continue
        path, _, said = line[:-1].partition(b", ")
        words = path.split(b"/")
        if path.startswith(b"/usr/share/doc/") and len(words) == 6 and words[5] == b"copyright" and (
                not said or said.startswith(b"which is ") and b" " not in said[len(b"which is "):]):
            found.append((line, path.decode("utf-8")))
        elif path.startswith(b"/usr/share/common-licenses/") and said.startswith(b"to which ") \
                and said.endswith(b" refers") and said.count(b" ") == 3:
            found.append((line, path.decode("utf-8")))
    return found


def listed_sums(text):
    """The files that the notices list with their sums, "    <sum>  <file>"."""
    listed = []
    for line in text.split("\n"):
        parts = line[4:].split("  ")
        if line.startswith("    ") and len(parts) == 2 and parts[0] and " " not in parts[1] and parts[1] \
                and all(character in "0123456789abcdef" for character in parts[0]):
            listed.append((parts[0], parts[1]))
    return listed


def named_archives(text, version):
    """The release's files that <text> names: bitwise-<version> and what
    goes on in a file name, ending .tar.gz, .tar or .zip."""
    named, start = [], f"bitwise-{version}"
    allowed = set("-_.0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")
    at = text.find(start)
    while at != -1:
        end = at + len(start)
        while end < len(text) and text[end] in allowed:
            end += 1
        word = text[at:end]
        while word and not word.endswith((".tar.gz", ".tar", ".zip")):
            word = word[:-1]
        if len(word) > len(start) and word not in named:
            named.append(word)
        at = text.find(start, end)
    return named


def check_notices(release):
    here = release.here
    untar(release, os.path.join(release.folder, f"{release.linux}.tar.gz"), os.path.join(here, "linux"))
    extract_all(release, here)
    linux_notices = os.path.join(here, "linux", release.linux, "share", "doc", "bitwise", "THIRD-PARTY-NOTICES")
    zip_notices = os.path.join(here, release.zip_folder, "THIRD-PARTY-NOTICES.txt")
    # The zip's copy: the Windows build's notices, with CR LF line ends.
    built = os.path.join(release.build("windows"), "THIRD-PARTY-NOTICES")
    if read_bytes(zip_notices) != crlf(read_bytes(built)):
        fail(release, f"{release.zip}: THIRD-PARTY-NOTICES.txt is not {built} with CR LF line ends")
    # What the project writes in the notices, whole, as its expectation has it.
    for notices, account in ((linux_notices, f"bitwise-linux-{release.options.processor}-notices.txt"),
                             (zip_notices, "bitwise-win32-notices.txt")):
        compare_whole(release, "notices.py", account, "--notices", notices, "--release", release.folder,
                      "--dpkg-query", release.options.dpkg_query)
    if release.options.bless:
        return None
    # Each copyright file and licence text that the notices name on a line
    # of its own follows that line and an empty one, byte for byte.
    for package, notices in (("linux", linux_notices), ("zip", zip_notices)):
        text = read_bytes(notices).replace(b"\r\n", b"\n")
        headings = copyright_headings(text)
        if not headings:
            fail(release, f"the {package} package's notices hold no copyright file")
        for line, path in headings:
            if b"\n" + line + b"\n\n" + read_bytes(path) not in b"\n" + text:
                fail(release, f"the {package} package's notices do not hold {path} as it is, after its line")
    # Every file that the notices list for a recipient to pass on, with its
    # sum, is in the release, by that name, with that sum.
    text = read_bytes(linux_notices).decode("utf-8")
    listed = listed_sums(text)
    if not listed:
        fail(release, "the Linux package's notices list no file to pass on with it, with its sum")
    for digest, name in listed:
        path = os.path.join(release.folder, name)
        if not os.path.exists(path):
            fail(release, f"the Linux package's notices tell a recipient to pass on {name}, which is not in the release")
        elif digest != hashlib.sha256(read_bytes(path)).hexdigest():
            fail(release, f"the Linux package's notices give {name} the sum {digest}, not its own,"
                 f" {hashlib.sha256(read_bytes(path)).hexdigest()}")
    # Every file that the notices' own words, before the first package's, and
    # the zip's README name is in the release.
    for shown, path in (("the Linux package's notices", linux_notices), ("the zip's notices", zip_notices),
                        ("the zip's README.txt", os.path.join(here, release.zip_folder, "README.txt"))):
        words = read_bytes(path).decode("utf-8").split("\n=====", 1)[0]
        for name in named_archives(words, release.version):
            if name not in release.published:
                fail(release, f"{shown} names {name}, which is not in the release")
    return "the notices: what the project writes in them as tests/accounts/ has it, the copyright files and licence texts byte for byte, the zip's CRLF copy, and each file they name in the release"


# ------------------------------------------------------------------ same-bytes

def check_gzip_headers(release):
    """ID1 ID2 CM FLG MTIME(4): gzip's, no FNAME (8) or FCOMMENT (16), no time."""
    for name in (release.source_tarball, f"{release.linux}.tar.gz"):
        with open(os.path.join(release.folder, name), "rb") as stream:
            header = stream.read(8)
        if header[:3] != b"\x1f\x8b\x08":
            fail(release, f"{name} is not gzip's: it begins {header.hex()}")
            continue
        if header[3] & 24:
            fail(release, f"{name}: its gzip header names a file (flags {header[3]:02x})")
        if header[4:8] != b"\0\0\0\0":
            fail(release, f"{name}: its gzip header records a time ({header[4:8].hex()})")


def check_same_bytes(release):
    check_gzip_headers(release)
    # Packed again: a year and a day later, in a time zone 14 hours east,
    # with umask 077, and the source from files of another time and modes.
    here = release.here
    again = os.path.join(here, "again")
    os.makedirs(again)
    elsewhere = [release.options.faketime, "-f", "+366d", release.options.sh, *UMASK_077]
    east = {**os.environ, "TZ": EAST}
    source = os.path.join(here, "source")
    untar(release, os.path.join(release.folder, release.source_tarball), source)
    make_of_another_time(os.path.join(source, release.name))
    must("same-bytes", ["chmod", "-R", "go-rwx", os.path.join(source, release.name)])
    pack_source(release, release.options.tar, source, os.path.join(again, release.source_tarball), elsewhere, env=east)
    for preset in ("windows", "linux"):
        must("same-bytes", [*elsewhere, release.options.cmake, "--build", release.build(preset), "--target", "package"],
             env=east)
    shutil.copy(os.path.join(release.build("windows"), release.zip), again)
    shutil.copy(os.path.join(release.build("linux"), f"{release.linux}.tar.gz"), again)
    for name in (release.source_tarball, release.zip, f"{release.linux}.tar.gz"):
        where = differs(release, os.path.join(release.folder, name), os.path.join(again, name))
        if where:
            fail(release, f"{name}, packed again a year later, in another time zone and with umask 077,"
                 f" is not the same bytes ({again}/{name}):\n    {where}")
    return "each archive packed again gives the same bytes, and no gzip header names a file or a time"


# ------------------------------------------------------------------ the comparison of two releases

def same_release(first, second, sha256sum, diffoscope):
    """Where <second> is not the release in <first>, a line for each fault,
    naming the file; nothing where it is."""
    failures = []
    first_files, second_files = sorted(os.listdir(first)), sorted(os.listdir(second))
    failures += [f"{second}/{name} is not in {first}" for name in second_files if name not in first_files]
    for name in first_files:
        if name not in second_files:
            failures.append(f"{first}/{name} is not in {second}")
        elif name != "BUILDINFO" and not filecmp.cmp(os.path.join(first, name), os.path.join(second, name),
                                                     shallow=False):
            failures.append(f"{second}/{name} differs from {first}/{name}\n    "
                            + differ.where(os.path.join(first, name), os.path.join(second, name), diffoscope))
    sums = os.path.join(first, "SHA256SUMS")
    if os.path.exists(sums):
        status, said = run([sha256sum, "-c", sums], cwd=second)
        if status != 0:
            failures.append(f"sha256sum -c {sums} fails in {second}:\n    " + said.strip().replace("\n", "\n    "))
    else:
        failures.append(f"{first} has no SHA256SUMS")
    first_info, second_info = buildinfo_before_environment(first), buildinfo_before_environment(second)
    if not first_info or first_info != second_info:
        # The lines of each that the other lacks.
        only_first = [line for line in first_info.split("\n") if line not in second_info.split("\n")]
        only_second = [line for line in second_info.split("\n") if line not in first_info.split("\n")]
        failures.append(f"{second}/BUILDINFO differs from {first}/BUILDINFO before its Environment section;"
                        " the first has\n    " + "\n    ".join(only_first)
                        + "\n  and the second\n    " + "\n    ".join(only_second))
    return failures


def buildinfo_before_environment(folder):
    """BUILDINFO up to its line "Environment:"."""
    path = os.path.join(folder, "BUILDINFO")
    if not os.path.exists(path):
        return ""
    with open(path, encoding="utf-8", newline="") as stream:
        text = stream.read()
    if "\nEnvironment:\n" not in text:
        return f"(no Environment section) {text}"
    return text.split("\nEnvironment:\n", 1)[0]


def check_same_release(options):
    failures = same_release(os.path.abspath(options.first), os.path.abspath(options.second), options.sha256sum,
                            options.diffoscope)
    if failures:
        print("Not the same release:" + "".join(f"\n  {failure}" for failure in failures))
        return 1
    print(f"-- The same release in {options.first} and {options.second}: {' '.join(sorted(os.listdir(options.first)))}"
          " (BUILDINFO but for its environment)")
    return 0


def compare_with(release, what, folder):
    """A failure where the release in <folder> is not this one."""
    failures = same_release(release.folder, folder, release.options.sha256sum, release.options.diffoscope)
    if failures:
        fail(release, f"{what} is not this release:" + "".join(f"\n  {failure}" for failure in failures))


# ------------------------------------------------------------------ rebuild

def rebuild_block(release, check):
    """RELEASING.md's rebuild block, as .ci/blocks reads it: the sh block that
    reads $PUBLISHED. Its lines but those that install packages (dpkg
    --add-architecture, apt-get), which need root and are this machine's
    business, and those after the release command (python3
    cmake/release.py): the check of what it made."""
    text = next((block.text for block in blocks.read(os.path.join(release.source, "RELEASING.md"))
                 if "$PUBLISHED" in block.text), None)
    if text is None:
        stop(check, "RELEASING.md has no sh block that reads $PUBLISHED: its rebuild check is not fenced"
             " as ```sh, so no one runs it")
    lines = [line for line in text.rstrip("\n").split("\n")
             if not line.startswith(("dpkg --add-architecture ", "apt-get "))]
    after = [at + 1 for at, line in enumerate(lines) if is_release_command(line)]
    if not after or not lines[after[0]:]:
        stop(check, f"RELEASING.md's rebuild block has no release command (python3 cmake/release.py)"
             f" with a check after it:\n{text}")
    return lines, lines[after[0]:]


def is_release_command(line):
    """python3 cmake/release.py [--<option>]..."""
    words = line.split(" ")
    return words[:2] == ["python3", "cmake/release.py"] and all(
        word.startswith("--") and len(word) > 2 for word in words[2:])


def write_script(path, lines):
    """<lines> as a script, for bash -e as .ci/blocks runs a block."""
    with open(path, "w", encoding="utf-8") as stream:
        stream.write("\n".join(lines) + "\n")


def check_rebuild(release):
    here = release.here
    lines, _ = rebuild_block(release, "rebuild")
    write_script(os.path.join(here, "rebuild.sh"), lines)
    folder, log = os.path.join(here, "rebuild"), os.path.join(here, "rebuild.log")
    os.makedirs(folder)
    with open(log, "wb") as stream:
        status = subprocess.run([release.options.bash, "-e", os.path.join(here, "rebuild.sh")], cwd=folder,
                                stdin=subprocess.DEVNULL, stdout=stream, stderr=stream,
                                env={**os.environ, "PUBLISHED": release.folder, "VERSION": release.version}).returncode
    if status != 0:
        print(read_bytes(log).decode("utf-8", "replace"))
        stop("rebuild", f"RELEASING.md's rebuild block, with PUBLISHED={release.folder}, failed ({status}) in {folder}"
             f" (its output above, and in {log})")
    # (walked without following a link: a wine prefix links to /)
    made = [os.path.join(parent, "SHA256SUMS") for parent, _, names in os.walk(folder)
            if "SHA256SUMS" in names and parent.endswith(os.path.join("", "build", "release"))]
    if len(made) != 1:
        stop("rebuild", f"RELEASING.md's rebuild block made not one release in {folder}, but: {';'.join(made)}")
    made = os.path.dirname(made[0])
    failures = same_release(release.folder, made, release.options.sha256sum, release.options.diffoscope)
    if failures:
        fail(release, f"the second build, in {made}, is not the release in {release.folder}:"
             + "".join(f"\n  {failure}" for failure in failures))
    else:  # a second release's builds take much room: kept where it differs, for a look
        shutil.rmtree(folder)
    return "RELEASING.md's rebuild check passes on a second build, which makes the same release"


def check_rebuild_fails(release):
    """Its check, in a folder that holds the release as the release command
    leaves it (build/release), against a published folder whose files are
    the release's, then with each published file changed by one byte (and
    SHA256SUMS written for it, as it would be published)."""
    here = release.here
    _, check = rebuild_block(release, "rebuild-fails")
    script = os.path.join(here, "check.sh")
    write_script(script, check)
    tree, published = os.path.join(here, "tree"), os.path.join(here, "published")
    shutil.copytree(release.folder, os.path.join(tree, "build", "release"))
    shutil.copytree(release.folder, published)
    environment = {**os.environ, "PUBLISHED": published, "VERSION": release.version}

    def run_check():
        return run([release.options.bash, "-e", script], cwd=tree, env=environment)

    status, out = run_check()
    if status != 0:
        fail(release, f"RELEASING.md's rebuild check, of the release against itself, failed ({status}):\n{out}")
    for name in release.published:
        flip_byte(os.path.join(published, name))
        with open(os.path.join(published, "SHA256SUMS"), "wb") as stream:
            stream.write(must("rebuild-fails", [release.options.sha256sum, *release.published],
                              cwd=published).encode("utf-8"))
        status, out = run_check()
        if status == 0 or name not in out:
            fail(release, f"RELEASING.md's rebuild check ({'; '.join(check)}) passed, or did not name {name},"
                 f" with {name} changed by one byte in PUBLISHED ({status}):\n{out}")
        flip_byte(os.path.join(published, name))
        shutil.copy(os.path.join(release.folder, "SHA256SUMS"), published)
    return "RELEASING.md's rebuild check fails on each published file changed by one byte"


# ------------------------------------------------------------------ another-maker

def as_user_4242(release, wrappers):
    """Packers that make the files they pack (tar's --directory, zip's
    folder) user 4242's first, to run under fakeroot."""
    zip_program = shutil.which("zip")
    if not zip_program:
        stop("another-maker", "no zip on PATH, which the packers run")
    os.makedirs(wrappers)
    scripts = {
        "tar": f'#!{release.options.sh}\nfor argument do\n    case $argument in\n'
               '        --directory=*) chown -R 4242:4242 "${argument#--directory=}" || exit ;;\n'
               f'    esac\ndone\nexec "{release.options.tar}" "$@"\n',
        "zip": f'#!{release.options.sh}\nchown -R 4242:4242 . && exec "{zip_program}" "$@"\n',
    }
    for name, text in scripts.items():
        path = os.path.join(wrappers, name)
        with open(path, "w", encoding="utf-8") as stream:
            stream.write(text)
        os.chmod(path, 0o700)


def check_another_maker(release):
    """The release made again by another maker, from a clone of the commit.
    The clone is in a folder whose path has a space, a # and a ç (and no
    deeper than it must be: wine cannot start a program in a folder whose
    Windows path is over 260 characters long, as the release's tests in the
    table of mutations' copy of the sources, below CI's folders, came to
    be), its files of another time, with git settings that would give the
    files CRLF line ends (core.autocrlf, core.eol and info/attributes), and
    so has the maker's HOME (.gitconfig and git's attributes file). The
    release runs there, as a second make (--second-make: no tests), with that
    HOME, umask 077, another time zone and another locale. Then its packing
    steps run again as user 4242 would pack: under fakeroot, a year and a
    day later, under faketime. Both, the release as made and as packed
    again, must be this one."""
    here = release.here
    clone = os.path.join(here, "a b#ç", "bitwise")
    home = os.path.join(here, "home")
    second = os.path.join(clone, "build", "release")
    os.makedirs(os.path.join(home, ".config", "git"))
    git(release.source, "clone", "-q", "--no-hardlinks", "--", release.source, clone)
    make_of_another_time(clone)
    git(clone, "config", "core.autocrlf", "true")
    git(clone, "config", "core.eol", "crlf")
    for path, text in ((os.path.join(clone, ".git", "info", "attributes"), "* eol=crlf\n"),
                       (os.path.join(home, ".gitconfig"), "[core]\n\tautocrlf = true\n\teol = crlf\n"),
                       (os.path.join(home, ".config", "git", "attributes"), "* eol=crlf\n")):
        with open(path, "w", encoding="utf-8") as stream:
            stream.write(text)
    maker = {**os.environ, "HOME": home, "TZ": EAST, "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
    umask = [release.options.sh, *UMASK_077]
    log = os.path.join(here, "release.log")
    with open(log, "wb") as stream:
        made = subprocess.run([*umask, sys.executable, "cmake/release.py", "--second-make"],
                              cwd=clone, env=maker,
                              stdin=subprocess.DEVNULL, stdout=stream, stderr=stream).returncode
    # What it wrote is compared even where it stopped: a source tarball that
    # breaks the builds from it is named.
    if made != 0:
        said = read_bytes(log).decode("utf-8", "replace")
        fail(release, f"the release, made by another maker in {clone}, failed ({made}), and its log, {log}, ends:\n"
             + (f"...{said[-4000:]}" if len(said) > 4000 else said))
    compare_with(release, f"the release made by another maker, in {second},", second)
    if made == 0:
        # (libfaketime, under fakeroot, would move the times of files that
        # fakeroot's stat gives by its offset too, which a later clock does
        # not: NO_FAKE_STAT keeps them.)
        wrappers = os.path.join(here, "as-4242")
        as_user_4242(release, wrappers)
        another_environment = {**maker, "PATH": f"{wrappers}:{os.environ.get('PATH', '')}", "NO_FAKE_STAT": "1"}
        another = [release.options.faketime, "-f", "+366d", release.options.fakeroot, "--", *umask]
        source = os.path.join(here, "source")
        untar(release, os.path.join(second, release.source_tarball), source)
        os.makedirs(os.path.join(here, "again"))
        pack_source(release, os.path.join(wrappers, "tar"), source,
                    os.path.join(here, "again", release.source_tarball), another, env=another_environment)
        cpack = os.path.join(os.path.dirname(release.options.cmake), "cpack")
        repacked = os.path.join(here, "repacked")
        shutil.copytree(second, repacked)
        shutil.copy(os.path.join(here, "again", release.source_tarball), repacked)
        # Each package made afresh, in its build.
        for preset in ("windows", "linux"):
            build = os.path.join(f"{second}-work", release.name, "build", preset)
            for package in glob.glob(os.path.join(glob.escape(build), f"{release.name}-*.zip")) + \
                    glob.glob(os.path.join(glob.escape(build), f"{release.name}-*.tar.gz")):
                os.remove(package)
            status, out = run([*another, cpack, "--config", "CPackConfig.cmake", "-D",
                               f"CPACK_BITWISE_ZIP={wrappers}/zip"], cwd=build, env=another_environment)
            package = os.path.join(build, release.zip if preset == "windows" else f"{release.linux}.tar.gz")
            if status != 0 or not os.path.exists(package):
                stop("another-maker", f"cpack, as user 4242, did not make {package} again ({status}):\n{out}")
            shutil.copy(package, repacked)
        compare_with(release, f"the release made by another maker, packed again by user 4242 a year later ({repacked}),",
                     repacked)
    # A second release's builds take much room: kept where it differs, for a look.
    if not release.failures:
        for folder in ("a b#ç", "source", "again", "repacked"):
            shutil.rmtree(os.path.join(here, folder), ignore_errors=True)
    return "the release made again by another maker, from a clone of theirs, with their git settings, HOME, umask, time zone and locale, and packed again as user 4242 a year later, is the same release"


# ------------------------------------------------------------------ compare

def check_compare(release):
    """same-release, as CI runs it, on a copy of the release, changed."""
    copy = os.path.join(release.here, "copy")
    shutil.copytree(release.folder, copy)

    def compare(what, wanted, said=""):
        command = [sys.executable, os.path.abspath(__file__), "--check", "same-release", "--first", release.folder,
                   "--second", copy, "--sha256sum", release.options.sha256sum,
                   "--diffoscope", release.options.diffoscope or ""]
        status, out = run(command)
        if status != wanted or " ".join(said.split()) not in " ".join(out.split()):
            fail(release, f"same-release, {what}, ended with {status}, not {wanted}, or did not say \"{said}\":\n{out}")

    compare("of a copy of the release", 0)
    for name in release.published + ["SHA256SUMS"]:
        flip_byte(os.path.join(copy, name))
        compare(f"with {name} changed by one byte", 1, f"{copy}/{name} differs from {release.folder}/{name}")
        flip_byte(os.path.join(copy, name))
    buildinfo_copy = os.path.join(copy, "BUILDINFO")
    with open(buildinfo_copy, "a", encoding="utf-8") as stream:
        stream.write(' TZ="Pacific/Kiritimati"\n')
    compare("with another Environment in BUILDINFO", 0)
    with open(buildinfo_copy, encoding="utf-8", newline="") as stream:
        text = stream.read()
    with open(buildinfo_copy, "w", encoding="utf-8", newline="") as stream:
        stream.write(text.replace("\n cmake: ", "\n cmake: another "))
    compare("with another cmake in BUILDINFO", 1, f"{copy}/BUILDINFO differs from {release.folder}/BUILDINFO")
    shutil.copy(os.path.join(release.folder, "BUILDINFO"), copy)
    os.remove(os.path.join(copy, release.zip))
    compare("without the zip", 1, f"{release.folder}/{release.zip} is not in {copy}")
    return "same-release tells the same release from one changed by a byte or in BUILDINFO"


# ------------------------------------------------------------------ the command

CHECKS = {"files": check_files, "layout": check_layout, "programs": check_programs, "zip-readme": check_zip_readme,
          "notices": check_notices, "same-bytes": check_same_bytes, "rebuild": check_rebuild,
          "rebuild-fails": check_rebuild_fails, "another-maker": check_another_maker, "compare": check_compare}
# What each check blesses: with --bless, the expectations it compares with
# are written anew instead.
BLESSES = ("files", "layout", "notices")


def command_line():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", required=True, choices=[*CHECKS, "same-release"])
    for option in ("release", "source", "version", "processor", "lines", "scratch", "cmake", "sh", "bash",
                   "unzip", "tar", "dpkg-query", "faketime", "fakeroot", "wine", "first", "second"):
        parser.add_argument(f"--{option}")
    # Where they are not given, found on PATH (as CI runs same-release).
    parser.add_argument("--sha256sum", default=shutil.which("sha256sum"))
    parser.add_argument("--diffoscope", default=shutil.which("diffoscope"))
    parser.add_argument("--bless", action="store_true")
    options = parser.parse_args()
    if options.check == "same-release":
        needed = ("first", "second", "sha256sum")
    else:
        needed = ("release", "source", "version", "processor", "lines", "scratch", "cmake")
    lacking = [f"--{option.replace('_', '-')}" for option in needed if not getattr(options, option)]
    if lacking:
        parser.error(f"--check {options.check} needs {', '.join(lacking)}")
    if options.bless and options.check not in BLESSES:
        parser.error(f"--bless: only {', '.join(BLESSES)} compare with an expectation")
    return options


def main():
    sys.stdout.reconfigure(line_buffering=True)  # in order with what the commands it runs write
    options = command_line()
    if options.check == "same-release":
        return check_same_release(options)
    for folder in ("release", "source", "lines", "scratch"):
        setattr(options, folder, os.path.abspath(getattr(options, folder)))
    release = Release(options)
    shutil.rmtree(release.here, ignore_errors=True)
    os.makedirs(release.here)
    passed = CHECKS[options.check](release)
    if options.bless:
        return 0
    done(release, options.check, passed)


if __name__ == "__main__":
    sys.exit(main())
