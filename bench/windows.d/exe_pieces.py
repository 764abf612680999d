#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What a Windows program is made of, from the map its linker wrote.

    exe_pieces.py MAP [--top N]
        The bytes each library (or each of the game's own targets) puts into
        the program, largest first, with the total: code, data, read-only
        data, unwind tables, imports, resources, everything the program file
        carries. Sections the program only reserves at run time (.bss) and
        debugging sections are not counted, nor are the sections the linker
        threw away.

    exe_pieces.py MAP --why LIB
        Which members of LIB (an archive's name, libQt6Core.a, or its piece's
        name as the table prints it) came into the program, and what asked
        for each: the object and the symbol it needed.

The map is GNU ld's, as -Wl,-Map=FILE writes it (mingw-w64's). Exits 1 with
one line on a file that is not such a map.
"""
import argparse
import os
import re
import sys
from collections import defaultdict

# Output sections that take no bytes of the program file, or only
# debuggers read (and a stripped program does not carry).
NOT_IN_FILE = re.compile(r"^\.(bss|debug_|zdebug_|stab|gnu_debug)")
# An input section: " NAME 0xADDR 0xSIZE FILE", or " NAME" alone with the
# rest on the next line when the name is too long for its column.
INPUT = re.compile(r"^ (\S+)\s+0x([0-9a-fA-F]+)\s+0x([0-9a-fA-F]+)\s+(\S.*)$")
INPUT_NAME_ALONE = re.compile(r"^ (\.\S+|COMMON)$")
INPUT_REST = re.compile(r"^\s+0x([0-9a-fA-F]+)\s+0x([0-9a-fA-F]+)\s+(\S.*)$")
OUTPUT = re.compile(r"^(\.\S+)(\s+0x[0-9a-fA-F]+\s+0x[0-9a-fA-F]+)?")
ARCHIVE_MEMBER = re.compile(r"^(.*\.a)\((.*)\)$")
MEMORY_MAP = "Linker script and memory map"
ARCHIVE_REFERENCES = "Archive member included to satisfy reference by file (symbol)"


class NotAMap(Exception):
    pass


def piece_of(input_file):
    """The library, or the game's own target, that an input file belongs to."""
    member = ARCHIVE_MEMBER.match(input_file)
    if member:
        return os.path.basename(member.group(1))
    # Link-time optimisation hands the linker objects of its own making.
    if re.search(r"\.ltrans\d*\.ltrans\.o$|\.ltrans\.o$", input_file):
        return "link-time optimised code"
    # An object of one of our CMake targets: .../CMakeFiles/<target>.dir/...
    target = re.search(r"CMakeFiles/([^/]+)\.dir/", input_file)
    if target:
        return target.group(1)
    return os.path.basename(input_file)


def read_map(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise NotAMap("cannot read %s: %s" % (path, e.strerror))
    if MEMORY_MAP not in lines:
        raise NotAMap("%s is not a linker map (no %r)" % (path, MEMORY_MAP))
    return lines


def sizes(lines):
    """{piece: bytes in the program file}."""
    totals = defaultdict(int)
    in_map = False
    counted = False
    pending = None  # an input section's name, its address and size to follow
    for line in lines:
        if not in_map:
            in_map = line == MEMORY_MAP
            continue
        if pending is not None:
            rest = INPUT_REST.match(line)
            if rest and counted:
                totals[piece_of(rest.group(3).strip())] += int(rest.group(2), 16)
            pending = None
            if rest:
                continue
        output = OUTPUT.match(line)
        if output:
            counted = not NOT_IN_FILE.match(output.group(1))
            continue
        if INPUT_NAME_ALONE.match(line):
            pending = line.strip()
            continue
        section = INPUT.match(line)
        if section and counted and section.group(1) != "*fill*":
            totals[piece_of(section.group(4).strip())] += int(section.group(3), 16)
    return dict(totals)


def members(lines, library):
    """[(member, referrer, symbol)] for the members of library the link took in."""
    found = []
    if ARCHIVE_REFERENCES not in lines:
        return found
    at = lines.index(ARCHIVE_REFERENCES) + 1
    current = None
    for line in lines[at:]:
        if line in ("Discarded input sections", "Memory Configuration", MEMORY_MAP):
            break
        if not line.strip():
            continue
        if not line[0].isspace():
            member = ARCHIVE_MEMBER.match(line.strip())
            current = member if member and os.path.basename(member.group(1)) == library else None
            continue
        if current:
            reason = re.match(r"^\s+(\S+) \((.*)\)$", line)
            if reason:
                referrer = reason.group(1)
                name = os.path.basename(referrer)
                piece = piece_of(referrer)
                referrer = name if piece == name or ARCHIVE_MEMBER.match(referrer) else piece + ": " + name
                found.append((current.group(2), referrer, reason.group(2)))
    return found


def main(argv):
    parser = argparse.ArgumentParser(description="What a Windows program is made of.")
    parser.add_argument("map")
    parser.add_argument("--top", type=int, default=0, help="only the N largest pieces")
    parser.add_argument("--why", metavar="LIB", help="what brought LIB's members in")
    args = parser.parse_args(argv[1:])
    try:
        lines = read_map(args.map)
    except NotAMap as e:
        print("exe_pieces: %s" % e, file=sys.stderr)
        return 1
    if args.why:
        found = members(lines, args.why)
        if not found:
            print("exe_pieces: no member of %s came into the program" % args.why, file=sys.stderr)
            return 1
        for member, referrer, symbol in found:
            print("%s\t<- %s (%s)" % (member, referrer, symbol))
        return 0
    pieces = sorted(sizes(lines).items(), key=lambda item: (-item[1], item[0]))
    total = sum(size for _, size in pieces)
    shown = pieces[:args.top] if args.top > 0 else pieces
    for name, size in shown:
        print("%8d KiB  %s" % (round(size / 1024), name))
    if len(shown) < len(pieces):
        rest = sum(size for _, size in pieces[len(shown):])
        print("%8d KiB  (%d more)" % (round(rest / 1024), len(pieces) - len(shown)))
    print("%8d KiB  in all" % round(total / 1024))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
