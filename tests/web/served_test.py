#!/usr/bin/env python3
"""The page as scripts/web.sh serves it (scripts/serve_site.py): every file with its type and
the headers only a server can send (frame-ancestors 'none', Cross-Origin-Opener-Policy,
nosniff), and under them the page plays, keeps its offline set and is installable, with nothing
in its console; a page of another origin that frames it gets nothing."""

import os
import re
import sys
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


def check_files(page, url):
    for name in sorted(os.listdir(page.site)):
        with urllib.request.urlopen(url + name, timeout=5) as response:
            headers = response.headers
        for header, value in HEADERS.items():
            page.check(headers.get(header) == value, f"{name}: {header} is {headers.get(header)!r}, not {value!r}")
        wanted = TYPES[os.path.splitext(name)[1]]
        page.check(headers.get_content_type() == wanted, f"{name}: served as {headers.get_content_type()}, not {wanted}")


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
    check_refused_in_frame(page, url, "from the server")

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
    faults = watch.faults()
    page.check(not faults, "the page went wrong:\n  " + "\n  ".join(faults[:10]))

    check_refused_in_frame(page, url, "from its offline set")


if __name__ == "__main__":
    run(test, "web_served")
