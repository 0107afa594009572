#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""The table of mutations, tests/mutations.toml (its header lists an
entry's keys), as tests: a row's edits, or its run, break a copy of the
sources, a tree of the table's, and then its test must fail, its output
matching each of its fails (Python's regular expressions, every run of
white space read as one space); once the break is undone, the test must
pass. tests/register/mutations.cmake registers mutations-tree-<tree> and
mutation-<row>, from what this lists, for ctest to run:

  mutate.py --version=<version> list
  mutate.py --version=<version> --cmake=<cmake> --ctest=<ctest> --scratch=<folder> tree|row <name>
  mutate.py --version=<version> [--ctest=<ctest> --preset=<preset> --build=<folder>
            --conditions=<file>] rows

list prints a line for each tree, "tree <tree> <preset>", then for each
row, "row <row> <tree> <test> [<condition>...]". tree makes the copy
afresh in <folder>/<tree>, all of the sources but build/ (with .git, which
a commit row commits in), configures it with its preset and configure
arguments (@SOURCE@ is the copy's folder), builds it, and runs its setup
test, if it has one, which makes what a fixture of that name gives the
others. row runs one row there, with an incremental build each time: each
edit replaces every text in its file (a path below the copy's top, where a
* may stand for any part of one name, and which names one file), which
must hold it; save names paths below the copy that run's command (run in
the copy's top) breaks, which are put back after it; commit commits the
edits in the copy, for a test that makes something again from the
committed tree (a second make of the release). In a tree with a setup, the
test runs on what that made, without it. Everything is undone afterwards,
even after a failure, the commit dropped.

rows needs no build, and takes a second: it finds a row gone stale before
a run of the table would. Every edit must name one file of the sources
that holds its text (an edit of a copy that the tree's setup makes, below
its source_copy, is read in the sources); and with --preset, the test of
each row whose tree has that preset must be one that ctest finds in the
build, unless the build lacks a condition the row needs. --conditions,
which configure writes (bitwise_condition() in tests/register.cmake), says
"<condition> ON" or "<condition> OFF" a line each; a row that needs what the
build lacks is passed over, and said so; one that needs a condition the
build does not decide is stale.

The facts a row names as @<name>@ (TITLE, VERSION, LINE_<n> and what
follows from them) are those that expectation.named_facts reads and says.
"""

import argparse
import glob
import fnmatch
import json
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # no test writes into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path[:0] = [os.path.join(HERE, "python"), os.path.join(SOURCE, "cmake", "modules")]
import expectation  # noqa: E402 (the readers' modules, beside this)
import plain_git  # noqa: E402
import source_tree  # noqa: E402

TABLE = "tests/mutations.toml"
TREE_KEYS = {"name": str, "preset": str, "configure": list, "setup": str, "source_copy": str}
ROW_KEYS = {"name": str, "tree": str, "test": str, "commit": bool, "needs": list, "fails": list,
            "save": list, "run": list, "edit": list}
EDIT_KEYS = {"file": str, "text": str, "replacement": str}
REGEX_SPECIAL = "[]\\.*+?^$()|"


class Stop(Exception):
    """A failure, said in one message."""


def fill(text, facts, regex=False):
    """text with each @<name>@ of the facts filled in: as it is, or as a
    regular expression that matches just it."""
    for name, value in facts:
        if regex:
            value = "".join("\\" + c if c in REGEX_SPECIAL else c for c in value)
        text = text.replace(f"@{name}@", value)
    return text


def checked(entry, keys, what):
    """entry, whose keys must be of keys and of their types, each string of
    a list too; a name, tree, test or condition one word, for configure."""
    for key, value in entry.items():
        if key not in keys:
            raise Stop(f"{TABLE}: {what} has a key {key}, not one of {', '.join(keys)}")
        if not isinstance(value, keys[key]) or (
                keys[key] is list and key != "edit" and not all(isinstance(v, str) for v in value)):
            raise Stop(f"{TABLE}: {what}: its {key} is not {keys[key].__name__}"
                       f"{' of strings' if keys[key] is list else ''}")
    for key in ("name", "preset", "tree", "test", "needs"):
        for word in entry.get(key, []) if key == "needs" else [entry.get(key, "-")]:
            if not word or any(c.isspace() or c in ';\\"[]#$' for c in word):
                raise Stop(f"{TABLE}: {what}: its {key} \"{word}\" is not one word")
    return entry


def load(source, version):
    """The table's trees and rows, each by name in the table's order, the
    facts filled in."""
    import tomllib
    with open(os.path.join(source, TABLE), "rb") as stream:
        try:
            table = tomllib.load(stream)
        except tomllib.TOMLDecodeError as error:
            raise Stop(f"{TABLE}: {error}")
    unknown = set(table) - {"tree", "row"}
    if unknown:
        raise Stop(f"{TABLE}: {', '.join(sorted(unknown))}: neither [[tree]] nor [[row]]")
    facts = expectation.named_facts(source, version)
    trees, rows = {}, {}
    for tree in table.get("tree", []):
        what = f"the tree {tree.get('name')}"
        checked(tree, TREE_KEYS, what)
        if "name" not in tree or "preset" not in tree or tree["name"] in trees:
            raise Stop(f"{TABLE}: {what} has no name, no preset, or another tree's name")
        if "source_copy" in tree and "setup" not in tree:
            raise Stop(f"{TABLE}: {what} has a source_copy, which only a setup makes")
        trees[tree["name"]] = {key: (value if key == "name" else
                                     [fill(v, facts) for v in value] if isinstance(value, list) else
                                     fill(value, facts)) for key, value in tree.items()}
    for row in table.get("row", []):
        what = f"the row {row.get('name')}"
        checked(row, ROW_KEYS, what)
        if any(key not in row for key in ("name", "tree", "test", "fails")) or not row["fails"]:
            raise Stop(f"{TABLE}: {what} lacks a name, a tree, a test or its fails")
        if row["name"] in rows:
            raise Stop(f"{TABLE}: {what} is there twice")
        filled = {"edit": [], "commit": False}
        for key, value in row.items():
            if key == "edit":
                for edit in value:
                    if not isinstance(edit, dict) or set(edit) != set(EDIT_KEYS):
                        raise Stop(f"{TABLE}: {what}: an edit of not a file, a text and a replacement")
                    checked(edit, EDIT_KEYS, what)
                    filled["edit"].append({k: fill(v, facts) for k, v in edit.items()})
            elif key in ("name", "commit"):
                filled[key] = value
            elif isinstance(value, list):
                filled[key] = [fill(v, facts, regex=key == "fails") for v in value]
            else:
                filled[key] = fill(value, facts)
        if filled["tree"] not in trees:
            raise Stop(f"{TABLE}: {what}: no tree {filled['tree']}")
        rows[row["name"]] = filled
    return trees, rows


def say(output):
    """A command's output, as bytes, passed on as it is."""
    sys.stdout.flush()
    sys.stdout.buffer.write(output)
    sys.stdout.buffer.flush()


def run(command, folder, env=None):
    """The command in folder: whether it passed, and its output, both
    streams together."""
    try:
        done = subprocess.run(command, cwd=folder, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    except OSError as error:
        return False, f"{command[0]}: {error.strerror}\n".encode()
    return done.returncode == 0, done.stdout


def copy(source, destination):
    """destination afresh, a copy of source, a file or a folder, as cp -a
    makes it (modes, times, symbolic links as links): what a row SAVEs."""
    if os.path.isdir(destination) and not os.path.islink(destination):
        shutil.rmtree(destination)
    elif os.path.lexists(destination):
        os.remove(destination)
    if os.path.isdir(source) and not os.path.islink(source):
        shutil.copytree(source, destination, symlinks=True)
    else:
        shutil.copy2(source, destination, follow_symlinks=False)


def one_file(top, path):
    """The one file that path names below top (a * in it for any part of
    one name), or the list of what it names otherwise."""
    found = glob.glob(os.path.join(glob.escape(top), path), include_hidden=True)
    if len(found) == 1 and os.path.isfile(found[0]):
        return found[0], found
    return None, found


def make_tree(name, tree, options):
    folder = os.path.join(options.scratch, name)
    if os.path.lexists(folder):
        shutil.rmtree(folder)
    source_tree.copy(SOURCE, folder, git=True)  # configure dates the build by its commit
    configure = [argument.replace("@SOURCE@", folder) for argument in tree.get("configure", [])]
    passed, output = run([options.cmake, "--preset", tree["preset"], *configure], folder)
    if not passed:
        raise Stop(f"{os.fsdecode(output)}\nThe copy in {folder} did not configure (above)")
    passed, output = run([options.cmake, "--build", "--preset", tree["preset"]], folder)
    if not passed:
        raise Stop(f"{os.fsdecode(output)}\nThe copy in {folder} did not build (above)")
    if "setup" in tree:
        passed, output = run([options.ctest, "--test-dir", os.path.join(folder, "build", tree["preset"]),
                              "-R", f"^{tree['setup']}$", "--no-tests=error", "--output-on-failure"], folder)
        if not passed:
            raise Stop(f"{os.fsdecode(output)}\nIn the copy in {folder}, {tree['setup']} failed (above)")
    print(f"{name}: {folder}, configured with the preset {tree['preset']} and built")


def run_row(name, row, tree, options):
    folder = os.path.join(options.scratch, row["tree"])
    preset = tree["preset"]
    build = [options.cmake, "--build", "--preset", preset]
    if not os.path.exists(os.path.join(folder, "build", preset, "CMakeCache.txt")):
        raise Stop(f"No tree {row['tree']} in {folder}: mutations-tree-{row['tree']} makes it")
    test = [options.ctest, "--test-dir", os.path.join(folder, "build", preset), "-R", f"^{row['test']}$",
            "--no-tests=error", "--output-on-failure"]
    if "setup" in tree:
        test += ["-FS", f"^{tree['setup']}$"]  # on what the tree's setup made
    check = [sys.executable, os.path.join(HERE, "check.py")]
    head = None
    if row["commit"]:
        if not os.path.isdir(os.path.join(folder, ".git")):
            raise Stop(f"{name}: {folder}/.git is not a repository of the copy's own, to commit in")
        done = plain_git.run(folder, "rev-parse", "--verify", "HEAD")
        if done.returncode != 0:
            raise Stop(f"{name}: {os.fsdecode(done.stderr)}git rev-parse HEAD failed in {folder} (above)")
        head = os.fsdecode(done.stdout).strip()
    originals = []  # (file, bytes before the edit), in the order of the edits
    saved = []

    def undo():
        """Every edit, last first (a file edited twice ends as it was before
        its first edit), the commit and the run undone."""
        for file, original in reversed(originals):
            with open(file, "wb") as stream:
                stream.write(original)
        if head:
            plain_git.run(folder, "reset", "-q", "--mixed", head, check=True)
        for path in saved:
            if os.path.lexists(path + ".saved"):
                if os.path.isdir(path) and not os.path.islink(path):
                    shutil.rmtree(path)
                elif os.path.lexists(path):
                    os.remove(path)
                os.rename(path + ".saved", path)

    try:
        for edit in row["edit"]:
            file, found = one_file(folder, edit["file"])
            if file is None:
                raise Stop(f"{edit['file']} names not one file in {folder}, but: {', '.join(found)}")
            with open(file, "rb") as stream:
                text = stream.read()
            wanted = edit["text"].encode("utf-8")
            if wanted not in text:
                raise Stop(f"{edit['file']} does not hold \"{edit['text']}\"")
            originals.append((file, text))
            with open(file, "wb") as stream:
                stream.write(text.replace(wanted, edit["replacement"].encode("utf-8")))
        for path in row.get("save", []):
            path = os.path.join(folder, path)
            copy(path, path + ".saved")
            saved.append(path)
        if row.get("run"):
            passed, output = run(row["run"], folder)
            if not passed:
                raise Stop(f"{os.fsdecode(output)}\nits RUN failed (above)")
        if head:
            passed, output = run(plain_git.command(
                folder, "-c", "user.name=mutation", "-c", "user.email=mutation@bitwise.invalid",
                "-c", "commit.gpgSign=false", "commit", "-q", "-a", "--no-verify", "-m", f"mutation {name}"),
                folder, env=plain_git.environment())
            if not passed:
                raise Stop(f"{os.fsdecode(output)}\nits edits could not be committed (above)")
        passed, output = run(build, folder)
        if not passed:
            raise Stop(f"{os.fsdecode(output)}\nthe broken copy did not build (above)")
        # The test fails (ctest's status 8), saying what the row says,
        # within the row's own bound: a second make of the release takes a minute.
        matches = [f"--matches={regex}" for regex in row["fails"]]
        passed, output = run([*check, "--status=8", *matches, "--kill-left", "--within=1500", "--", *test],
                             folder)
        say(output)
        if not passed:
            raise Stop(f"the break escaped {row['test']}, or it failed for another reason (above)")
    except Stop as stop:
        undo()
        raise Stop(f"{name}: {stop}")
    except BaseException:
        undo()
        raise
    undo()
    passed, output = run(build, folder)
    if not passed:
        raise Stop(f"{os.fsdecode(output)}\n{name}: the mended copy did not build (above)")
    passed, output = run([*check, "--status=0", "--within=1500", "--", *test], folder)
    if not passed:
        raise Stop(f"{os.fsdecode(output)}\n{name}: with the break undone, {row['test']} fails (above)")
    print(f"{name}: {row['test']} failed, and passes again once the break is undone")


def registered_tests(ctest, build):
    """The names of the tests that ctest finds in build, in its order."""
    done = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], stdout=subprocess.PIPE)
    if done.returncode != 0:
        raise Stop(f"ctest --show-only=json-v1 in {build} ended with {done.returncode}")
    return [test["name"] for test in json.loads(done.stdout)["tests"]]


