# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""The account of an archive that ships, every entry with all that the
project decides of it, compared whole with its expectation (tests/accounts/),
or, with --bless, written there; and the archive as its users unpack it
compared with that reading:

    archive.py --archive <.zip, .tar or .tar.gz> --expected <file> --source <the sources>
               [--commit <commit>] --unpacked <folder it was unpacked into>
               --fact VERSION=<version> --fact COMMIT_TIME=<seconds since 1970> [--bless]

Each entry is a line: for a tarball, its mode, owner and group by number and
by name, its time in UTC and its name (and a link's target), with any pax
header it carries; for a zip, its Unix mode, its MS-DOS attributes, its
time, how it is packed, the system and versions it names, its flags, its
extra fields and its name, and the archive's comment. An entry that is a
file of the sources is shown as that file, "= <path>", with ", CR LF" where
its lines end so, its bytes checked against the file's (the version filled
in for @PROJECT_VERSION@); any other file's size is the build's, @BYTES@.
The commit's time is @COMMIT_DATE@, and as a zip keeps it, to two seconds
rounded up, @ZIP_DATE@. A line @ENTRIES@, after the line of a tarball's top
folder, stands for the entries of the tree that it packs, in the form the
release packs them (--source, with --commit the commit's files as git gives
them): the source's, which is the commit's tree, and the C library's
source's, which is glibc-source's, each a list that no expectation repeats. Exits with 0 where all is as expected, 1 where not,
naming the file, with the difference as diff -u shows it.
"""

import datetime
import os
import stat
import subprocess
import sys
import tarfile
import zipfile

sys.dont_write_bytecode = True  # no test writes into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "modules"))
import expectation  # noqa: E402
import plain_git  # noqa: E402

COMPRESSION = {zipfile.ZIP_STORED: "stored", zipfile.ZIP_DEFLATED: "deflated",
               zipfile.ZIP_BZIP2: "bzip2", zipfile.ZIP_LZMA: "lzma"}
SYSTEMS = {0: "MS-DOS", 3: "Unix", 11: "NTFS"}


def source_files(source):
    """The sources' files by name: {base name: [paths below source]}."""
    files = {}
    for folder, folders, names in os.walk(source):
        folders[:] = [name for name in folders if name not in (".git", "build")]
        for name in names:
            path = os.path.relpath(os.path.join(folder, name), source)
            files.setdefault(name, []).append(path)
    return files


# What a file of the sources may have filled in where it ships: the version,
# by configure; the commit and its time, by git archive (export-subst).
VERSION_FILLS = []
COMMIT_FILLS = []


def as_source(data, relative, source, files, version):
    """ "= <path>" where the entry's bytes are a file of the sources: the one
    at its path below the archive's top folder, else one of the same name;
    as it is, or with the version filled in for @PROJECT_VERSION@ (", version
    filled") or the commit for git's $Format:%H$ and $Format:%ct$ (", commit
    filled"), and with each line ended by CR LF (", CR LF"); else None."""
    candidates = sorted(files.get(os.path.basename(relative), []))
    if relative in candidates:
        candidates.remove(relative)
        candidates.insert(0, relative)
    for path in candidates:
        with open(os.path.join(source, path), "rb") as stream:
            text = stream.read()
        forms = [(text, "")]
        for placeholders, said in ((VERSION_FILLS, ", version filled"), (COMMIT_FILLS, ", commit filled")):
            filled = text
            for placeholder, value in placeholders:
                filled = filled.replace(placeholder, value)
            if filled != text:
                forms.append((filled, said))
        for form, said in forms:
            if data == form:
                return f"= {path}{said}"
            if data == form.replace(b"\n", b"\r\n"):
                return f"= {path}{said}, CR LF"
    return None


def file_shown(data, name, source, files, version):
    """The entry's file, as a file of the sources or as a size of the build's."""
    relative = name.split("/", 1)[1] if "/" in name else name
    return as_source(data, relative, source, files, version) or "@BYTES@"


def when(seconds):
    return datetime.datetime.fromtimestamp(seconds, datetime.timezone.utc).strftime("%Y-%m-%d %H:%M:%S")


