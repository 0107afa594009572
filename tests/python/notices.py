# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""The notices that ship, every sentence that the project writes in them,
compared whole with their expectation (tests/accounts/), or, with --bless,
written there:

    notices.py --notices <file> --release <folder> --dpkg-query <dpkg-query>
               --expected <file> --fact VERSION=<version> [--bless]

The account is the notices' text, its form first (UTF-8 with a byte-order
mark or not, CR LF or LF line ends), each paragraph on one line, as it
would be wrapped at any width: the preface, the summary, the C library's
source and relinking. What is the toolchain's is a placeholder, written
where it was found to be so: a package's version that dpkg-query gives,
@DPKG_VERSION@; a published file's SHA-256 sum, @SHA256@; how many members
of an archive the link took, @COUNT@. Each package's part, its copyright
file and the licence texts, which the release's check of the notices
compares with the package's own, is its heading alone.
"""

import hashlib
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # no test writes into the source tree
import expectation  # noqa: E402

RULE = "=" * 72


def form(data):
    """The notices' encoding and line ends, and their text with LF alone."""
    bom = data.startswith(b"\xef\xbb\xbf")
    text = data[3:].decode("utf-8") if bom else data.decode("utf-8")
    crlf = "\r\n" in text
    said = ("UTF-8 with a byte-order mark" if bom else "UTF-8") + (", CR LF" if crlf else ", LF")
    return said, text.replace("\r\n", "\n")


def unwrapped(text):
    """Each paragraph on one line: a line of prose goes on from the one above
    it, and so does a summary's field where it goes on below its name."""
    lines = []
    for line in text.split("\n"):
        above = lines[-1] if lines else ""
        prose = line and not line.startswith(" ") and line != RULE
        if prose and above and not above.startswith(" ") and above != RULE:
            lines[-1] = f"{above} {line}"
        elif line.startswith(" " * 14) and above.startswith(" "):
            lines[-1] = f"{above} {line.strip()}"
        else:
            lines.append(line)
    return lines


def parts_cut(lines):
    """Each package's part as its heading alone: from "<n>. The package"
    between rules to the next rule above a heading."""
    kept, inside = [], False
    for at, line in enumerate(lines):
        heading = at > 0 and lines[at - 1] == RULE and at + 1 < len(lines) and lines[at + 1] == RULE
        if heading:
            inside = line.split(" ", 1)[0].rstrip(".").isdigit()
            if kept and kept[-1] != RULE:
                kept.append(RULE)
            kept += [line, RULE, "(the files the link took, the copyright file and the licence texts:"
                     " compared with the package's own)"] if inside else [line]
            continue
        if inside or (line == RULE and at + 1 < len(lines) and at + 2 < len(lines) and lines[at + 2] == RULE):
            continue
        if line == RULE and kept and kept[-1] == RULE:
            continue
        kept.append(line)
    return kept


def versions(dpkg_query, text):
    """The versions of the packages that the notices name, as dpkg-query
    gives them: of each word of the text that is an installed package."""
    words = {word.strip(",;:()") for word in text.split()}
    candidates = sorted(word for word in words if word and word[0].isalnum() and "/" not in word)
    said = subprocess.run([dpkg_query, "-W", "-f=${Package} ${Version}\n", *candidates],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode("utf-8")
    found = {line.split(" ", 1)[1] for line in said.splitlines() if " " in line}
    return sorted((version for version in found if version), key=len, reverse=True)


def account(path, release, dpkg_query):
    with open(path, "rb") as stream:
        said, text = form(stream.read())
    lines = parts_cut(unwrapped(text))
    out = [f"form: {said}"]
    for line in lines:
        words = line.split()
        # A published file's sum, where it is that file's.
        if len(words) == 2 and len(words[0]) == 64 and os.path.exists(os.path.join(release, words[1])):
            with open(os.path.join(release, words[1]), "rb") as stream:
                if hashlib.sha256(stream.read()).hexdigest() == words[0]:
                    line = line.replace(words[0], "@SHA256@")
        # How many of an archive's members the link took.
        for at, word in enumerate(words[:-3]):
            if word.isdigit() and words[at + 1:at + 4] == ["of", "its", "members"] or \
                    word.isdigit() and words[at + 1:at + 3] == ["of", "its"]:
                line = line.replace(f"{word} of its", "@COUNT@ of its", 1)
        out.append(line)
    result = "\n".join(out)
    for version in versions(dpkg_query, result):
        result = result.replace(version, "@DPKG_VERSION@")
    return result.rstrip("\n") + "\n"


def main():
    parser = expectation.command_line(__doc__)
    parser.add_argument("--notices", required=True)
    parser.add_argument("--release", required=True)
    parser.add_argument("--dpkg-query", required=True)
    options = parser.parse_args()
    facts = expectation.read_facts(options.fact)
    written = account(options.notices, options.release, options.dpkg_query)
    return expectation.settle(written, options, facts, options.notices)


if __name__ == "__main__":
    sys.exit(main())
