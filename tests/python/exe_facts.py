# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""Checks the bitwise.exe that ships as Windows reads it through its own API,
under wine (exe-resources.cpp): its version and copyright, which Explorer
shows under Properties, Details, and that the loader finds its manifest.
What the file itself holds, headers, imports, the version resource and the
manifest, is the account's (tests/python/account.py).

What it must hold is written out here, not read from windows/, which makes
it: a slip there shows here.

    exe_facts.py --emulator WINE --probe exe-resources.exe --exe SHIPPED.exe --version VERSION"""

import argparse
import os
import subprocess
import sys

NAMES = ("Comments", "CompanyName", "FileDescription", "FileVersion", "InternalName", "LegalCopyright",
         "LegalTrademarks", "OriginalFilename", "PrivateBuild", "ProductName", "ProductVersion", "SpecialBuild")

# The version: VS_FIXEDFILEINFO's numbers, the one translation, and each
# string that Explorer, the zip's README or the notices rely on, looked up
# through it, and no other of the names that Windows knows.
VERSION_LINES = """\
fixed: signature feef04bd, structure 1.0, file {version}.0, product {version}.0, flags 0 of mask 3f, \
os 40004, type 1, subtype 0, date 0 0
translation: 0409 04b0
040904b0 Comments: none
040904b0 CompanyName: none
040904b0 FileDescription: "Shows what the six bitwise operators of C++ make of 60 and 13"
040904b0 FileVersion: "{version}"
040904b0 InternalName: "bitwise"
040904b0 LegalCopyright: "Copyright (c) 2026 The bitwise authors; MIT License"
040904b0 LegalTrademarks: none
040904b0 OriginalFilename: "bitwise.exe"
040904b0 PrivateBuild: none
040904b0 ProductName: "bitwise"
040904b0 ProductVersion: "{version}"
040904b0 SpecialBuild: none
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    for option in ("emulator", "probe", "exe", "version"):
        parser.add_argument(f"--{option}", required=True)
    options = parser.parse_args()
    shipped, name = os.path.split(options.exe)
    # The probe gives the version's lines first, then the manifest's.
    done = subprocess.run([*options.emulator.split(";"), options.probe, name, *NAMES], cwd=shipped,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    probed = done.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    if done.returncode != 0:
        sys.exit(f"{probed}{done.stderr.decode('utf-8', 'replace')}\n{options.emulator} {options.probe} {name}"
                 f" failed: {done.returncode}")
    at = probed.find("manifest: ")
    if at == -1:
        sys.exit(f"{probed}\n{options.probe} gave no manifest: lines")
    found_version, manifest = probed[:at], probed[at:].replace("\nmanifest: ", "\n").removeprefix("manifest: ")
    failures = ""
    wanted = VERSION_LINES.format(version=options.version)
    if found_version != wanted:
        failures += ("\n  without the version that Windows should read:\n    wanted:\n    "
                     + wanted.replace("\n", "\n    ") + "found:\n    " + found_version.replace("\n", "\n    "))
    if manifest == "none\n":
        failures += "\n  without a manifest (RT_MANIFEST 1) that Windows finds"
    if failures:
        sys.exit(f"{options.exe} is{failures}")
    print(f"-- {options.exe}: version {options.version}.0 and a manifest, as Windows reads them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
