#!/usr/bin/env python3
"""The page as an installable app that plays offline. Opened from disk, where no worker can
run, it plays, with nothing in its console. Served, Chromium finds nothing in the way of
installing it; once loaded, its service worker holds every file of the site as one set named
by the build; with the server stopped the page reloads from that set and plays; a new worker
whose files are not those of its build (a server half-way through a deployment) keeps none of
them; a second build with one file changed, served on the same origin, replaces the whole set
within two reloads, and no reload shows a page of one build with a file of the other; a third
build's worker that installed on a visit that never told it to take over, and waits, is told by
the next visit, so that the third build shows within two reloads as well."""

import base64
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import urllib.parse

import play
from browser import SiteServer, run
from game_design import SPAWN
from random_play import RandomPlayer

WEB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "windows", "web")
WORKER = "service-worker.js"

# Whether a worker controls the page, and whether one is on its way.
WORKER_SCRIPT = """
const done = arguments[arguments.length - 1];
navigator.serviceWorker.getRegistration().then((registration) => done({
  controlled: navigator.serviceWorker.controller !== null,
  pending: Boolean(registration && (registration.installing || registration.waiting))}),
  (error) => done({error: String(error)}));
"""

# The state of the worker that waits for the page's word to take over, if any.
WAITING_SCRIPT = """
const done = arguments[arguments.length - 1];
navigator.serviceWorker.getRegistration().then((r) => done(r && r.waiting ? r.waiting.state : null),
                                               (error) => done(String(error)));
"""

UPDATE_SCRIPT = """
const done = arguments[arguments.length - 1];
navigator.serviceWorker.getRegistration().then((r) => r.update()).then(() => done(null), (e) => done(String(e)));
"""

# A page that never tells a worker anything, as one closed before it had loaded.
UNTOLD_SCRIPT = "ServiceWorker.prototype.postMessage = function () {};"

# The mark of a later build, on the page's root element: its game script sets it.
MARK_SCRIPT = "return getComputedStyle(document.documentElement).getPropertyValue('--build').trim()"


def build_set(folder):
    """The set a build in that folder should give: its name and the digest of each file of the
    site but the worker and the precompressed siblings (the same files, in another encoding)."""
    with open(os.path.join(folder, WORKER), encoding="utf-8") as worker:
        version = re.search(r"const VERSION = '([0-9a-f]+)';", worker.read())[1]
    files = {}
    for name in sorted(os.listdir(folder)):
        if name != WORKER and not name.endswith((".gz", ".br")):
            with open(os.path.join(folder, name), "rb") as file:
                files[name] = hashlib.sha256(file.read()).hexdigest()
    return "kelmora-" + version, files


def later_build(page, folder, mark):
    """A copy of the site with its game script marked, its worker made again by the build's own
    step."""
    shutil.copytree(page.site, folder)
    with open(os.path.join(folder, "kelmora.js"), "a", encoding="utf-8") as script:
        script.write(f"\ndocument.documentElement.style.setProperty('--build', '{mark}');\n")
    with open(os.path.join(folder, WORKER), encoding="utf-8") as worker:
        names = list(json.loads(re.search(r"const FILES = (\{.*?\});", worker.read(), re.S)[1]))
    subprocess.run([sys.executable, os.path.join(WEB, "offline_set.py"), folder,
                    os.path.join(WEB, "page", WORKER + ".in"), WORKER, *names], check=True, timeout=20)


def sets(page):
    """Every set the page's origin keeps, each file of it with the SHA-256 of its bytes (under
    "sets"), and WORKER_SCRIPT's answers. Read through the DevTools protocol's CacheStorage: the
    page's own caches.open() would make again, empty, a set that the worker deletes between
    caches.keys() and it, and keep it there. The protocol's reading of a set by its name can do
    the same (a set of the build before, empty, stayed after the take-over), so an empty set
    counts as none: the worker never leaves one, as it puts a set's files once all have come."""
    from selenium.common.exceptions import WebDriverException  # as browser.py: a missing selenium skips

    state = page.script_async(WORKER_SCRIPT)
    page.check("error" not in state, f"reading the page's worker: {state.get('error')}")
    origin = page.script("return location.origin")
    state["sets"] = {}
    for cache in page.cdp("CacheStorage.requestCacheNames", securityOrigin=origin)["caches"]:
        try:
            entries = page.cdp("CacheStorage.requestEntries", cacheId=cache["cacheId"], skipCount=0,
                               pageSize=1000)["cacheDataEntries"]
            files = {}
            for entry in entries:
                body = page.cdp("CacheStorage.requestCachedResponse", cacheId=cache["cacheId"],
                                requestURL=entry["requestURL"], requestHeaders=[])["response"]["body"]
                files[urllib.parse.urlsplit(entry["requestURL"]).path[1:]] = \
                    hashlib.sha256(base64.b64decode(body)).hexdigest()
        except WebDriverException:
            kept = page.cdp("CacheStorage.requestCacheNames", securityOrigin=origin)["caches"]
            if cache["cacheId"] in (other["cacheId"] for other in kept):
                raise
            continue  # deleted while it was read
        if files:
            state["sets"][cache["cacheName"]] = files
    return state


def wait_for_set(page, wanted, what, timeout=10):
    """Waits until the origin keeps that one set, whole, and a worker of it controls the page."""
    deadline = time.monotonic() + timeout
    while True:
        state = sets(page)
        if state["sets"] == dict([wanted]) and state["controlled"] and not state["pending"]:
            return
        if time.monotonic() > deadline:
            shown = {name: sorted(files) for name, files in state["sets"].items()}
            page.fail(f"{what}: not the one set {wanted[0]} of {len(wanted[1])} files within {timeout} s: "
                      f"sets {shown}, controlled {state['controlled']}, a worker pending {state['pending']}")
        time.sleep(0.1)


