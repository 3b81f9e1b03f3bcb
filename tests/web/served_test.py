#!/usr/bin/env python3
"""The page as scripts/web.sh serves it (scripts/serve_site.py): every file with its type and
the headers only a server can send (frame-ancestors 'none', Cross-Origin-Opener-Policy,
nosniff), and under them the page plays, keeps its offline set and is installable, with nothing
in its console; a page of another origin that frames it gets nothing. The server sends a file's
precompressed sibling only to a client that accepts its encoding, says that answers vary by
it, keeps a connection for the next request, with TCP_NODELAY, and serves nothing outside the
site folder; a first visit fetches each file once."""

import gzip
import http.client
import http.server
import importlib.util
import os
import re
import socket
import sys
import threading
import urllib.request

import play
from browser import run
from game_design import SPAWN
from random_play import RandomPlayer

SERVE_SITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "serve_site.py")

HEADERS = {
    "Content-Security-Policy": "frame-ancestors 'none'",
    "Cross-Origin-Opener-Policy": "same-origin",
    "X-Content-Type-Options": "nosniff",
}
# What nosniff needs each kind of file to be served as.
TYPES = {".html": "text/html", ".css": "text/css", ".js": "text/javascript", ".png": "image/png",
         ".webmanifest": "application/manifest+json"}


SIBLINGS = {".gz": "gzip", ".br": "br"}


def check_files(page, url):
    for name in sorted(os.listdir(page.site)):
        if os.path.splitext(name)[1] in SIBLINGS:
            continue
        with urllib.request.urlopen(url + name, timeout=5) as response:
            headers = response.headers
        for header, value in HEADERS.items():
            page.check(headers.get(header) == value, f"{name}: {header} is {headers.get(header)!r}, not {value!r}")
        wanted = TYPES[os.path.splitext(name)[1]]
        page.check(headers.get_content_type() == wanted, f"{name}: served as {headers.get_content_type()}, not {wanted}")


def get(connection, path, accept=None):
    """One request on a kept connection: (status, headers, body as sent)."""
    connection.request("GET", path, headers={} if accept is None else {"Accept-Encoding": accept})
    response = connection.getresponse()
    return response.status, response.headers, response.read()


def check_encodings(page, url):
    """Each precompressed file as each kind of client asks for it, on one kept connection."""
    site, port = page.site, int(re.search(r":(\d+)/", url)[1])
    with open(os.path.join(site, "kelmora.js"), "rb") as file:
        script = file.read()
    page.check(os.path.isfile(os.path.join(site, "kelmora.js.gz")), "the build made no kelmora.js.gz")
    brotli = os.path.isfile(os.path.join(site, "kelmora.js.br"))
    # Accept-Encoding: the encoding the answer must have ("" for none).
    cases = [
        (None, ""),
        ("identity", ""),
        ("gzip", "gzip"),
        ("deflate, gzip;q=0.5", "gzip"),
        ("gzip;q=0", ""),
        ("GZIP", "gzip"),
        ("br", "br" if brotli else ""),
        ("gzip, deflate, br", "br" if brotli else "gzip"),
        ("br;q=0, gzip", "gzip"),
        ("br;q=0, *", "gzip"),
        ("*", "br" if brotli else "gzip"),
        ("*;q=0", ""),
        ("x-gzip-not, brx", ""),
    ]
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
    first_socket = None
    for accept, wanted in cases:
        status, headers, body = get(connection, "/kelmora.js", accept)
        what = f"kelmora.js for Accept-Encoding {accept!r}"
        page.check(status == 200, f"{what}: status {status}")
        page.check(headers.get("Content-Encoding", "") == wanted,
                   f"{what}: Content-Encoding {headers.get('Content-Encoding')!r}, not {wanted!r}")
        page.check(headers.get("Vary") == "Accept-Encoding", f"{what}: Vary is {headers.get('Vary')!r}")
        page.check(headers.get_content_type() == "text/javascript", f"{what}: served as {headers.get_content_type()}")
        page.check(int(headers.get("Content-Length", -1)) == len(body), f"{what}: Content-Length is not the body's")
        if wanted == "gzip":
            page.check(gzip.decompress(body) == script, f"{what}: the gzip body is not the file")
        elif wanted == "br":
            page.check(body == open(os.path.join(site, "kelmora.js.br"), "rb").read(), f"{what}: not the .br sibling")
        else:
            page.check(body == script, f"{what}: not the file itself")
        # HTTP/1.1 and kept: every request of the table on the one connection.
        first_socket = first_socket or connection.sock
        page.check(connection.sock is not None and connection.sock is first_socket,
                   f"{what}: the server closed the connection")
    # A file with no sibling beside it goes as it is, to any client.
    status, headers, body = get(connection, "/kelmora.png", "gzip, br")
    with open(os.path.join(site, "kelmora.png"), "rb") as file:
        page.check(status == 200 and "Content-Encoding" not in headers and body == file.read(),
                   f"kelmora.png, which has no sibling: status {status}, {headers.get('Content-Encoding')!r}")
    # The page by its folder, as a first visit asks for it.
    status, headers, body = get(connection, "/", "gzip")
    with open(os.path.join(site, "index.html"), "rb") as file:
        page.check(status == 200 and headers.get("Content-Encoding") == "gzip" and gzip.decompress(body) == file.read(),
                   f"/ for gzip: status {status}, {headers.get('Content-Encoding')!r}")
    # Nothing outside the site folder, whatever way the path climbs out: not a file beside it
    # with a sibling of its own either.
    parent = os.path.dirname(os.path.abspath(site))
    outside = os.path.join(parent, "served_test_outside.txt")
    try:
        for name, data in ((outside, b"outside\n"), (outside + ".gz", gzip.compress(b"outside\n"))):
            with open(name, "wb") as file:
                file.write(data)
        for path in ("/../served_test_outside.txt", "/%2e%2e/served_test_outside.txt",
                     "/..%2fserved_test_outside.txt", "/../" + os.path.basename(parent) + "/served_test_outside.txt",
                     "//etc/passwd", "/../../../../etc/passwd"):
            for accept in (None, "gzip, br"):
                status, headers, body = get(connection, path, accept)
                page.check(status == 404, f"{path} for {accept!r}: status {status}, outside the site folder")
    finally:
        for name in (outside, outside + ".gz"):
            if os.path.exists(name):
                os.remove(name)
    connection.close()


