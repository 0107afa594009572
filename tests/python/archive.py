# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""The account of an archive that ships, every entry with all that the
project decides of it, compared whole with its expectation (tests/accounts/),
or, with --bless, written there; and the archive as its users unpack it
compared with that reading:

    archive.py --archive <.zip, .tar or .tar.gz> --expected <file> --source <the sources>
               --unpacked <folder it was unpacked into> --fact VERSION=<version>
               --fact COMMIT_TIME=<seconds since 1970> [--bless]

Each entry is a line: for a tarball, its mode, owner and group by number and
by name, its time in UTC and its name (and a link's target), with any pax
header it carries; for a zip, its Unix mode, its MS-DOS attributes, its
time, how it is packed, the system and versions it names, its flags, its
extra fields and its name, and the archive's comment. An entry that is a
file of the sources is shown as that file, "= <path>", with ", CR LF" where
its lines end so, its bytes checked against the file's (the version filled
in for @PROJECT_VERSION@); any other file's size is the build's, @BYTES@.
The commit's time is @COMMIT_DATE@, and as a zip keeps it, to two seconds
rounded up, @ZIP_DATE@. Exits with 0 where all is as expected, 1 where not,
naming the file, with the difference as diff -u shows it.
"""

import datetime
import os
import stat
import sys
import tarfile
import zipfile

sys.dont_write_bytecode = True  # no test writes into the source tree
import expectation  # noqa: E402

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


def as_source(data, name, source, files, version):
    """ "= <path>[, CR LF]" where the entry's bytes are a file of the sources
    of the same name, as it is, or with each line ended by CR LF; else None."""
    for path in sorted(files.get(name, [])):
        with open(os.path.join(source, path), "rb") as stream:
            text = stream.read().replace(b"@PROJECT_VERSION@", version.encode("ascii"))
        if data == text:
            return f"= {path}"
        if data == text.replace(b"\n", b"\r\n"):
            return f"= {path}, CR LF"
    return None


def file_shown(data, name, source, files, version):
    return as_source(data, name, source, files, version) or "@BYTES@"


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
            elif entry.isfile():
                data = archive.extractfile(entry).read()
                contents[entry.name] = (data, entry.mode & 0o7777)
                line += f" {file_shown(data, os.path.basename(entry.name), source, files, version)}"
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
                line += f" {file_shown(data, os.path.basename(entry.filename), source, files, version)}"
            lines.append(line)
        lines.append(f"archive comment: {archive.comment.decode('utf-8') or 'none'}")
    return lines, contents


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
    facts = expectation.read_facts([f"VERSION={version}"] + derived)
    read = zip_account if options.archive.endswith(".zip") else tar_account
    lines, contents = read(options.archive, options.source, version)
    account = "\n".join(lines) + "\n"
    status = expectation.settle(account, options, facts, options.archive)
    if options.bless:
        return status
    if options.unpacked:
        differences = unpacked_differences(contents, options.unpacked)
        for difference in differences:
            print(f"FAIL: {options.archive}: {difference} ({options.unpacked})")
        status = status or (1 if differences else 0)
    return status


if __name__ == "__main__":
    sys.exit(main())
