#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""check_exe_resources.py EXE ICO

Reads the version record and the icon group out of the built Windows game
(with icoutils' wrestool) and compares them with what the game's design
says: version 1.0.0.0, written "1.00"; product "rupina", internal name
"rupinahp", original file name "rupinahp.exe", made by "The rupina
developers" with their copyright; Japanese; as its icon every image of ICO,
the window's icon; and an application manifest for Windows 10 and 11, per
monitor DPI aware (version 2, as Qt sets it), run with the player's own
rights. Prints what it found; exits 1 with one line per difference."""
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

JAPANESE = 0x0411
PUBLISHER = "The rupina developers"
COPYRIGHT = "Copyright (c) 2026 The rupina developers"
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def wrestool(*args):
    return subprocess.run(["wrestool", *args], check=True, capture_output=True).stdout


def parse_node(data, offset):
    """One node of a version record: key, value bytes, children."""
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_start = offset + 6
    key_end = key_start
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[key_start:key_end].decode("utf-16-le")
    pos = (key_end + 2 + 3) & ~3
    # Text values count UTF-16 units; binary ones count bytes.
    size = value_length * 2 if kind == 1 else value_length
    value = data[pos:pos + size]
    pos = (pos + size + 3) & ~3
    children = []
    while pos < end:
        child, pos = parse_node(data, pos)
        children.append(child)
        pos = (pos + 3) & ~3
    return (key, kind, value, children), end


def version_record(exe):
    root, _ = parse_node(wrestool("-x", "--raw", "--type=16", exe), 0)
    key, _, fixed, children = root
    found = {"key": key}
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    found["signature"] = signature
    found["file_version"] = (file_ms >> 16, file_ms & 0xFFFF, file_ls >> 16, file_ls & 0xFFFF)
    found["product_version"] = (product_ms >> 16, product_ms & 0xFFFF, product_ls >> 16,
                                product_ls & 0xFFFF)
    found["strings"] = {}
    found["translations"] = []
    for name, _, _, blocks in children:
        if name == "StringFileInfo":
            for table, _, _, strings in blocks:
                found["string_table"] = table
                for string_key, _, value, _ in strings:
                    found["strings"][string_key] = value.decode("utf-16-le").rstrip("\0")
        elif name == "VarFileInfo":
            for _, _, value, _ in blocks:
                for i in range(0, len(value), 4):
                    found["translations"].append(struct.unpack_from("<HH", value, i))
    return found


def icon_images(data):
    """The images of an .ico file: (width, height, bits, pixels) in order."""
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    images = []
    for i in range(count):
        width, height, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        images.append((width or 256, height or 256, bits, data[offset:offset + size]))
    return kind, images


def manifest_problems(exe, listing):
    """What the program's manifest (RT_MANIFEST, id 1) lacks."""
    if "--type=24 --name=1 " not in listing:
        return ["no application manifest (resource type 24, id 1)"]
    root = ElementTree.fromstring(wrestool("-x", "--raw", "--type=24", "--name=1", exe))
    found = {}
    for element in root.iter():
        tag = element.tag.split("}")[-1]
        if tag == "supportedOS":
            found.setdefault("supportedOS", []).append(element.get("Id", "").lower())
        elif tag == "requestedExecutionLevel":
            found["level"] = element.get("level")
        elif tag in ("dpiAware", "dpiAwareness"):
            found[tag] = (element.text or "").strip()
    problems = []
    if found.get("supportedOS") != [WINDOWS_10]:
        problems.append(f"manifest's supportedOS {found.get('supportedOS')}, not Windows 10/11 alone")
    if found.get("dpiAwareness") != "PerMonitorV2" or found.get("dpiAware") != "true/pm":
        problems.append(f"manifest's DPI awareness {found.get('dpiAwareness')!r} / "
                        f"{found.get('dpiAware')!r}, not PerMonitorV2 / 'true/pm'")
    if found.get("level") != "asInvoker":
        problems.append(f"manifest's execution level {found.get('level')!r}, not asInvoker")
    return problems


def main():
    exe, ico = sys.argv[1], sys.argv[2]
    problems = []
    listing = wrestool("-l", exe).decode()
    languages = {line.split("--language=")[1].split()[0] for line in listing.splitlines()
                 if "--language=" in line}
    if languages != {str(JAPANESE)}:
        problems.append(f"resource languages {sorted(languages)}, not only {JAPANESE} (Japanese)")

    if "--type=16" not in listing or "--type=14" not in listing:
        print(f"{exe}: no version record or no icon group among its resources")
        return 1
    version = version_record(exe)
    expected_strings = {
        "FileVersion": "1.00",
        "ProductVersion": "1.00",
        "ProductName": "rupina",
        "InternalName": "rupinahp",
        "OriginalFilename": "rupinahp.exe",
        "CompanyName": PUBLISHER,
        "LegalCopyright": COPYRIGHT,
    }
    if version["key"] != "VS_VERSION_INFO" or version["signature"] != 0xFEEF04BD:
        problems.append("no VS_VERSION_INFO with a fixed file info")
    for field in ("file_version", "product_version"):
        if version[field] != (1, 0, 0, 0):
            problems.append(f"{field} is {version[field]}, not 1.0.0.0")
    for key, value in expected_strings.items():
        if version["strings"].get(key) != value:
            problems.append(f'{key} is {version["strings"].get(key)!r}, not {value!r}')
    if not version.get("string_table", "").lower().startswith("0411"):
        problems.append(f'string table {version.get("string_table")!r} is not Japanese (0411)')
    if not version["translations"] or version["translations"][0][0] != JAPANESE:
        problems.append(f'translation {version["translations"]} is not Japanese (0x0411)')

    kind, built = icon_images(wrestool("-x", "--type=14", exe))
    _, designed = icon_images(open(ico, "rb").read())
    if kind != 1:
        problems.append("the icon group is not an icon")
    if [image[:3] for image in built] != [image[:3] for image in designed]:
        problems.append(f"icon images {[i[:3] for i in built]} are not the window icon's "
                        f"{[i[:3] for i in designed]}")
    elif any(a[3] != b[3] for a, b in zip(built, designed)):
        problems.append("the icon's pixels differ from the window icon's")

    problems += manifest_problems(exe, listing)

    for problem in problems:
        print(f"{exe}: {problem}")
    if problems:
        return 1
    sizes = ", ".join(f"{w}x{h}/{b}" for w, h, b, _ in built)
    print(f"version {'.'.join(map(str, version['file_version']))} "
          f"({version['strings']['FileVersion']}), {version['strings']['ProductName']}, "
          f"{version['strings']['InternalName']}, {version['strings']['OriginalFilename']}, "
          f"{PUBLISHER}, Japanese; icon of {len(built)} images: {sizes}; manifest: Windows 10/11, "
          f"PerMonitorV2, asInvoker")
    return 0


if __name__ == "__main__":
    sys.exit(main())