def tar_account(path, source, version):
    files = source_files(source)
    lines, contents = [], {}
    with tarfile.open(path) as archive:
        for entry in archive.getmembers():
            line = (f"{stat.filemode(entry.mode | tarfile_type(entry))} {entry.uid}/{entry.gid}"
                    f" {entry.uname or '-'}/{entry.gname or '-'} {when(entry.mtime)} {entry.name}")
            if entry.issym() or entry.islnk():
                line += f" -> {entry.linkname}"
                contents[entry.name] = (("link", entry.linkname), None)
            elif entry.isfile():
                data = archive.extractfile(entry).read()
                contents[entry.name] = (data, entry.mode & 0o7777)
                line += f" {file_shown(data, entry.name, source, files, version)}"
            for key, value in sorted(entry.pax_headers.items()):
                line += f" pax {key}={value}"
            lines.append(line)
    return lines, contents


def tarfile_type(entry):
    """The file type bits of a tar entry's mode, which tar keeps apart."""
    if entry.isdir():
        return stat.S_IFDIR
    if entry.issym():
        return stat.S_IFLNK
    return stat.S_IFREG


def zip_account(path, source, version):
    files = source_files(source)
    lines, contents = [], {}
    with zipfile.ZipFile(path) as archive:
        for entry in archive.infolist():
            mode = entry.external_attr >> 16
            date = "{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}".format(*entry.date_time)
            extra = entry.extra.hex() if entry.extra else "none"
            line = (f"{stat.filemode(mode)} dos {entry.external_attr & 0xFF:#04x} {date}"
                    f" {COMPRESSION.get(entry.compress_type, entry.compress_type)}"
                    f" by {SYSTEMS.get(entry.create_system, entry.create_system)}"
                    f" {entry.create_version / 10:.1f} needs {entry.extract_version / 10:.1f}"
                    f" flags {entry.flag_bits:#x} internal {entry.internal_attr:#x} extra {extra}"
                    f" comment {entry.comment.decode('utf-8') or 'none'} {entry.filename}")
            if not entry.is_dir():
                data = archive.read(entry)
                contents[entry.filename] = (data, mode & 0o7777)
                line += f" {file_shown(data, entry.filename, source, files, version)}"
            lines.append(line)
        lines.append(f"archive comment: {archive.comment.decode('utf-8') or 'none'}")
    return lines, contents


def tree_files(source, commit):
    """The files of the tree that a tarball packs, as (path, kind, link
    target, or "substituted" for a file that git archive fills with the
    commit): the commit's, as git gives them, where source is a clone and a
    commit is named; else those below source, but for build/ and .git."""
    found = []
    if commit and os.path.exists(os.path.join(source, ".git")):
        environment = plain_git.environment()
        git = plain_git.command(source)
        listed = subprocess.run(git + ["ls-tree", "-r", "-z", "--full-tree", commit], check=True,
                                stdout=subprocess.PIPE, env=environment).stdout.decode("utf-8")
        items = [item for item in listed.split("\0") if item]
        paths = [item.split("\t", 1)[1] for item in items]
        # The files that git archive fills with the commit (export-subst).
        said = subprocess.run(git + ["check-attr", "-z", "export-subst", "--", *paths], check=True,
                              stdout=subprocess.PIPE, env=environment).stdout.decode("utf-8").split("\0")
        substituted = {said[at] for at in range(0, len(said) - 2, 3) if said[at + 2] == "set"}
        for item, path in zip(items, paths):
            mode, _, rest = item.partition(" ")
            blob = rest.split(" ", 1)[1].split("\t", 1)[0]
            if mode == "120000":
                target = subprocess.run(git + ["cat-file", "blob", blob], check=True, stdout=subprocess.PIPE,
                                        env=environment).stdout.decode("utf-8")
                found.append((path, "link", target))
            else:
                found.append((path, "executable" if mode == "100755" else "file",
                              "substituted" if path in substituted else None))
        return found
    for folder, folders, names in os.walk(source):
        folders[:] = [name for name in folders if name not in (".git", "build")]
        for name in names:
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, source)
            if os.path.islink(path):
                found.append((relative, "link", os.readlink(path)))
            else:
                found.append((relative, "executable" if os.stat(path).st_mode & 0o111 else "file", None))
    return found


