# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""The account of a program that ships: everything about it that the
project decides, as plain text, compared whole with the expectation that a
reviewer approved (tests/accounts/), or, with --bless, written there.

    account.py pe --shipped <stripped .exe> --linked <.exe as linked>
               --expected <file> [--fact NAME=VALUE]... [--bless]
    account.py elf --shipped <stripped program> --expected <file>
               [--fact NAME=VALUE]... [--bless]
    account.py man --shipped <man page> --mandoc <mandoc> --expected <file>
               [--lines <expected.txt>] [--title <title.txt>] [--bless]

What is the toolchain's and not the project's is left out (the sizes and
places of sections, the linker's version, the count of symbols) or written
as a placeholder (@ADDRESS@, @BUILD_ID@), so that a toolchain update needs
no new expectation, but any change of the project's own does. The
program's own facts are placeholders in the expectation, filled from
where each is written: @VERSION@ (--fact VERSION=1.0.0), @TITLE@ (the
window's title, from --title) and @LINE_<n>@ (the lines, from --lines). Exits with 0
where the account is the expectation, 1 where it is not (naming the file,
with the difference as diff -u shows it), 2 for a wrong command line.
"""

import sys
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True  # no test writes into the source tree
import expectation  # noqa: E402

# A toolchain's value, which no expectation holds.
ADDRESS = "@ADDRESS@"
BUILD_ID = "@BUILD_ID@"


def flag_names(value, flags):
    """The names of the flags set in value, in the order given, and what is
    left unnamed in hexadecimal."""
    names = [name for name, bit in flags if value & bit]
    rest = value
    for _, bit in flags:
        rest &= ~bit
    if rest:
        names.append(f"{rest:#x}")
    return ", ".join(names) if names else "none"


# ------------------------------------------------------------------ PE

def pe_flags(pefile, prefix, table):
    """pefile's table of flags, (name, bit) pairs, in the order of the bits."""
    return sorted(((name[len(prefix):], bit) for name, bit in pefile.retrieve_flags(table, prefix)),
                  key=lambda pair: pair[1])


def pe_section_name(pe, section):
    """A section's name, a long one (/<offset>) read from the COFF string
    table, as the PE format keeps names over eight bytes."""
    name = section.Name.rstrip(b"\0").decode("ascii")
    header = pe.FILE_HEADER
    if name.startswith("/") and header.PointerToSymbolTable:
        table = header.PointerToSymbolTable + 18 * header.NumberOfSymbols
        start = table + int(name[1:])
        end = pe.__data__.find(b"\0", start)
        name = pe.__data__[start:end].decode("ascii")
    return name


def pe_header_lines(pefile, pe):
    """The COFF header: what Windows checks before it loads the image."""
    header = pe.FILE_HEADER
    machines = {bit: name for name, bit in pefile.retrieve_flags(pefile.MACHINE_TYPE, "IMAGE_FILE_MACHINE_")}
    characteristics = pe_flags(pefile, "IMAGE_FILE_", pefile.IMAGE_CHARACTERISTICS)
    return [
        f"machine: {machines.get(header.Machine, hex(header.Machine))}",
        f"characteristics: {flag_names(header.Characteristics, characteristics)}",
        f"time stamp: {header.TimeDateStamp}",
        f"symbol table: {'yes' if header.NumberOfSymbols else 'none'}",
    ]


def pe_optional_lines(pefile, pe):
    """The optional header, each field that decides whether and how Windows
    loads the image written out, even where the toolchain's default chose it."""
    optional = pe.OPTIONAL_HEADER
    magic = {0x10B: "PE32", 0x20B: "PE32+"}.get(optional.Magic, hex(optional.Magic))
    subsystems = {bit: name for name, bit in pefile.retrieve_flags(pefile.SUBSYSTEM_TYPE, "IMAGE_SUBSYSTEM_")}
    dll = pe_flags(pefile, "IMAGE_DLLCHARACTERISTICS_", pefile.DLL_CHARACTERISTICS)
    checksum = "zero" if optional.CheckSum == 0 else (
        "valid" if pe.verify_checksum() else "not valid")
    return [
        f"magic: {magic}",
        f"image base: {optional.ImageBase:#x}",
        f"section alignment: {optional.SectionAlignment:#x}",
        f"file alignment: {optional.FileAlignment:#x}",
        f"operating system version: {optional.MajorOperatingSystemVersion}.{optional.MinorOperatingSystemVersion}",
        f"image version: {optional.MajorImageVersion}.{optional.MinorImageVersion}",
        f"subsystem version: {optional.MajorSubsystemVersion}.{optional.MinorSubsystemVersion}",
        f"win32 version value: {optional.Reserved1}",
        f"subsystem: {subsystems.get(optional.Subsystem, optional.Subsystem)}",
        f"dll characteristics: {flag_names(optional.DllCharacteristics, dll)}",
        f"stack: reserve {optional.SizeOfStackReserve:#x}, commit {optional.SizeOfStackCommit:#x}",
        f"heap: reserve {optional.SizeOfHeapReserve:#x}, commit {optional.SizeOfHeapCommit:#x}",
        f"loader flags: {optional.LoaderFlags:#x}",
        f"checksum: {checksum}",
        "data directories: " + ", ".join(
            directory.name[len("IMAGE_DIRECTORY_ENTRY_"):]
            for directory in optional.DATA_DIRECTORY if directory.Size) or "none",
    ]


def pe_section_lines(pefile, pe):
    """Each section, by name, with its flags; its size and address are the
    toolchain's."""
    flags = pe_flags(pefile, "IMAGE_SCN_", pefile.SECTION_CHARACTERISTICS)
    # The alignment is a number of four bits, not flags of its own.
    flags = [(name, bit) for name, bit in flags if not name.startswith("ALIGN_")]
    return [f"{pe_section_name(pe, section)}: {flag_names(section.Characteristics & ~0x00F00000, flags)}"
            for section in pe.sections]


def pe_import_lines(pe):
    """The imports, DLL by DLL, each function by its name (a hint is the
    import library's)."""
    lines = []
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        lines.append(f"{entry.dll.decode('ascii')}:")
        names = sorted(imported.name.decode("ascii") if imported.name else f"ordinal {imported.ordinal}"
                       for imported in entry.imports)
        lines.extend(f"  {name}" for name in names)
    return lines or ["none"]


def pe_resources(pefile, pe):
    """The resources as (type, name, language, data) tuples."""
    types = {bit: name for name, bit in pefile.retrieve_flags(pefile.RESOURCE_TYPE, "RT_")}
    found = []
    for kind in getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None) and pe.DIRECTORY_ENTRY_RESOURCE.entries or []:
        kind_name = str(kind.name) if kind.name else types.get(kind.id, str(kind.id))
        for named in kind.directory.entries:
            name = str(named.name) if named.name else str(named.id)
            for language in named.directory.entries:
                data = language.data.struct
                found.append((kind_name, name, language.id,
                              pe.get_data(data.OffsetToData, data.Size)))
    return found


def pe_version_lines(pe):
    """The version resource, whole: VS_FIXEDFILEINFO, then each string of
    each table and each translation."""
    lines = []
    for fixed in getattr(pe, "VS_FIXEDFILEINFO", []):
        def version(most, least):
            return f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}"
        lines += [
            f"signature: {fixed.Signature:#x}",
            f"structure version: {fixed.StrucVersion >> 16}.{fixed.StrucVersion & 0xFFFF}",
            f"file version: {version(fixed.FileVersionMS, fixed.FileVersionLS)}",
            f"product version: {version(fixed.ProductVersionMS, fixed.ProductVersionLS)}",
            f"flags: {fixed.FileFlags:#x} of mask {fixed.FileFlagsMask:#x}",
            f"os: {fixed.FileOS:#x}, type: {fixed.FileType}, subtype: {fixed.FileSubtype}",
            f"date: {fixed.FileDateMS} {fixed.FileDateLS}",
        ]
    for infos in getattr(pe, "FileInfo", []):
        for info in infos:
            if info.Key == b"StringFileInfo":
                for table in info.StringTable:
                    lines.append(f"strings {table.LangID.decode('ascii')}:")
                    lines.extend(f'  {key.decode("utf-8")}: "{value.decode("utf-8")}"'
                                 for key, value in table.entries.items())
            elif info.Key == b"VarFileInfo":
                for var in info.Var:
                    for key, value in var.entry.items():
                        lines.append(f"{key.decode('ascii')}: {value}")
    return lines or ["none"]


