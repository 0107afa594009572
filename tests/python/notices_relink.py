# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""Relinks the program with changed pieces of glibc as THIRD-PARTY-NOTICES
says to (which must name the libc.a and crt1.o that the link took),
running the command it prints: in a copy of the source as the source
release holds it, below WORK, whose path has a space. First with a folder
that holds a changed libc.a (one of the members the link took, with a
section added) and a changed crt1.o: the relinked link's record must show
that it took both from that folder, and no other libc.a; its configure
must map the build folder out of the debug information, below a space
too; and the relinked program, started with no terminal of the caller's
to reach, must write the lines of tests/expected.txt, byte for byte. Then
with a folder that holds the changed crt1.o and the libc.a under a
misspelt name, which the command must refuse, naming that piece. Last
with a folder that holds the very libc.a and crt1.o that the link took,
unchanged, into a build folder made afresh: the relinked program,
stripped, must be the program that ships (PROGRAM, as cmake --install
--strip installs it from BUILD), byte for byte; where it is not, the
message names both and shows where they differ.

    notices_relink.py --source <source folder> --build <build folder> --work <scratch folder>
        --record <the program's link record> --notices <THIRD-PARTY-NOTICES>
        --program <the program's file name> --cmake <cmake> --ar <ar> --objcopy <objcopy>
        --sh <sh> --expected <tests/expected.txt>
        [--diffoscope <diffoscope>] [-- <emulator>...]"""

import argparse
import filecmp
import hashlib
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # no test writes into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "cmake", "modules"))
import differ  # noqa: E402
import link_record  # noqa: E402
import session  # noqa: E402
import source_tree  # noqa: E402

MAPPED = "-- bitwise: debug information names the build folder as . (-fdebug-prefix-map)"


def taken_pieces(record):
    """The libc.a, its first member, and the crt1.o that the link took."""
    libc = member = crt1 = None
    for file, part in link_record.read(record)[1]:
        if libc is None and part is not None and os.path.basename(file) == "libc.a":
            libc, member = file, part
        elif crt1 is None and part is None and file.endswith("/crt1.o"):
            crt1 = file
    if libc is None or crt1 is None:
        sys.exit(f"{record} records no member of a libc.a or no crt1.o: the program is not"
                 " linked statically with glibc")
    return libc, member, crt1


def relink_command(notices, record, libc, crt1):
    """The relink command, as the notices print it, which must name what
    the link took."""
    with open(notices, encoding="utf-8") as stream:
        text = stream.read()
    for piece in (f"{crt1}\n", f"{libc}, "):
        if f"\n    {piece}" not in text:
            sys.exit(f"{notices} does not name {piece.strip()}, which {record} shows the link took")
    commands = [line for line in text.split("\n") if line.startswith("    cmake -S . -B build-relinked ")]
    if len(commands) != 1:
        sys.exit(f'{notices} gives not one relink command ("    cmake -S . -B build-relinked ...") but'
                 f" {len(commands)}")
    return commands[0].strip()


def run(command, **where):
    """Runs <command>, failing with what it wrote where it fails."""
    done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, **where)
    if done.returncode != 0:
        sys.exit(f"{done.stdout.decode('utf-8', 'replace')}\n{' '.join(command)}: {done.returncode}")


def changed_pieces(options, folder, libc, member, crt1):
    """Into <folder>, the libc.a and crt1.o that the link took, each with a
    section of our own added: in libc.a, to the member the link took."""
    work = options.work
    changed = os.path.join(work, "changed")
    with open(changed, "w", encoding="utf-8") as stream:
        stream.write("changed for the relink test\n")
    shutil.copyfile(libc, os.path.join(folder, "libc.a"))
    shutil.copyfile(crt1, os.path.join(folder, "crt1.o"))
    add = f"--add-section=.note.bitwise-relink={changed}"
    at = os.path.join(work, "member")
    for step in ([options.ar, "x", os.path.join(folder, "libc.a"), member],
                 [options.objcopy, add, member],
                 [options.ar, "r", os.path.join(folder, "libc.a"), member],
                 [options.objcopy, add, os.path.join(folder, "crt1.o")]):
        run(step, cwd=at)


def relink(command, tree, folder, sh):
    """The relink, run by the shell as a user would run it, with <folder>,
    and with no terminal to reach: its exit status, and what it wrote."""
    line = command.replace("<folder>", folder)
    print(f"-- in {tree}: {line}", flush=True)
    done = subprocess.run([sh, "-c", line], cwd=tree, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return done.returncode, done.stdout.decode("utf-8", "replace")


def check_changed(options, command, tree, folder, member):
    """The relink with the changed pieces: it maps the build folder out,
    takes both pieces from <folder> and no other libc.a, and the program it
    makes writes the lines, byte for byte."""
    result, log = relink(command, tree, folder, options.sh)
    if result != 0:
        sys.exit(f"{log}\nThe relink command of {options.notices} failed ({result}) in {tree}: {command}")
    # Below a folder with a space, the build folder is still mapped out of
    # the debug information.
    if f"{MAPPED}\n" not in log:
        sys.exit(f"{log}\nThe relink's configure, in {tree}, did not say: {MAPPED}")
    record = os.path.join(tree, "build-relinked", "bitwise.trace")
    if not os.path.exists(record):
        sys.exit(f"The relink command of {options.notices} made no {record}: it did not link the program:"
                 f" {command}")
    taken = link_record.read(record)[1]
    libc = os.path.join(folder, "libc.a")
    for wanted, shown in (((libc, member), f"{libc}({member})"),
                          ((os.path.join(folder, "crt1.o"), None), os.path.join(folder, "crt1.o"))):
        if wanted not in taken:
            sys.exit(f"The relinked program did not take {shown}: {record}")
    for file, part in taken:
        if part is not None and os.path.basename(file) == "libc.a" and file != libc:
            sys.exit(f"The relinked program took {file}({part}), besides {libc}")
    # Started in a session of its own, with no controlling terminal, no TERM
    # and no terminal for its input: it can reach none of the caller's.
    env = {name: value for name, value in os.environ.items() if name != "TERM"}
    stdout = os.path.join(options.work, "stdout")
    with open(stdout, "wb") as out:
        status = session.run([*options.emulator, os.path.join(tree, "build-relinked", "bitwise")],
                             stdin=subprocess.DEVNULL, stdout=out, env=env)
    if status != 0:
        sys.exit(f"The relinked program exited with status {status}")
    if not filecmp.cmp(stdout, options.expected, shallow=False):
        with open(stdout, encoding="utf-8", errors="replace") as written:
            sys.exit(f"The relinked program wrote, instead of the lines of {options.expected}:\n{written.read()}")


def check_misspelt(options, command, tree, folder):
    """A folder whose libc.a has a misspelt name, which the link does not
    take: the command must fail, and name it alone."""
    misspelt = os.path.join(options.work, "misspelt glibc")
    os.makedirs(misspelt)
    shutil.copyfile(os.path.join(folder, "crt1.o"), os.path.join(misspelt, "crt1.o"))
    shutil.copyfile(os.path.join(folder, "libc.a"), os.path.join(misspelt, "lic.a"))
    result, log = relink(command, tree, misspelt, options.sh)
    if result == 0 or f" {misspelt}/lic.a\n" not in log or f" {misspelt}/crt1.o\n" in log:
        sys.exit(f"{log}\nThe relink command of {options.notices}, given {misspelt}, which holds a"
                 f" libc.a misspelt as lic.a, ended with {result}, and did not name that piece alone as not"
                 f" taken: {command}")
    return misspelt


def installed(options, build, prefix):
    """The program as <build> installs it, stripped, below <prefix>: the
    file of its name in what the install lists. The component is named, so
    that the list goes to a file of its own, not to the one that an install
    of the whole build writes there, which the README's uninstall reads."""
    shutil.rmtree(prefix, ignore_errors=True)
    done = subprocess.run([options.cmake, "--install", build, "--strip", "--component", "Unspecified",
                           "--prefix", prefix], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT)
    if done.returncode != 0:
        sys.exit(f"{done.stdout.decode('utf-8', 'replace')}\ncmake --install {build} --strip failed"
                 f" ({done.returncode})")
    with open(os.path.join(build, "install_manifest_Unspecified.txt"), encoding="utf-8") as manifest:
        found = [file for file in manifest.read().split("\n") if os.path.basename(file) == options.program]
    if len(found) != 1:
        sys.exit(f"cmake --install {build} installed not one {options.program} but {len(found)}:"
                 f" {';'.join(found)}")
    return found[0]


