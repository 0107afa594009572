# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""The command blocks of a document, as CI runs them (.ci/blocks), the
documents' check reads them (documents.py) and the release's check of a
rebuild finds its own (release.py).

A fence opens with a line that begins ``` and closes with a line that is
``` alone; only those opened as ```sh, or as ```sh continues (a block that
goes on from the one before it, in the folder where that one ended), are
command blocks. A block's text is its lines, each ended with a line feed."""

import collections

Block = collections.namedtuple("Block", "number line text continues")
Block.__doc__ = """A command block: its number in the document, from 1; the
line of its opening fence, from 1; its text; and whether it continues the
block before it."""


class Unclosed(ValueError):
    """A document that ends inside a fenced block."""


def read(path):
    """The command blocks of the document at <path>, in order."""
    with open(path, encoding="utf-8", newline="") as stream:
        lines = stream.read().split("\n")
    if lines[-1] == "":
        lines.pop()  # after the last line's line feed
    found, fence = [], None
    for number, line in enumerate(lines, 1):
        if fence is None:
            if line in ("```sh", "```sh continues"):
                fence, opened, text = "sh", number, []
            elif line.startswith("```"):
                fence = "other"
        elif line == "```":
            if fence == "sh":
                found.append(Block(len(found) + 1, opened, "".join(text), lines[opened - 1].endswith(" continues")))
            fence = None
        elif fence == "sh":
            text.append(line + "\n")
    if fence is not None:
        raise Unclosed(f"{path} ends inside a fenced block")
    return found


def name(document, block, count):
    """How a block is named as it runs: "HACKING.md, block 3 of 9 (line 120)"."""
    return f"{document}, block {block.number} of {count} (line {block.line})"
