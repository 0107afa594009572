# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT
"""The order in which tests/CMakeLists.txt registers the concerns changes
nothing: the source, and a copy of it whose list of concerns is reversed,
configured alike, register the same tests, each with the same command and
properties (but for where it was registered, and the order of DEPENDS,
which CTest makes from the fixtures).

    register_order.py --source FOLDER --work FOLDER --cmake CMAKE --ctest CTEST
        -- CONFIGURE-ARGUMENT...

The arguments go to both configures, after -S and -B; one that names a
file of the source (a compiler, say) names the copy's in the copy's
configure. Ends with 0, saying how many tests both registered, or with 1,
naming each test registered otherwise."""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "modules"))
import source_tree  # noqa: E402

LIST = re.compile(r"foreach\(concern IN ITEMS ([^)]+)\)")


def reverse_concerns(copy):
    """Reverses the copy's list of concerns; returns them, reversed."""
    lists = os.path.join(copy, "tests", "CMakeLists.txt")
    with open(lists, encoding="utf-8") as stream:
        text = stream.read()
    listed = LIST.search(text)
    if not listed:
        sys.exit(f"{lists} has no foreach(concern IN ITEMS ...) to reverse")
    concerns = listed.group(1).split()[::-1]
    with open(lists, "w", encoding="utf-8") as stream:
        stream.write(text.replace(listed.group(0), f"foreach(concern IN ITEMS {' '.join(concerns)})"))
    return concerns


def as_placeholders(value, source, build):
    """<value> with the source and build folders named SOURCE and BUILD."""
    if isinstance(value, str):
        return value.replace(build, "BUILD").replace(source, "SOURCE")
    if isinstance(value, list):
        return [as_placeholders(item, source, build) for item in value]
    if isinstance(value, dict):
        return {key: as_placeholders(item, source, build) for key, item in value.items()}
    return value


def registered(options, source, build):
    """Each test a configure of <source> in <build> registers, by name: its
    object in ctest's JSON, without where it was registered and DEPENDS."""
    arguments = [argument.replace(f"{options.source}/", f"{source}/") for argument in options.arguments]
    configure = subprocess.run([options.cmake, "-S", source, "-B", build, *arguments],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if configure.returncode != 0:
        sys.exit(f"{configure.stdout}\n{source} did not configure in {build} (above)")
    shown = subprocess.run([options.ctest, "--test-dir", build, "--show-only=json-v1"],
                           stdout=subprocess.PIPE, text=True, check=True)
    tests = {}
    for test in json.loads(shown.stdout)["tests"]:
        test.pop("backtrace", None)
        test["properties"] = [item for item in test.get("properties", []) if item["name"] != "DEPENDS"]
        tests[test["name"]] = as_placeholders(test, source, build)
    return tests


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    for option in ("source", "work", "cmake", "ctest"):
        parser.add_argument(f"--{option}", required=True)
    parser.add_argument("arguments", nargs="*")
    options = parser.parse_args()
    options.source, work = os.path.abspath(options.source), os.path.abspath(options.work)
    shutil.rmtree(work, ignore_errors=True)
    copy = os.path.join(work, "reversed")
    source_tree.copy(options.source, copy, outside=[work])
    concerns = reverse_concerns(copy)
    listed = registered(options, options.source, os.path.join(work, "as-listed"))
    reversed_ = registered(options, copy, os.path.join(work, "reversed-build"))
    differ = [name for name in {**listed, **reversed_} if listed.get(name) != reversed_.get(name)]
    if differ:
        print(f"Registered otherwise when the concerns are registered in the reverse order ({' '.join(concerns)}):"
              f" {' '.join(differ)}")
        return 1
    print(f"-- the same {len(listed)} tests, registered in the order listed and in the reverse:"
          f" {' '.join(concerns[::-1])}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