def tree_entries(top, date, source, commit):
    """The entries that a tarball of the tree below <top>/ must hold, as the
    release packs one: each folder before what it holds, names in the C
    locale's order, every entry 0/0 and dated by the commit, folders and
    files with an execute bit 755, other files 644, each file its own."""
    files = tree_files(source, commit)
    folders = {os.path.dirname(path) for path, _, _ in files}
    for folder in list(folders):
        while folder:
            folders.add(folder)
            folder = os.path.dirname(folder)
    folders.discard("")
    entries = [(folder, "folder", None) for folder in folders] + files
    entries.sort(key=lambda entry: entry[0].replace("/", "\x01"))
    lines = []
    for path, kind, target in entries:
        mode = {"folder": "drwxr-xr-x", "executable": "-rwxr-xr-x", "file": "-rw-r--r--",
                "link": "lrwxr-xr-x"}[kind]
        line = f"{mode} 0/0 -/- {date} {top}/{path}"
        if kind == "link":
            line += f" -> {target}"
        elif kind != "folder":
            line += f" = {path}" + (", commit filled" if target == "substituted" else "")
        lines.append(line)
    return lines


def expected_entries(text, date, source, commit):
    """The expectation with its line @ENTRIES@ written out: the entries of the
    tree below the folder that the line before it names."""
    lines = text.split("\n")
    if "@ENTRIES@" not in lines:
        return text, None
    at = lines.index("@ENTRIES@")
    top = lines[at - 1].split(" ")[-1]
    entries = tree_entries(top, date, source, commit)
    return "\n".join(lines[:at] + entries + lines[at + 1:]), entries


def unpacked_differences(contents, folder):
    """Where the folder that the archive was unpacked into differs from the
    archive's reading: a file missing, one more, other bytes, another mode."""
    found = set()
    for parent, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(parent, name), folder))
    differences = [f"unpacked, there is {name}, which the archive does not hold"
                   for name in sorted(found - set(contents))]
    for name, (data, mode) in sorted(contents.items()):
        path = os.path.join(folder, name)
        if name not in found:
            differences.append(f"unpacked, there is no {name}")
            continue
        if mode is None:  # a link, (link, target)
            if not os.path.islink(path) or os.readlink(path) != data[1]:
                differences.append(f"unpacked, {name} is not a link to {data[1]}")
            continue
        with open(path, "rb") as stream:
            if stream.read() != data:
                differences.append(f"unpacked, {name} is not the bytes the archive holds")
        if os.stat(path).st_mode & 0o777 != mode & 0o777:
            differences.append(f"unpacked, {name} has the mode {os.stat(path).st_mode & 0o777:o}, not {mode:o}")
    return differences


def main():
    parser = expectation.command_line(__doc__)
    parser.add_argument("--archive", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--unpacked")
    parser.add_argument("--commit")
    options = parser.parse_args()
    facts = dict(fact.split("=", 1) for fact in options.fact)
    if "VERSION" not in facts or "COMMIT_TIME" not in facts:
        parser.error("--fact VERSION=... and --fact COMMIT_TIME=... are needed")
    time = int(facts["COMMIT_TIME"])
    if options.archive.endswith(".zip"):
        derived = [f"ZIP_DATE={when(time + time % 2)}"]
    else:
        derived = [f"COMMIT_DATE={when(time)}"]
    version = facts["VERSION"]
    VERSION_FILLS.append((b"@PROJECT_VERSION@", version.encode("ascii")))
    if options.commit:
        COMMIT_FILLS.extend([(b"$Format:%H$", options.commit.encode("ascii")),
                             (b"$Format:%ct$", str(time).encode("ascii"))])
    facts = expectation.read_facts([f"VERSION={version}"] + derived)
    read = zip_account if options.archive.endswith(".zip") else tar_account
    lines, contents = read(options.archive, options.source, version)
    account = "\n".join(lines) + "\n"
    # An expectation whose entries are a tree's: they are written out here.
    expected = expectation.read_expected(options.expected) if os.path.exists(options.expected) else ""
    expected, entries = expected_entries(expectation.fill(expected, facts), when(time), options.source,
                                         options.commit)
    if options.bless:
        if entries:
            listed = account.split("\n")
            if listed[1:1 + len(entries)] == entries:
                account = "\n".join(listed[:1] + ["@ENTRIES@"] + listed[1 + len(entries):])
        return expectation.bless(expectation.unfill(account, facts), options.expected, options.archive)
    status = expectation.compare(account, expected, options.expected, options.archive)
    if options.unpacked:
        differences = unpacked_differences(contents, options.unpacked)
        for difference in differences:
            print(f"FAIL: {options.archive}: {difference} ({options.unpacked})")
        status = status or (1 if differences else 0)
    return status


if __name__ == "__main__":
    sys.exit(main())