def check_unchanged(options, command, tree, libc, crt1):
    """With the very pieces the link took, unchanged, and a build folder
    made afresh: the relink makes the program that ships, byte for byte,
    both stripped as `cmake --install --strip` strips them."""
    same = os.path.join(options.work, "unchanged glibc")
    os.makedirs(same)
    shutil.copyfile(libc, os.path.join(same, "libc.a"))
    shutil.copyfile(crt1, os.path.join(same, "crt1.o"))
    shutil.rmtree(os.path.join(tree, "build-relinked"))
    result, log = relink(command, tree, same, options.sh)
    if result != 0:
        sys.exit(f"{log}\nThe relink command of {options.notices}, given {same}, which holds the"
                 f" libc.a and crt1.o that the link took, failed ({result}) in {tree}: {command}")
    shipped = installed(options, options.build, os.path.join(options.work, "shipped"))
    relinked = installed(options, os.path.join(tree, "build-relinked"), os.path.join(options.work, "relinked"))
    where = differ.files(shipped, relinked, options.diffoscope)
    if where:
        sys.exit(f"{where}\nThe relink command of {options.notices}, given {same}, which holds the"
                 f" libc.a and crt1.o that the link took, did not make the program that ships: {relinked},"
                 f" stripped, differs from {shipped}, as cmake --install {options.build} --strip installs"
                 f" it: {command}")
    with open(shipped, "rb") as program:
        return relinked, hashlib.sha256(program.read()).hexdigest()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    for name in ("source", "build", "work", "record", "notices", "program", "cmake", "ar", "objcopy",
                 "sh", "expected"):
        parser.add_argument(f"--{name}", required=True)
    parser.add_argument("--diffoscope", default="")
    parser.add_argument("emulator", nargs="*")
    options = parser.parse_args()

    libc, member, crt1 = taken_pieces(options.record)
    command = relink_command(options.notices, options.record, libc, crt1)
    folder = os.path.join(options.work, "changed glibc")
    tree = os.path.join(options.work, "bitwise")
    shutil.rmtree(options.work, ignore_errors=True)
    os.makedirs(folder)
    os.makedirs(os.path.join(options.work, "member"))
    # The source, as the source release holds it: without git's folder and
    # the build folders.
    source_tree.copy(options.source, tree, outside=(options.build, options.work))
    changed_pieces(options, folder, libc, member, crt1)

    check_changed(options, command, tree, folder, member)
    misspelt = check_misspelt(options, command, tree, folder)
    relinked, sum_ = check_unchanged(options, command, tree, libc, crt1)
    print(f"relinked with {folder}/libc.a({member}) and {folder}/crt1.o, changed: the lines it writes,"
          " byte for byte")
    print(f"the relink, given a misspelt lic.a, failed, naming {misspelt}/lic.a")
    print(f"relinked with the libc.a and crt1.o that the link took: {relinked}, stripped, is the program"
          f" that ships, byte for byte (SHA-256 {sum_})")


if __name__ == "__main__":
    main()