def png_size(path):
    with open(path, "rb") as file:
        head = file.read(24)
    return struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else None


def check_installable(page):
    errors = page.cdp("Page.getInstallabilityErrors")["installabilityErrors"]
    page.check(errors == [], f"Chromium would not install the page: {errors}")
    manifest = page.cdp("Page.getAppManifest")
    page.check(not manifest.get("errors"), f"the manifest has errors: {manifest.get('errors')}")
    data = json.loads(manifest["data"])
    page.check(data.get("name") == "Kelmora" and data.get("display") == "standalone" and data.get("start_url"),
               f"the manifest names {data.get('name')!r}, display {data.get('display')!r}, "
               f"start_url {data.get('start_url')!r}")
    sizes = {}
    for icon in data.get("icons", []):
        sizes[icon["sizes"]] = png_size(os.path.join(page.site, icon["src"]))
    page.check(sizes == {"192x192": (192, 192), "512x512": (512, 512)},
               f"the manifest's icons, by the size it says and the size of the PNG: {sizes}")


def plays(page, what):
    """Start begins a game and J moves its piece."""
    clicked = page.click_start()
    shot, kind, cells = play.new_piece(page, {}, 2.0, since=clicked)
    page.press("KeyJ")
    page.wait_for(f"{what}: the piece a column left after J", play.piece_at({}, SPAWN[kind], -1), 1.0)


def no_faults(page, watch, what):
    faults = watch.faults()
    page.check(not faults, f"{what}: the page went wrong:\n  " + "\n  ".join(faults[:10]))


def test(page):
    watch = RandomPlayer(page, 0)  # only its record of errors, in every document from now on
    watch.install()
    page.driver.get("file://" + os.path.join(page.site, "index.html"))
    page.harness.until("the page from disk ready", lambda: page.state() == "ready", 10)
    plays(page, "from disk")
    no_faults(page, watch, "from disk")

    page.open()
    first = build_set(page.site)
    wait_for_set(page, first, "the first visit")
    check_installable(page)

    # Offline: the server is stopped, and the origin answers nothing but from the set.
    port = page.server.httpd.server_address[1]
    page.server.close()
    page.check(page.script_async("const done = arguments[0]; fetch('not-in-the-set').then(() => done(true), "
                                 "() => done(false));") is False, "something answers with the server stopped")
    page.driver.get_log("browser")  # the console's line about that refused request
    page.open()
    plays(page, "offline")
    no_faults(page, watch, "offline")
    print("offline: the page reloaded from its set and played")

    # A second build on the same origin: first half-way deployed, its worker beside the first
    # build's files, which it must refuse to keep.
    folder = os.path.join(page.harness.folder, "second-build")
    later_build(page, folder, 2)
    second = build_set(folder)
    page.check(second[0] != first[0], f"the second build's set has the first one's name, {first[0]}")
    page.server = SiteServer(page.site, port=port)
    with open(os.path.join(folder, WORKER), "rb") as worker:
        page.server.replaced[WORKER] = worker.read()
    page.open()
    page.harness.until("the second build's worker fetching its files", lambda: re.search(
        r"GET /service-worker\.js .*GET /kelmora\.js ", " ".join(page.server.log)), 10)
    wait_for_set(page, first, "the second build's worker beside the first build's files")
    plays(page, "the second build's worker beside the first build's files")
    page.server.close()

    page.server = SiteServer(folder, port=port)
    replaced(page, first, second, ("", "2"), "the second build")
    wait_for_set(page, second, "the second build on show")
    plays(page, "the second build")
    no_faults(page, watch, "the second build")

    # A third build, whose worker installs on a visit that never tells it to take over: it
    # waits, as one that installed on an earlier visit does. The next visit tells it.
    page.server.close()
    folder = os.path.join(page.harness.folder, "third-build")
    later_build(page, folder, 3)
    third = build_set(folder)
    page.server = SiteServer(folder, port=port)
    untold = page.cdp("Page.addScriptToEvaluateOnNewDocument", source=UNTOLD_SCRIPT)["identifier"]
    page.open()
    # The browser looks for a newer worker after a navigation, in its own time: asked here at once.
    page.script_async(UPDATE_SCRIPT)
    page.harness.until("the third build's worker installed and waiting",
                       lambda: page.script_async(WAITING_SCRIPT) == "installed", 10)
    page.check(page.script(MARK_SCRIPT) == "2", "the visit that found the third build does not show the second")
    page.cdp("Page.removeScriptToEvaluateOnNewDocument", identifier=untold)
    replaced(page, second, third, ("2", "3"), "the third build, its worker waiting")
    wait_for_set(page, third, "the third build on show")
    plays(page, "the third build")
    no_faults(page, watch, "the third build")


def replaced(page, old, new, marks, what):
    """Within two reloads the page shows the new build (its mark the second of
    `marks`), whose set replaces the old one; no reload shows a page of one build with a file
    of the other."""
    mark = marks[1]
    for reload in (1, 2):
        page.open()
        shown = page.script(MARK_SCRIPT)
        page.check(shown in marks, f"{what}, reload {reload}: the build's mark is {shown!r}")
        # Never a set with files of both builds, nor a part of one.
        kept = sets(page)["sets"]
        whole = all(kept.get(name, files) == files for name, files in (old, new))
        page.check(whole and set(kept) <= {old[0], new[0]}, f"{what}, reload {reload}: sets of other files: {kept}")
        if shown == mark:
            break
        wait_for_set(page, new, f"{what}, after reload {reload}")
    page.check(shown == mark, f"two reloads after {what}, the page still shows the build before")
    print(f"{what} replaced the set after {reload} reload(s)")


if __name__ == "__main__":
    run(test, "web_offline")
