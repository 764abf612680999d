#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""scripts/web-serve on a small site of its own: types, the precompressed
copies by Accept-Encoding, byte ranges good and bad, and nothing served from
outside the folder."""
import gzip
import http.client
import os
import subprocess
import sys
import tempfile
import threading
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "..", "scripts", "web-serve")
# The script has no .py name to import it by: its code is run into a module.
web_serve = types.ModuleType("web_serve")
web_serve.__file__ = SCRIPT
with open(SCRIPT, encoding="utf-8") as f:
    exec(compile(f.read(), SCRIPT, "exec"), web_serve.__dict__)  # noqa: S102

# Every file its own bytes, so that a body shows which file was sent.
PROGRAM = bytes(range(256)) * 40
PROGRAM_BR = b"brotli stand-in of the program"
PROGRAM_GZ = gzip.compress(PROGRAM)
LOADER_JS = b"function load() { return 'the loader'; }\n" * 20
LOADER_JS_GZ = gzip.compress(LOADER_JS)
TUNE = bytes((i * 7) % 251 for i in range(5000))
SECRET = b"outside the site"


class SiteFixture:
    """A site folder with a file outside it, and a server on a free port."""

    def __init__(self):
        self.tmp = tempfile.TemporaryDirectory()
        top = self.tmp.name
        self.root = os.path.join(top, "site")
        os.makedirs(os.path.join(self.root, "sub"))
        files = {
            "index.html": b"<!doctype html><title>page</title>",
            "game.wasm": PROGRAM,
            "game.wasm.br": PROGRAM_BR,
            "game.wasm.gz": PROGRAM_GZ,
            "qtloader.js": LOADER_JS,
            "qtloader.js.gz": LOADER_JS_GZ,
            "game.mp3": TUNE,
            "poster.png": b"\x89PNG\r\n\x1a\n....",
            "icon.ico": b"\x00\x00\x01\x00",
            "style.css": b"body{}",
            "notes.unknownkind": b"?",
            "sub/inner.js": b"inner",
            ".stamp": b"built from something",
            "empty.txt": b"",
        }
        for name, data in files.items():
            with open(os.path.join(self.root, name), "wb") as f:
                f.write(data)
        with open(os.path.join(top, "outside.txt"), "wb") as f:
            f.write(SECRET)
        os.symlink(os.path.join(top, "outside.txt"), os.path.join(self.root, "link-out.txt"))
        os.symlink(os.path.join(top), os.path.join(self.root, "dir-out"))
        os.symlink("game.mp3", os.path.join(self.root, "link-in.mp3"))
        # A file whose brotli copy is a link out of the folder: the copy is
        # never sent, the file itself is.
        with open(os.path.join(self.root, "sneaky.js"), "wb") as f:
            f.write(b"sneaky")
        os.symlink(os.path.join(top, "outside.txt"), os.path.join(self.root, "sneaky.js.br"))

        self.server = web_serve.make_server(self.root)
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def request(self, path, headers=None, method="GET"):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            # The path goes out as written: http.client does not tidy it.
            connection.request(method, path, headers=headers or {})
            response = connection.getresponse()
            return response.status, {k.lower(): v for k, v in response.getheaders()}, response.read()
        finally:
            connection.close()

    def close(self):
        self.server.shutdown()
        self.server.server_close()
        self.tmp.cleanup()


class ServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = SiteFixture()

    @classmethod
    def tearDownClass(cls):
        cls.site.close()

    def test_types(self):
        cases = [
            ("/", "text/html; charset=utf-8"),
            ("/index.html", "text/html; charset=utf-8"),
            ("/game.wasm", "application/wasm"),
            ("/qtloader.js", "text/javascript; charset=utf-8"),
            ("/game.mp3", "audio/mpeg"),
            ("/poster.png", "image/png"),
            ("/icon.ico", "image/vnd.microsoft.icon"),
            ("/style.css", "text/css; charset=utf-8"),
            ("/notes.unknownkind", "application/octet-stream"),
            ("/sub/inner.js", "text/javascript; charset=utf-8"),
        ]
        for path, wanted in cases:
            with self.subTest(path=path):
                status, headers, _ = self.site.request(path)
                self.assertEqual(status, 200)
                self.assertEqual(headers["content-type"], wanted)
                self.assertEqual(headers["x-content-type-options"], "nosniff")

    def test_the_copy_the_browser_accepts_is_sent(self):
        cases = [
            # (file, Accept-Encoding, coding sent, body)
            ("/game.wasm", "gzip, deflate, br", "br", PROGRAM_BR),
            ("/game.wasm", "br", "br", PROGRAM_BR),
            ("/game.wasm", "gzip", "gzip", PROGRAM_GZ),
            ("/game.wasm", "gzip, br;q=0.5", "gzip", PROGRAM_GZ),
            ("/game.wasm", "br;q=0, gzip", "gzip", PROGRAM_GZ),
            ("/game.wasm", "BR;Q=0.9, GZIP;Q=0.9", "br", PROGRAM_BR),
            ("/game.wasm", "*", "br", PROGRAM_BR),
            ("/game.wasm", "*;q=0.5, br;q=0", "gzip", PROGRAM_GZ),
            ("/game.wasm", "identity", None, PROGRAM),
            ("/game.wasm", "deflate", None, PROGRAM),
            ("/game.wasm", "gzip;q=0, br;q=0", None, PROGRAM),
            ("/game.wasm", "br;q=nonsense", None, PROGRAM),
            ("/game.wasm", None, None, PROGRAM),
            # Only a gzip copy beside it.
            ("/qtloader.js", "gzip, deflate, br", "gzip", LOADER_JS_GZ),
            ("/qtloader.js", "br", None, LOADER_JS),
            # No copy at all: the tune is sent as it is, whatever is accepted.
            ("/game.mp3", "gzip, deflate, br", None, TUNE),
            # A copy that leads out of the folder is not the site's.
            ("/sneaky.js", "br", None, b"sneaky"),
        ]
        for path, accept, coding, body in cases:
            with self.subTest(path=path, accept=accept):
                headers = {"Accept-Encoding": accept} if accept is not None else {}
                status, got, data = self.site.request(path, headers)
                self.assertEqual(status, 200)
                self.assertEqual(got.get("content-encoding"), coding)
                self.assertEqual(data, body)
                self.assertEqual(int(got["content-length"]), len(body))
                # The type is the file's, not the copy's.
                self.assertEqual(got["content-type"], web_serve.content_type(path))
                # Whatever was sent, a cache between must keep the copies apart.
                if path in ("/game.wasm", "/qtloader.js"):
                    self.assertEqual(got.get("vary"), "Accept-Encoding")
        # Each copy has a tag of its own, and a browser that holds one gets 304.
        _, br, _ = self.site.request("/game.wasm", {"Accept-Encoding": "br"})
        _, plain, _ = self.site.request("/game.wasm")
        self.assertNotEqual(br["etag"], plain["etag"])
        status, _, data = self.site.request("/game.wasm", {"Accept-Encoding": "br",
                                                           "If-None-Match": br["etag"]})
        self.assertEqual((status, data), (304, b""))
        status, _, data = self.site.request("/game.wasm", {"If-None-Match": br["etag"]})
        self.assertEqual((status, data), (200, PROGRAM))

    def test_ranges(self):
        size = len(TUNE)
        cases = [
            # (Range, status, Content-Range, body)
            ("bytes=0-9", 206, "bytes 0-9/%d" % size, TUNE[0:10]),
            ("bytes=100-", 206, "bytes 100-%d/%d" % (size - 1, size), TUNE[100:]),
            ("bytes=0-", 206, "bytes 0-%d/%d" % (size - 1, size), TUNE),
            ("bytes=-16", 206, "bytes %d-%d/%d" % (size - 16, size - 1, size), TUNE[-16:]),
            ("bytes=-999999", 206, "bytes 0-%d/%d" % (size - 1, size), TUNE),
            ("bytes=4990-999999", 206, "bytes 4990-%d/%d" % (size - 1, size), TUNE[4990:]),
            ("bytes=%d-%d" % (size - 1, size - 1), 206, "bytes %d-%d/%d" % (size - 1, size - 1, size),
             TUNE[-1:]),
            # Past the end, or nothing at all: cannot be satisfied.
            ("bytes=%d-" % size, 416, "bytes */%d" % size, b""),
            ("bytes=999999-1000000", 416, "bytes */%d" % size, b""),
            ("bytes=-0", 416, "bytes */%d" % size, b""),
            # Not a range the server takes: the whole file, as HTTP allows.
            ("bytes=9-3", 200, None, TUNE),
            ("bytes=-", 200, None, TUNE),
            ("bytes=a-b", 200, None, TUNE),
            ("items=0-9", 200, None, TUNE),
            ("bytes=0-1,5-6", 200, None, TUNE),
        ]
        for header, status, content_range, body in cases:
            with self.subTest(range=header):
                got_status, got, data = self.site.request("/game.mp3", {"Range": header})
                self.assertEqual(got_status, status)
                self.assertEqual(got.get("content-range"), content_range)
                self.assertEqual(data, body)
                self.assertEqual(int(got["content-length"]), len(body))
                if status != 416:
                    self.assertEqual(got["accept-ranges"], "bytes")
        # Nothing in an empty file can be asked for.
        status, got, _ = self.site.request("/empty.txt", {"Range": "bytes=0-"})
        self.assertEqual((status, got.get("content-range")), (416, "bytes */0"))

    def test_a_range_is_of_the_file_itself(self):
        status, got, data = self.site.request(
            "/game.wasm", {"Range": "bytes=256-511", "Accept-Encoding": "br, gzip"})
        self.assertEqual(status, 206)
        self.assertNotIn("content-encoding", got)
        self.assertEqual(got["content-range"], "bytes 256-511/%d" % len(PROGRAM))
        self.assertEqual(data, PROGRAM[256:512])
        # If-Range with the file's tag keeps the range; a stale one gets it all.
        _, plain, _ = self.site.request("/game.mp3")
        status, _, data = self.site.request("/game.mp3", {"Range": "bytes=0-3",
                                                          "If-Range": plain["etag"]})
        self.assertEqual((status, data), (206, TUNE[:4]))
        status, _, data = self.site.request("/game.mp3", {"Range": "bytes=0-3",
                                                          "If-Range": '"an-old-tag"'})
        self.assertEqual((status, data), (200, TUNE))

    def test_head_sends_no_body(self):
        status, got, data = self.site.request("/game.wasm", {"Accept-Encoding": "br"}, "HEAD")
        self.assertEqual((status, data), (200, b""))
        self.assertEqual(int(got["content-length"]), len(PROGRAM_BR))
        self.assertEqual(got["content-encoding"], "br")

    def test_nothing_outside_the_folder_or_hidden(self):
        refused = [
            "/../outside.txt",
            "/sub/../../outside.txt",
            "/%2e%2e/outside.txt",
            "/%2E%2E/outside.txt",
            "/%2e%2e%2foutside.txt",
            "/sub/..%2f..%2foutside.txt",
            "/sub%2f..%2f..%2foutside.txt",
            "/..%5coutside.txt",
            "/link-out.txt",
            "/dir-out/outside.txt",
            "/.stamp",
            "/%2estamp",
            "/sub/",
            "/missing.js",
            "/game.wasm/",
            "/index.html%00.js",
            "/%ff%fe",
            "//outside.txt",
            "outside.txt",
        ]
        for path in refused:
            with self.subTest(path=path):
                status, got, data = self.site.request(path)
                self.assertEqual(status, 404)
                self.assertNotIn(SECRET, data)
                self.assertEqual(int(got["content-length"]), len(data))

    def test_what_is_inside_is_served(self):
        cases = [
            ("/link-in.mp3", TUNE),  # a link that stays in the folder
            ("/sub/inner.js", b"inner"),
            ("/game.mp3?v=2", TUNE),  # a query names the same file
            ("/%67ame.mp3", TUNE),  # an encoded letter is still the letter
        ]
        for path, body in cases:
            with self.subTest(path=path):
                status, _, data = self.site.request(path)
                self.assertEqual((status, data), (200, body))
        # A folder without its slash is sent to the slash, never listed.
        status, got, _ = self.site.request("/sub")
        self.assertEqual((status, got["location"]), (301, "/sub/"))

    def test_only_reading(self):
        for method in ("POST", "PUT", "DELETE"):
            with self.subTest(method=method):
                status, got, _ = self.site.request("/index.html", method=method)
                self.assertEqual(status, 405)
                self.assertEqual(got["allow"], "GET, HEAD")


class CommandTest(unittest.TestCase):
    def test_prints_its_address_and_serves(self):
        site = tempfile.TemporaryDirectory()
        self.addCleanup(site.cleanup)
        with open(os.path.join(site.name, "index.html"), "wb") as f:
            f.write(b"the page")
        server = subprocess.Popen([sys.executable, SCRIPT, "--root", site.name],
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            address = server.stdout.readline().decode().strip()
            self.assertRegex(address, r"^http://127\.0\.0\.1:\d+/$")
            port = int(address.rsplit(":", 1)[1].rstrip("/"))
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
            connection.request("GET", "/")
            self.assertEqual(connection.getresponse().read(), b"the page")
            connection.close()
        finally:
            server.terminate()
            _, err = server.communicate(timeout=10)
        self.assertEqual(server.returncode, 0, err)

    def test_no_site_is_one_line(self):
        empty = tempfile.TemporaryDirectory()
        self.addCleanup(empty.cleanup)
        run = subprocess.run([sys.executable, SCRIPT, "--root", empty.name],
                             capture_output=True, timeout=30)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stdout, b"")
        self.assertEqual(len(run.stderr.decode().strip().splitlines()), 1)
        self.assertIn("scripts/web", run.stderr.decode())

    def test_a_port_in_use_is_one_line(self):
        site = SiteFixture()
        self.addCleanup(site.close)
        run = subprocess.run([sys.executable, SCRIPT, "--root", site.root, "--port",
                              str(site.port)], capture_output=True, timeout=30)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(len(run.stderr.decode().strip().splitlines()), 1, run.stderr)


if __name__ == "__main__":
    unittest.main()