def read_conditions(path):
    """The conditions that the build decides, and those it has."""
    decided, held = [], set()
    with open(path, encoding="utf-8") as stream:
        for line in stream.read().splitlines():
            if not line:
                continue
            condition, _, state = line.partition(" ")
            if (state not in ("ON", "OFF") or not condition
                    or any(c not in "abcdefghijklmnopqrstuvwxyz0123456789-" for c in condition)):
                raise Stop(f"{path}: not \"<condition> ON\" or \"<condition> OFF\": {line}")
            decided.append(condition)
            if state == "ON":
                held.add(condition)
    return decided, held


def below_copy(path, source_copy):
    """path as a path of the sources: without the copy's folder, if it is
    below it (a * in the folder for any part of one name)."""
    parts, pattern = path.split("/"), source_copy.split("/")
    if len(parts) > len(pattern) and all(fnmatch.fnmatchcase(part, piece)
                                         for part, piece in zip(parts, pattern)):
        return "/".join(parts[len(pattern):])
    return path


def check_rows(trees, rows, options):
    """Each row checked where it stands: a stale row is said on a line of
    its own, naming the row; an edit's file, taken in the sources, is not
    there or does not hold the edit's text, the row needs a condition that
    the build where its tree is built does not decide, or its test is not
    registered there, which has all it needs."""
    stale, mine, passed = [], [], []
    if options.preset:
        registered = set(registered_tests(options.ctest, options.build))
        decided, held = read_conditions(options.conditions)
    for name, row in rows.items():
        tree = trees[row["tree"]]
        for edit in row["edit"]:
            path = edit["file"]
            if "source_copy" in tree:
                path = below_copy(path, tree["source_copy"])
            file, found = one_file(SOURCE, path)
            if file is None:
                stale.append(f"{name}: {path} is not one file of the sources ({SOURCE}/{path})")
                continue
            with open(file, "rb") as stream:
                if edit["text"].encode("utf-8") not in stream.read():
                    shown = edit["text"].replace("\n", "\\n")
                    stale.append(f"{name}: {path} does not hold its edit's text, \"{shown}\"")
        if not options.preset or tree["preset"] != options.preset:
            continue
        lacks = []
        for condition in row.get("needs", []):
            if condition not in decided:
                stale.append(f"{name}: it NEEDS {condition}, which {options.build} does not decide"
                             f" ({options.conditions})")
            elif condition not in held:
                lacks.append(condition)
        if lacks:
            passed.append(f"{row['test']} ({' '.join(lacks)})")
        elif row["test"] not in registered:
            stale.append(f"{name}: its test, {row['test']}, is not registered in {options.build}, a build"
                         f" of the preset {options.preset} that its tree {row['tree']} is built with")
        else:
            mine.append(name)
    if passed:
        print(f"passed over {len(passed)} rows, whose tests this build rightly does not register, as it"
              f" lacks what they NEED: {', '.join(dict.fromkeys(passed))}")
    if stale:
        for line in stale:
            print(f"FAIL: {line}")
        raise Stop(f"Rows of {TABLE} are stale, at {len(stale)} places (above): mend each to the"
                   " sources as they are now")
    print("ok: the edits of the rows of the table of mutations hold in the sources")
    if options.preset:
        print(f"ok: of its {len(rows)} rows, the {len(mine)} built with the preset {options.preset} name"
              " tests registered here")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--version", required=True, help="project()'s version, the fact @VERSION@")
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--ctest", default="ctest")
    parser.add_argument("--scratch", help="the folder of the trees' copies")
    parser.add_argument("--preset", help="rows: the configure preset of --build")
    parser.add_argument("--build", help="rows: a build, whose registered tests the rows' must be")
    parser.add_argument("--conditions", help="rows: what --build decides of each condition")
    parser.add_argument("action", choices=["list", "tree", "row", "rows"])
    parser.add_argument("name", nargs="?", help="tree, row: the tree or the row")
    options = parser.parse_args()
    if (options.name is None) != (options.action in ("list", "rows")) \
            or (options.action in ("tree", "row") and not options.scratch) \
            or (options.action == "rows" and options.preset and not (options.build and options.conditions)):
        parser.error("tree and row take a name and --scratch; list and rows no name;"
                     " --preset takes --build and --conditions")
    try:
        trees, rows = load(SOURCE, options.version)
        if options.action == "list":
            for name, tree in trees.items():
                print(f"tree {name} {tree['preset']}")
            for name, row in rows.items():
                print(" ".join(["row", name, row["tree"], row["test"], *row.get("needs", [])]))
        elif options.action == "rows":
            check_rows(trees, rows, options)
        elif options.action == "tree" and options.name in trees:
            make_tree(options.name, trees[options.name], options)
        elif options.action == "row" and options.name in rows:
            row = rows[options.name]
            run_row(options.name, row, trees[row["tree"]], options)
        else:
            raise Stop(f"{TABLE} has no {options.action} {options.name}")
    except Stop as stop:
        sys.stdout.flush()
        print(stop, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
