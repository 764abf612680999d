#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks what a Windows player downloads: the zip, and the installer under Wine.

    check_download.py zip ZIP PROGRAM SOUNDS
        The zip holds one folder rupina/ with exactly the program (the same
        bytes as PROGRAM), the two tunes (the same bytes as SOUNDS/*.mp3),
        the licences and a README.txt in Japanese, then English.

    check_download.py install SETUP PROGRAM STATE
        Installs silently into the Wine prefix of $WINEPREFIX, checks the
        files, the Start-menu shortcut (its target and working folder, read
        back from the .lnk) and the uninstall key with its values. Writes what
        the uninstall step needs to STATE and prints the shortcut's working
        folder and target as this machine's paths, tab-separated.

    check_download.py uninstall STATE
        Runs the uninstaller the key names, silently, and checks that the
        files, the shortcut and the key are gone, listing whatever is left.

    check_download.py blocked SETUP STATE
        While the installed game runs (it holds its running mark): the
        installer run silently ends with 2 and changes nothing, the
        uninstaller run silently removes nothing, and run in place (_?=, the
        way its exit code can be read) ends with 2.

    check_download.py wizard SETUP STATE CLOSE...
        The same through the wizards, on the X display of $DISPLAY, while
        the installed game runs: the installer's question to close the game
        answered Cancel (exit 2, nothing changed); the uninstaller's the same
        (nothing changed); the installer's again, the game closed with the
        command CLOSE... (which returns once the game has ended), then Retry:
        the wizard goes on, installs (the files written again), and its
        finish page starts the game, which is left running.

    check_download.py roundtrip SETUP PROGRAM
        In a fresh Wine prefix of its own, removed after: the installer on
        Windows 7 stops with 2 and writes nothing; install; blocked while
        PROGRAM (a stand-in that holds the game's running mark when given
        "hold") runs from its own folder, and again while the installed
        copy runs; the stand-in closed, the install again replaces the
        files; uninstall.

Exits 1 with one line per fault found.
"""
import hashlib
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_exe_resources  # noqa: E402  (beside this file)

GAME_NAME = "ルピナ"
FILES = ["rupinahp.exe", "game.mp3", "seikou.mp3", "LICENSE.txt",
         "rupina-gothic-LICENSE.txt", "rupina-pop-LICENSE.txt", "README.txt"]
ICON = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "pictures",
                    "rupina.ico")
UNINSTALL_KEY = r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\rupina"


class Faults:
    def __init__(self):
        self.lines = []

    def check(self, ok, line):
        if not ok:
            self.lines.append(line)
        return ok

    def finish(self, what):
        for line in self.lines:
            print("check_download: %s: %s" % (what, line), file=sys.stderr)
        return 1 if self.lines else 0


def read(path):
    with open(path, "rb") as f:
        return f.read()


# ---- the zip ---------------------------------------------------------------

def check_readme(data, faults):
    faults.check(data.startswith(b"\xef\xbb\xbf"), "README.txt has no UTF-8 mark for Notepad")
    faults.check(b"\n" not in data.replace(b"\r\n", b""), "README.txt has lines not ended by CRLF")
    text = data.decode("utf-8-sig", errors="replace")
    japanese, english = text.find("遊び方"), text.find("How to play")
    faults.check(0 <= japanese < english, "README.txt is not Japanese first, then English")
    for name in ("game.mp3", "seikou.mp3", "rupinahp.exe"):
        faults.check(text.count(name) >= 2, "README.txt does not name %s in both languages" % name)


def check_zip(zip_path, program, sounds):
    faults = Faults()
    with zipfile.ZipFile(zip_path) as z:
        names = [n for n in z.namelist() if not n.endswith("/")]
        faults.check(all(n.startswith("rupina/") for n in z.namelist()),
                     "not everything is in one folder rupina/: %s" % z.namelist())
        inside = sorted(n[len("rupina/"):] for n in names)
        faults.check(inside == sorted(FILES), "holds %s, not %s" % (inside, sorted(FILES)))
        contents = {n[len("rupina/"):]: z.read(n) for n in names}
    if "rupinahp.exe" in contents:
        faults.check(contents["rupinahp.exe"] == read(program), "rupinahp.exe is not the program built")
    for tune in ("game.mp3", "seikou.mp3"):
        if tune in contents:
            faults.check(contents[tune] == read(os.path.join(sounds, tune)), "%s is not the game's tune" % tune)
    if "README.txt" in contents:
        check_readme(contents["README.txt"], faults)
    for licence in ("LICENSE.txt", "rupina-gothic-LICENSE.txt", "rupina-pop-LICENSE.txt"):
        if licence in contents:
            faults.check(len(contents[licence]) > 500, "%s is (nearly) empty" % licence)
    return faults.finish("zip")


# ---- Wine ------------------------------------------------------------------

def wine(*args, **kwargs):
    return subprocess.run(["wine", *args], capture_output=True, timeout=120, **kwargs)


def unix_path(windows_path):
    out = subprocess.run(["winepath", "-u", windows_path], capture_output=True, text=True, timeout=60)
    return out.stdout.strip()


def windows_variable(name):
    out = wine("cmd", "/c", "echo %" + name + "%")
    return out.stdout.decode("ascii", errors="replace").strip()


def wait_for_wine():
    """Until every program of the prefix has ended (an uninstaller goes on in a copy of itself)."""
    subprocess.run(["wineserver", "-w"], timeout=120)


def export_key(key, tries=3):
    """The values of one registry key, as reg.exe exports them, or None when there is no such key.

    On a loaded machine Wine now and then fails one of the two programs this
    takes (winepath, reg) and writes nothing; an export that wrote nothing is
    tried again before the key is taken to be missing."""
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "key.reg")
        for attempt in range(tries):
            if attempt:
                time.sleep(0.5)
            wine("reg", "export", key, subprocess.run(["winepath", "-w", out], capture_output=True,
                                                      text=True).stdout.strip(), "/y")
            if os.path.exists(out):
                break
        else:
            return None
        text = read(out).decode("utf-16")
    values = {}
    for line in text.splitlines():
        if not line.startswith('"'):
            continue
        name, _, value = line.partition("=")
        name = name.strip('"')
        if value.startswith("dword:"):
            values[name] = int(value[len("dword:"):], 16)
        else:
            values[name] = re.sub(r'\\(.)', r'\1', value[1:-1])
    return values


def parse_lnk(data):
    """The target, working folder and icon of a shell link (.lnk) file.

    The target is read from the Unicode names the link carries: its link
    info's Unicode path where it has one, else the long names of its item
    list. The link info's other path is in the code page of the system that
    wrote it, which a folder in Japanese does not survive (Wine writes "???"
    for what it cannot hold); it is read only when nothing else names the
    target."""
    if len(data) < 76 or struct.unpack_from("<I", data, 0)[0] != 0x4C:
        raise ValueError("not a shell link")
    flags = struct.unpack_from("<I", data, 20)[0]
    at = 76
    from_items = None
    if flags & 0x1:  # an item ID list
        size = struct.unpack_from("<H", data, at)[0]
        from_items = item_list_path(data[at + 2:at + 2 + size])
        at += 2 + size
    target = None
    if flags & 0x2:
        size, header, info_flags, _, base_at, _, suffix_at = struct.unpack_from("<7I", data, at)
        info = data[at:at + size]
        if info_flags & 0x1:
            if header >= 0x24:
                base_u, suffix_u = struct.unpack_from("<2I", info, 28)
                target = c_wstring(info, base_u) + c_wstring(info, suffix_u)
            elif from_items:
                target = from_items
            else:
                target = c_string(info, base_at) + c_string(info, suffix_at)
        at += size
    elif from_items:
        target = from_items
    strings = {}
    unicode = bool(flags & 0x80)
    for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "workdir"), (0x20, "arguments"),
                      (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            at += 2
            width = 2 if unicode else 1
            raw = data[at:at + count * width]
            strings[name] = raw.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")
            at += count * width
    return {"target": target, **strings}


def item_list_path(items):
    """The path an item ID list leads to, from its drive item and the long
    (Unicode) names of its file and folder items, or None."""
    drive, names, at = None, [], 0
    while at + 2 <= len(items):
        size = struct.unpack_from("<H", items, at)[0]
        if size < 3:
            break
        item = items[at:at + size]
        kind = item[2]
        if kind & 0x70 == 0x20:  # a drive: its letter and colon, in ASCII
            drive = item[3:item.index(b"\0", 3)].decode("ascii").rstrip("\\")
        elif kind & 0x70 == 0x30:  # a file or a folder
            name = long_name(item)
            if name is None:
                return None
            names.append(name)
        at += size
    if drive is None or not names:
        return None
    return "\\".join([drive] + names)


def long_name(item):
    """A file or folder item's long name, from its extension block: the
    block's last two bytes give where it starts in the item, and the name is
    the UTF-16 string that ends the block (file names hold no control
    characters, which the block's header before the name begins with)."""
    if len(item) < 4:
        return None
    block_at = struct.unpack_from("<H", item, len(item) - 2)[0]
    if not 4 <= block_at < len(item) - 4:
        return None
    end = len(item) - 4  # the name's terminating zero unit
    if item[end:end + 2] != b"\0\0":
        return None
    start = end
    while start - 2 >= block_at + 8 and struct.unpack_from("<H", item, start - 2)[0] >= 0x20:
        start -= 2
    return item[start:end].decode("utf-16-le") if start < end else None


def c_string(data, at):
    return data[at:data.index(b"\0", at)].decode("latin-1")


def c_wstring(data, at):
    end = at
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[at:end].decode("utf-16-le")


def same_windows_path(a, b):
    return a is not None and b is not None and a.rstrip("\\").lower() == b.rstrip("\\").lower()


def is_temp(rel):
    parts = rel.split(os.sep)
    return parts[0] == "Temp" or parts[:3] == ["AppData", "Local", "Temp"]


def snapshot(root):
    """Every file and folder below root (the user's folders), as relative paths."""
    found = set()
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            found.add(os.path.normpath(os.path.join(os.path.relpath(folder, root), name)))
    return found


def check_setup_resources(setup, faults):
    """The installer's own version record, and the game's icon as its icon."""
    version = check_exe_resources.version_record(setup)
    faults.check(version["file_version"] == (1, 0, 0, 0) and version["product_version"] == (1, 0, 0, 0),
                 "the installer's version is %s, not 1.0.0.0" % (version["file_version"],))
    expected = {"ProductName": "rupina", "FileVersion": "1.00", "ProductVersion": "1.00",
                "OriginalFilename": os.path.basename(setup),
                # The same maker as the game's own record names.
                "CompanyName": check_exe_resources.PUBLISHER,
                "LegalCopyright": check_exe_resources.COPYRIGHT}
    for key, value in expected.items():
        got = version["strings"].get(key)
        faults.check(got == value, "the installer's %s is %r, not %r" % (key, got, value))
    _, built = check_exe_resources.icon_images(check_exe_resources.wrestool("-x", "--type=14", setup))
    _, designed = check_exe_resources.icon_images(read(ICON))
    faults.check(built == designed, "the installer's icon is not the game's")


def install_state(folder):
    """The install folder's files with their contents' digests, the
    Start-menu shortcut's and the uninstall key's, for a before and after."""
    unix_folder = unix_path(folder)
    files = {}
    if os.path.isdir(unix_folder):
        for name in sorted(os.listdir(unix_folder)):
            with open(os.path.join(unix_folder, name), "rb") as f:
                files[name] = hashlib.sha256(f.read()).hexdigest()
    return files


def set_windows_version(version):
    """Which Windows the prefix says it is; everything Wine started for the
    change has ended when it returns (this is never called while a game
    runs)."""
    wine("winecfg", "/v", version)
    wait_for_wine()


def old_windows(setup, faults):
    """On Windows 7 (what Wine's own prefixes say they are) the installer
    stops at once: exit 2, nothing in the user's programs, no key."""
    set_windows_version("win7")
    try:
        local = windows_variable("LOCALAPPDATA")
        started = wine(setup, "/S")
        wait_for_wine()
        faults.check(started.returncode == 2,
                     "on Windows 7 the installer ended with %d, not 2 (%s)"
                     % (started.returncode, started.stderr.decode(errors="replace").strip()[-200:]))
        faults.check(not os.path.exists(unix_path(local + r"\Programs\rupina")),
                     "on Windows 7 the installer wrote the install folder")
        faults.check(export_key(UNINSTALL_KEY) is None, "on Windows 7 the installer wrote its key")
    finally:
        set_windows_version("win10")


class Untouched:
    """What an installer or uninstaller that the running game stops must
    leave as it found: the install folder's files (a mark is put on a tune,
    so that one written again shows) and the uninstall key."""

    def __init__(self, faults, folder):
        self.faults = faults
        self.folder = folder
        with open(os.path.join(unix_path(folder), "game.mp3"), "ab") as f:
            f.write(b"left by the test")
        self.files = install_state(folder)
        self.key = export_key(UNINSTALL_KEY)

    def check(self, step):
        self.faults.check(install_state(self.folder) == self.files,
                          "%s changed the install folder" % step)
        key = export_key(UNINSTALL_KEY)
        self.faults.check(key == self.key,
                          "%s changed the uninstall key: %r, before %r" % (step, key, self.key))


def blocked(setup, state_path):
    """What the installer and the uninstaller do while the game runs."""
    faults = Faults()
    with open(state_path, encoding="utf-8") as f:
        state = json.load(f)
    folder = state["folder"]
    untouched = Untouched(faults, folder)
    shortcut = unix_path(state["shortcut"])

    def unchanged(step):
        untouched.check(step)
        faults.check(os.path.exists(shortcut), "%s removed the shortcut" % step)

    # wine returns when the installer has ended (waiting for the whole of
    # Wine would wait for the game).
    started = wine(setup, "/S")
    faults.check(started.returncode == 2,
                 "the installer ended with %d over the running game, not 2" % started.returncode)
    unchanged("the installer")
    program, _, arguments = state["uninstall"].partition('" ')
    program = program.strip('"')
    ended = wine(program, *arguments.split())
    # NSIS's uninstaller hands over to a copy of itself and ends with 0
    # before the copy has looked at anything.
    faults.check(ended.returncode == 0, "the uninstaller ended with %d" % ended.returncode)
    # The uninstaller goes on in a copy of itself; its end is waited for
    # (wineserver -w would wait for the game too).
    faults.check(wait_for_uninstaller_copy(), "the uninstaller's copy did not end within 60 s")
    unchanged("the uninstaller")
    in_place = wine(program, *arguments.split(), "_?=" + folder)
    faults.check(in_place.returncode == 2,
                 "the uninstaller run in place ended with %d, not 2" % in_place.returncode)
    unchanged("the uninstaller run in place")
    if not faults.lines:
        print("while the game runs: installer 2, uninstaller 0 (its copy 2 in place), nothing changed")
    return faults.finish("blocked")


def uninstaller_copies():
    """The processes of this Wine prefix that run NSIS's uninstaller copy
    (in Temp\\~nsuN.tmp), read from /proc: Wine's tasklist lists nothing."""
    prefix = ("WINEPREFIX=" + os.environ.get("WINEPREFIX", "")).encode()
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            command = read("/proc/%s/cmdline" % pid)
            environment = read("/proc/%s/environ" % pid).split(b"\0")
        except OSError:
            continue
        if b"\\~nsu" in command and prefix in environment:
            found.append(pid)
    return found


def wait_for_uninstaller_copy():
    """Until the uninstaller's copy of itself has ended. The uninstaller
    has started it before it ends itself."""
    deadline = time.monotonic() + 60
    while uninstaller_copies():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)
    return True


def window_titled(pattern, wider_than=0, timeout=60):
    """A visible window whose title matches pattern (a regular expression)
    and that is wider than wider_than pixels, as xdotool finds it; None when
    none shows within timeout seconds. (Wine gives the wizard the X window
    its message box had: the width tells them apart.)"""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern],
                               capture_output=True, text=True, timeout=30).stdout.split()
        for window in found:
            shape = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                   capture_output=True, text=True, timeout=30).stdout
            width = re.search(r"^WIDTH=(\d+)", shape, re.M)
            if width and int(width.group(1)) > wider_than:
                return window
        time.sleep(0.2)
    return None


def press(window, key):
    """A key pressed as a player presses it, in window (given the focus)."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True, timeout=30)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", key], capture_output=True, timeout=30)


# The question's message box is narrower; the wizard is about 580 pixels wide.
WIDEST_MESSAGE_BOX = 450


def wizard(setup, state_path, close_game):
    faults = Faults()
    with open(state_path, encoding="utf-8") as f:
        state = json.load(f)
    folder = state["folder"]
    untouched = Untouched(faults, folder)
    unchanged = untouched.check
    tune = os.path.join(unix_path(folder), "game.mp3")

    # The installer asks before its wizard shows (the message box has the
    # installer's title); Cancel ends it.
    installer = subprocess.Popen(["wine", setup], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    box = window_titled(" Setup *$")
    if faults.check(box, "the installer asked nothing while the game ran"):
        press(box, "Escape")
    code = installer.wait(timeout=60)
    faults.check(code == 2, "the installer's wizard ended with %d on Cancel, not 2" % code)
    unchanged("the installer's wizard, cancelled,")

    # The uninstaller (its copy in Temp) asks the same.
    program = state["uninstall"].partition('" ')[0].strip('"')
    uninstaller = subprocess.Popen(["wine", program], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
    box = window_titled(" Uninstall *$")
    if faults.check(box, "the uninstaller asked nothing while the game ran"):
        press(box, "Escape")
    uninstaller.wait(timeout=60)
    faults.check(wait_for_uninstaller_copy(), "the uninstaller's copy did not end within 60 s")
    unchanged("the uninstaller's wizard, cancelled,")

    # Asked again, the player closes the game and chooses Retry: the wizard
    # goes on to its folder page (Install), installs and finishes, starting
    # the game from its last page.
    installer = subprocess.Popen(["wine", setup], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    box = window_titled(" Setup *$")
    if faults.check(box, "the installer asked nothing while the game ran"):
        subprocess.run(close_game, timeout=120)
        press(box, "Return")  # Retry, the first button
        page = window_titled(" Setup *$", wider_than=WIDEST_MESSAGE_BOX)
        if faults.check(page, "no wizard after Retry"):
            press(page, "Return")  # Install
            deadline = time.monotonic() + 120
            while b"left by the test" in read(tune) and time.monotonic() < deadline:
                time.sleep(0.5)
            faults.check(b"left by the test" not in read(tune),
                         "the wizard did not write game.mp3 again after Retry")
            time.sleep(2)  # the progress page goes on to the finish page
            press(page, "Return")  # Finish, with "Run ルピナ" ticked
    try:
        code = installer.wait(timeout=60)
    except subprocess.TimeoutExpired:
        installer.kill()
        code = None
    faults.check(code == 0, "the installer's wizard ended with %s after Retry, not 0" % code)
    if not faults.lines:
        print("wizards while the game runs: Cancel leaves everything (installer 2); "
              "Retry once it is closed installs (0)")
    return faults.finish("wizard")


def install(setup, program, state_path):
    faults = Faults()
    check_setup_resources(setup, faults)
    # Wine's prefixes say Windows 7, where the installer stops.
    set_windows_version("win10")
    local = windows_variable("LOCALAPPDATA")
    roaming = windows_variable("APPDATA")
    profile = windows_variable("USERPROFILE")
    before = snapshot(unix_path(profile))
    started = wine(setup, "/S")
    wait_for_wine()
    faults.check(started.returncode == 0, "the installer ended with %d" % started.returncode)

    folder = local + r"\Programs\rupina"
    unix_folder = unix_path(folder)
    present = sorted(os.listdir(unix_folder)) if os.path.isdir(unix_folder) else []
    faults.check(present == sorted(FILES + ["uninstall.exe"]),
                 "%s holds %s" % (folder, present))
    exe = os.path.join(unix_folder, "rupinahp.exe")
    if os.path.exists(exe):
        faults.check(read(exe) == read(program), "the installed rupinahp.exe is not the program built")

    shortcut = roaming + "\\Microsoft\\Windows\\Start Menu\\Programs\\" + GAME_NAME + ".lnk"
    unix_shortcut = unix_path(shortcut)
    link = {}
    if faults.check(os.path.exists(unix_shortcut), "no Start-menu shortcut %s" % shortcut):
        link = parse_lnk(read(unix_shortcut))
        faults.check(same_windows_path(link.get("target"), folder + r"\rupinahp.exe"),
                     "the shortcut starts %r" % link.get("target"))
        faults.check(same_windows_path(link.get("workdir"), folder),
                     "the shortcut's working folder is %r, not the install folder" % link.get("workdir"))

    key = export_key(UNINSTALL_KEY) or {}
    expected = {
        "DisplayName": GAME_NAME,
        "DisplayVersion": "1.00",
        "Publisher": "The rupina developers",
        "DisplayIcon": folder + r"\rupinahp.exe,0",
        "InstallLocation": folder,
        "UninstallString": '"%s\\uninstall.exe"' % folder,
        "QuietUninstallString": '"%s\\uninstall.exe" /S' % folder,
        "NoModify": 1,
        "NoRepair": 1,
    }
    for name, value in expected.items():
        got = key.get(name)
        if isinstance(value, str) and isinstance(got, str):
            ok = got.lower() == value.lower()
        else:
            ok = got == value
        faults.check(ok, "uninstall key: %s is %r, not %r" % (name, got, value))
    size = key.get("EstimatedSize")
    program_kib = os.path.getsize(program) // 1024
    faults.check(isinstance(size, int) and program_kib <= size <= program_kib + 16 * 1024,
                 "uninstall key: EstimatedSize is %r KiB for a %d KiB program" % (size, program_kib))

    with open(state_path, "w", encoding="utf-8") as f:
        json.dump({"profile": profile, "before": sorted(before), "folder": folder,
                   "shortcut": shortcut, "uninstall": key.get("QuietUninstallString")}, f)
    if link.get("target") and link.get("workdir"):
        print("%s\t%s" % (unix_path(link["workdir"]), unix_path(link["target"])))
    return faults.finish("install")


def uninstall(state_path):
    faults = Faults()
    with open(state_path, encoding="utf-8") as f:
        state = json.load(f)
    command = state.get("uninstall")
    if not faults.check(command, "the uninstall key named no uninstaller"):
        return faults.finish("uninstall")
    program, _, arguments = command.partition('" ')
    ended = wine(program.strip('"'), *arguments.split())
    wait_for_wine()
    faults.check(ended.returncode == 0, "the uninstaller ended with %d" % ended.returncode)
    faults.check(not os.path.exists(unix_path(state["folder"])), "%s is still there" % state["folder"])
    faults.check(not os.path.exists(unix_path(state["shortcut"])), "the shortcut is still there")
    faults.check(export_key(UNINSTALL_KEY) is None, "the uninstall key is still there")
    new = sorted(snapshot(unix_path(state["profile"])) - set(state["before"]))
    left = [rel for rel in new if not is_temp(rel)]
    faults.check(not left, "left in the user's folders: %s" % ", ".join(left))
    # The uninstaller runs from a copy of itself in Temp, which it cannot
    # remove while it runs: Windows' own clean-up of Temp takes what is left.
    in_temp = [rel for rel in new if is_temp(rel)]
    if not faults.lines:
        print("uninstalled: nothing left%s" % (
            " (in Temp: %s)" % ", ".join(in_temp) if in_temp else ""))
    return faults.finish("uninstall")


def roundtrip(setup, program):
    """install and uninstall in a prefix of their own: the wait for the
    uninstaller's copy of itself then waits for no other program, and ends
    although the suite keeps its own prefix's server up throughout."""
    with tempfile.TemporaryDirectory() as scratch:
        state = os.path.join(scratch, "state.json")
        os.environ["WINEPREFIX"] = os.path.join(scratch, "wine")
        os.makedirs(os.environ["WINEPREFIX"])
        try:
            wine("wineboot", "-i")
            wait_for_wine()
            faults = Faults()
            old_windows(setup, faults)
            status = faults.finish("old windows")
            status = install(setup, program, state) or status
            status = running_roundtrip(setup, program, state) or status
            return uninstall(state) or status
        finally:
            subprocess.run(["wineserver", "-k"], capture_output=True, timeout=60)
            subprocess.run(["wineserver", "-w"], capture_output=True, timeout=60)


def running_roundtrip(setup, program, state_path):
    """With the stand-in holding the running mark: blocked, once run from
    its own folder (the mark alone must stop both, as for a copy of the game
    unpacked from the zip) and once installed (the mark, and the program's
    file that Windows keeps); then, once it has closed, the installer
    replaces the files again."""
    faults = Faults()
    with open(state_path, encoding="utf-8") as f:
        state = json.load(f)
    folder = state["folder"]
    status = 0
    for copy in (program, os.path.join(unix_path(folder), "rupinahp.exe")):
        game = subprocess.Popen(["wine", copy, "hold"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            held = game.stdout.readline()
            if faults.check(held.strip() == b"held", "%s did not hold the mark: %r" % (copy, held)):
                status = blocked(setup, state_path) or status
        finally:
            game.stdin.close()
            game.wait(timeout=60)
    started = wine(setup, "/S")
    wait_for_wine()
    faults.check(started.returncode == 0,
                 "the installer ended with %d once the game had closed" % started.returncode)
    tune = os.path.join(unix_path(folder), "game.mp3")
    faults.check(b"left by the test" not in read(tune),
                 "the installer did not write game.mp3 again once the game had closed")
    faults.check(read(os.path.join(unix_path(folder), "rupinahp.exe")) == read(program),
                 "the installed program is not the one built")
    return faults.finish("running") or status


def main(argv):
    if len(argv) == 5 and argv[1] == "zip":
        return check_zip(*argv[2:])
    if len(argv) == 5 and argv[1] == "install":
        return install(*argv[2:])
    if len(argv) == 3 and argv[1] == "uninstall":
        return uninstall(argv[2])
    if len(argv) >= 5 and argv[1] == "wizard":
        return wizard(argv[2], argv[3], argv[4:])
    if len(argv) == 4 and argv[1] == "blocked":
        return blocked(argv[2], argv[3])
    if len(argv) == 4 and argv[1] == "roundtrip":
        return roundtrip(argv[2], argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