def check_no_delay(page):
    """Every connection the server takes has TCP_NODELAY set once it is set up."""
    found = importlib.util.spec_from_file_location("serve_site", SERVE_SITE)
    serve_site = importlib.util.module_from_spec(found)
    found.loader.exec_module(serve_site)
    seen = []

    class Watched(serve_site.Handler):
        def setup(self):
            super().setup()
            seen.append(self.connection.getsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY))

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), lambda *a: Watched(*a, directory=page.site))
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        for _ in range(2):
            connection = http.client.HTTPConnection("127.0.0.1", server.server_address[1], timeout=5)
            get(connection, "/offline.js", "gzip")
            connection.close()
    finally:
        server.shutdown()
        server.server_close()
    page.check(len(seen) == 2 and all(seen), f"TCP_NODELAY on the server's connections: {seen}")


def check_first_visit_once(page, log):
    """Each file answered once with its body on a first visit: the page and its worker's set
    (the page itself may have come before, into the refused frame)."""
    answered = [path for path, status in re.findall(r'"GET (\S+) HTTP/[\d.]+" (\d+)', log) if status == "200"]
    paths = [p.split("?")[0] for p in answered]
    names = ["index.html" if p in ("/", "/index.html") else p.lstrip("/") for p in paths]
    twice = sorted({n for n in names if names.count(n) > 1})
    page.check(not twice, f"a first visit fetched these more than once: {twice} (all: {names})")
    page.check("kelmora.js" in names and "service-worker.js" in names, f"a first visit fetched {names}")


def check_refused_in_frame(page, url, what):
    """A page of another origin (the test's own server, on another port) that frames the page
    shows the browser's error in the frame instead."""
    # An icon of its own, so that the browser asks the test's server for no favicon, whose 404
    # could come into the console after the drain below.
    page.server.replaced["frame.html"] = (f'<!DOCTYPE html><link rel="icon" href="data:,">'
                                          f'<iframe src="{url}"></iframe>').encode()
    page.driver.get(page.server.url + "frame.html")  # returns once the frame has loaded
    children = page.cdp("Page.getFrameTree")["frameTree"].get("childFrames", [])
    frame = children[0]["frame"] if children else {}
    page.check(frame.get("url", "").startswith("chrome-error:") and frame.get("unreachableUrl") == url,
               f"{what}: framed by another origin, the frame shows {frame.get('url')!r}")
    page.driver.get_log("browser")  # the framing page's console: the refusal


def test(page):
    server = page.harness.start("serve_site", [sys.executable, SERVE_SITE, page.site], os.environ)
    url = page.harness.until("serve_site.py's address", lambda: re.search(r"open (http://\S+)",
                             page.harness.log(server)), 10, server)[1]
    check_files(page, url)
    check_encodings(page, url)
    check_no_delay(page)
    check_refused_in_frame(page, url, "from the server")
    log_start = len(page.harness.log(server))

    watch = RandomPlayer(page, 0)  # only its record of errors
    watch.install()
    page.driver.get(url)
    page.harness.until("the page ready", lambda: page.state() == "ready", 10)
    clicked = page.click_start()
    shot, kind, cells = play.new_piece(page, {}, 2.0, since=clicked)
    page.press("KeyJ")
    page.wait_for("the piece a column left after J", play.piece_at({}, SPAWN[kind], -1), 1.0)
    page.harness.until("a service worker in control", lambda: page.script(
        "return navigator.serviceWorker.controller !== null"), 10)
    errors = page.cdp("Page.getInstallabilityErrors")["installabilityErrors"]
    page.check(errors == [], f"Chromium would not install the page: {errors}")
    check_first_visit_once(page, page.harness.log(server)[log_start:])
    faults = watch.faults()
    page.check(not faults, "the page went wrong:\n  " + "\n  ".join(faults[:10]))

    check_refused_in_frame(page, url, "from its offline set")


if __name__ == "__main__":
    run(test, "web_served")
