#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""make_zip.py ZIP FOLDER SOURCE_DIR

Packs FOLDER (its name becomes the zip's one top folder) into ZIP, the same
bytes from every build of one commit: the entries sorted by name, each
stamped with the same time, no extra fields (no Unix times, owners or
permissions of the machine that built it), deflated at one fixed level.

The time is SOURCE_DATE_EPOCH when the build sets it, else the time of
SOURCE_DIR's last commit, else 1980-01-01 (the earliest a zip can hold). It is
written as UTC: a zip has no time zone, and Explorer shows it as it is."""
import os
import subprocess
import sys
import time
import zipfile

EARLIEST = (1980, 1, 1, 0, 0, 0)


def source_date(source_dir):
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        try:
            epoch = subprocess.run(["git", "-C", source_dir, "log", "-1", "--format=%ct"],
                                   capture_output=True, text=True, check=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError):
            epoch = ""
    if not epoch.isdigit():
        return EARLIEST
    return max(EARLIEST, time.gmtime(int(epoch))[:6])


def entry(name, stamp, is_folder):
    info = zipfile.ZipInfo(name, stamp)
    info.create_system = 0  # MS-DOS: no Unix permissions in the entry
    info.external_attr = 0x10 if is_folder else 0x20  # folder / archive
    if not is_folder:
        info.compress_type = zipfile.ZIP_DEFLATED
    return info


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    zip_path, folder, source_dir = argv[1:]
    stamp = source_date(source_dir)
    top = os.path.basename(os.path.normpath(folder))
    names = sorted(name for name in os.listdir(folder)
                   if os.path.isfile(os.path.join(folder, name)))
    partial = zip_path + ".partial"
    with zipfile.ZipFile(partial, "w") as z:
        z.writestr(entry(top + "/", stamp, True), b"")
        for name in names:
            with open(os.path.join(folder, name), "rb") as f:
                z.writestr(entry(top + "/" + name, stamp, False), f.read(), compresslevel=9)
    os.replace(partial, zip_path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
