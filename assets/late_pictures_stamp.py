#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the size and fingerprint of the late pictures' file as a C++
header, so that the program that fetches the file knows it when it sees it.

    late_pictures_stamp.py RCC_FILE HEADER

The fingerprint is 64-bit FNV-1a over every byte (window/src/late_pictures.cpp
computes the same): cheap over a quarter of a megabyte, and any byte changed
on the way changes it.
"""
import os
import sys


def fnv1a64(data):
    h = 0xCBF29CE484222325
    for byte in data:
        h = ((h ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    text = (
        "// Made by assets/late_pictures_stamp.py from rupina-late.rcc.\n"
        "#pragma once\n\n"
        "#include <cstdint>\n\n"
        "namespace rupina::assets {\n"
        f"inline constexpr std::uint64_t kLatePicturesBytes = {len(data)}u;\n"
        f"inline constexpr std::uint64_t kLatePicturesFingerprint = 0x{fnv1a64(data):016x}u;\n"
        "}  // namespace rupina::assets\n"
    )
    os.makedirs(os.path.dirname(sys.argv[2]), exist_ok=True)
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