def xml_lines(element, depth, namespace):
    """An XML element and what it holds, an element a line, its namespace
    written where it changes, its attributes in order, comments left out."""
    tag = element.tag
    own = ""
    if tag.startswith("{"):
        uri, tag = tag[1:].split("}", 1)
        if uri != namespace:
            own = f' xmlns="{uri}"'
        namespace = uri
    attributes = "".join(f' {name}="{value}"' for name, value in element.attrib.items())
    text = (element.text or "").strip()
    lines = ["  " * depth + f"<{tag}{own}{attributes}>" + (f" {text}" if text else "")]
    for child in element:
        lines += xml_lines(child, depth + 1, namespace)
    return lines


def pe_manifest_lines(resources):
    """The manifest that the loader takes: its declaration and its elements.
    Windows refuses to start a program whose manifest is not well-formed XML;
    the parser here refuses it too."""
    manifests = [data for kind, name, _, data in resources if kind == "RT_MANIFEST" and name == "1"]
    if len(manifests) != 1:
        return [f"{len(manifests)} manifests (RT_MANIFEST 1)"]
    data = manifests[0]
    declaration = data.split(b"\n", 1)[0].rstrip(b"\r").decode("utf-8", "replace")
    try:
        root = ElementTree.fromstring(data)
    except ElementTree.ParseError as error:
        return [declaration, f"not well-formed XML: {error}"]
    return [declaration] + xml_lines(root, 0, "")


