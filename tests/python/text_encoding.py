# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""Each file given is ASCII only, or starts with a UTF-8 byte-order mark, so
that every Notepad shows it as written (without the mark, the Notepad of
Windows 7 reads bytes beyond ASCII in the ANSI code page):

    text_encoding.py FILE..."""

import sys

MARK = b"\xef\xbb\xbf"


def main(files):
    if not files:
        sys.exit("usage: text_encoding.py FILE...")
    said, failures = [], []
    for file in files:
        with open(file, "rb") as stream:
            data = stream.read()
        if data.startswith(MARK):
            said.append(f"{file}: UTF-8, with a byte-order mark")
        elif data.isascii():
            said.append(f"{file}: ASCII only")
        else:
            failures.append(f"{file} holds bytes beyond ASCII, with no UTF-8 byte-order mark")
    if failures:
        sys.exit("Not every Notepad would show these as written:\n  " + "\n  ".join(failures))
    print("Every Notepad shows them as written:\n  " + "\n  ".join(said))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
