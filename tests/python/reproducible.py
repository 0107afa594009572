# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""The build made again, and its package, each the same bytes.

    reproducible.py build --source FOLDER --work FOLDER --settings CACHE --cmake CMAKE
        --generator NAME [--platform NAME] [--toolset NAME] [--faketime FAKETIME]
        --built PROGRAM --name NAME

builds the program twice more, from the same sources and with the same
settings (an initial cache that holds every setting of the build under
test, and its generator) in two other folders, <work>/one and
<work>/another/place, and checks that all three builds made the same
bytes, with no build folder named inside. The second rebuild runs under
another clock, a year and a day from now, where --faketime names faketime;
the settings make the compiler refuse __DATE__ and its kin as well
(-Werror=date-time), where it can.

    reproducible.py package --cmake CMAKE --work FOLDER --package NAME

then makes the package in both folders, the second time from another time
zone, with umask 077 and with options for zip in the environment (ZIPOPT,
ZIP: store, do not compress), and checks that the two are the same bytes."""

import argparse
import hashlib
import os
import shutil
import subprocess
import sys


def sha256(path):
    with open(path, "rb") as stream:
        return hashlib.sha256(stream.read()).hexdigest()


def places(work):
    return [os.path.join(work, "one"), os.path.join(work, "another", "place")]


def build(options):
    generator = ["-G", options.generator]
    if options.platform:
        generator += ["-A", options.platform]
    if options.toolset:
        generator += ["-T", options.toolset]
    shutil.rmtree(options.work, ignore_errors=True)
    files, clock = [options.built], []
    for place in places(options.work):
        for step, command in (("configure", [options.cmake, "-C", options.settings, *generator, "-S", options.source,
                                             "-B", place, "-DBUILD_TESTING=OFF"]),
                              ("build", [options.cmake, "--build", place])):
            done = subprocess.run([*clock, *command], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT)
            if done.returncode != 0:
                sys.exit(f"{done.stdout.decode('utf-8', 'replace')}\nNot reproducible: the rebuild in {place} did not"
                         f" {step} (above)")
        files.append(os.path.join(place, options.name))
        if options.faketime:
            clock = [options.faketime, "-f", "+366d"]
    wanted = sha256(options.built)
    folders = [options.source, os.path.dirname(options.built), *places(options.work)]
    failures = ""
    for file in files:
        if sha256(file) != wanted:
            failures += f"\n  {file} differs from {options.built}"
        with open(file, "rb") as stream:
            data = stream.read()
        for folder in folders:
            if os.fsencode(folder) in data:
                failures += f"\n  {file} names the folder {folder}"
    if failures:
        sys.exit(f"Not reproducible:{failures}")
    later = ", the last a year and a day from now" if options.faketime else ""
    print(f"-- {options.name}: the same {wanted} from three folders{later}")


def package(options):
    one, another = places(options.work)
    subprocess.run([options.cmake, "--build", one, "--target", "package"], stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, check=True)
    subprocess.run([options.cmake, "--build", another, "--target", "package"], stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, check=True, umask=0o077,
                   env={**os.environ, "TZ": "<+14>-14", "ZIPOPT": "-0", "ZIP": "-0"})
    wanted = sha256(os.path.join(one, options.package))
    if sha256(os.path.join(another, options.package)) != wanted:
        sys.exit(f"Not reproducible: {another}/{options.package} differs from {one}/{options.package}")
    print(f"-- {options.package}: the same {wanted} from two folders, time zones and umasks")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("step", choices=("build", "package"))
    for option in ("cmake", "work", "source", "settings", "generator", "platform", "toolset", "faketime", "built",
                   "name", "package"):
        parser.add_argument(f"--{option}", default="")
    options = parser.parse_args()
    needed = {"build": ("source", "settings", "generator", "built", "name"), "package": ("package",)}
    lacking = [f"--{option}" for option in ("cmake", "work", *needed[options.step]) if not getattr(options, option)]
    if lacking:
        parser.error(f"{options.step} needs {', '.join(lacking)}")
    (build if options.step == "build" else package)(options)
    return 0


if __name__ == "__main__":
    sys.exit(main())