def pe_account(shipped, linked):
    import pefile  # Debian's python3-pefile

    pe = pefile.PE(linked)
    as_linked = pe_header_lines(pefile, pe)
    pe = pefile.PE(shipped)
    resources = pe_resources(pefile, pe)
    return section("as linked", as_linked) + \
        section("file header", pe_header_lines(pefile, pe)) + \
        section("optional header", pe_optional_lines(pefile, pe)) + \
        section("sections", pe_section_lines(pefile, pe)) + \
        section("imports", pe_import_lines(pe)) + \
        section("resources", [f"{kind} {name}, language {language:#x}"
                              for kind, name, language, _ in resources] or ["none"]) + \
        section("version", pe_version_lines(pe)) + \
        section("manifest", pe_manifest_lines(resources))


# ------------------------------------------------------------------ ELF

def elf_account(shipped):
    from elftools.elf.elffile import ELFFile  # Debian's python3-pyelftools
    from elftools.elf.segments import NoteSegment

    with open(shipped, "rb") as stream:
        elf = ELFFile(stream)
        header = elf.header
        ident = header.e_ident
        header_lines = [
            f"class: {ident.EI_CLASS}",
            f"data: {ident.EI_DATA}",
            f"version: {ident.EI_VERSION}",
            f"os/abi: {ident.EI_OSABI}, abi version {ident.EI_ABIVERSION}",
            f"type: {header.e_type}",
            f"machine: {header.e_machine}",
            f"flags: {header.e_flags:#x}",
            f"entry: {ADDRESS}",
        ]
        segment_lines = []
        note_lines = []
        for segment in elf.iter_segments():
            flags = segment["p_flags"]
            rwx = "".join(letter if flags & bit else "-" for letter, bit in (("R", 4), ("W", 2), ("E", 1)))
            segment_lines.append(f"{segment['p_type']}: {rwx}, align {segment['p_align']:#x}")
            if isinstance(segment, NoteSegment):
                for note in segment.iter_notes():
                    note_lines.append(f"{note['n_name']}: {note['n_type']}"
                                      + (f", {BUILD_ID}" if note["n_type"] == "NT_GNU_BUILD_ID" else ""))
        sections = [sec.name for sec in elf.iter_sections()]
        symbols = "a symbol table (.symtab)" if ".symtab" in sections else "no symbol table"
        return section("header", header_lines) + \
            section("program headers", segment_lines) + \
            section("notes", note_lines or ["none"]) + \
            section("stripped", [symbols])


# ------------------------------------------------------------------ man

def man_account(page, mandoc):
    """The man page as mandoc renders it for a terminal, each character
    struck over for bold or underlined (X, backspace, X) read as itself."""
    import subprocess

    rendered = subprocess.run([mandoc, "-T", "ascii", page], check=True, stdout=subprocess.PIPE,
                              env={"PATH": "/usr/bin:/bin", "LC_ALL": "C"}).stdout.decode("ascii")
    plain = []
    for character in rendered:
        if character == "\b":
            plain.pop()
        else:
            plain.append(character)
    return "".join(plain).split("\n")


# ------------------------------------------------------------------ both

def section(title, lines):
    return [f"[{title}]"] + lines + [""]


def main():
    parser = expectation.command_line(__doc__)
    parser.add_argument("format", choices=("pe", "elf", "man"))
    parser.add_argument("--shipped", required=True)
    parser.add_argument("--linked")
    parser.add_argument("--mandoc")
    parser.add_argument("--lines")
    parser.add_argument("--title")
    options = parser.parse_args()
    try:
        facts = expectation.read_facts(options.fact, options.title, options.lines)
    except ValueError as error:
        parser.error(f"--fact {error}")
    if options.format == "pe":
        if not options.linked:
            parser.error("pe needs --linked")
        lines = pe_account(options.shipped, options.linked)
    elif options.format == "elf":
        lines = elf_account(options.shipped)
    else:
        if not options.mandoc:
            parser.error("man needs --mandoc")
        lines = man_account(options.shipped, options.mandoc)
    account = "\n".join(lines).rstrip("\n") + "\n"
    return expectation.settle(account, options, facts, options.shipped)


if __name__ == "__main__":
    sys.exit(main())
