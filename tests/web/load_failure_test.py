#!/usr/bin/env python3
"""The page when the game's script, which carries the .wasm, does not arrive (answered 404 by the
server, or blocked on the way) or its .wasm does not compile. It says so in one plain sentence,
shown on the page, instead of a blank box. And in a browser from before Uint8Array.fromBase64,
which decodes the .wasm's base64 with atob instead, the game loads and plays."""

import os

from browser import run

GAME = "kelmora.js"

FAILURE_SCRIPT = """
const failure = document.getElementById('failure');
const r = failure.getBoundingClientRect();
return [failure.textContent.trim(), getComputedStyle(failure).display !== 'none' && !failure.hidden,
        [Math.floor(r.left), Math.floor(r.top), Math.ceil(r.right), Math.ceil(r.bottom)]];
"""


def withheld(page):
    page.server.withheld.add(GAME)


def blocked(page):
    page.server.withheld.discard(GAME)
    page.cdp("Network.enable")
    page.cdp("Network.setBlockedURLs", urls=["*/" + GAME])


def not_compiling(page):
    """The script arrives, but its .wasm does not compile: as in a browser that forbids WebAssembly."""
    page.cdp("Network.setBlockedURLs", urls=[])
    with open(os.path.join(page.site, GAME), "rb") as script:
        original = script.read()
    broken = original.replace(b"Kelmora.wasm='AGFzbQ", b"Kelmora.wasm='AAAAAA", 1)  # no \0asm in front
    page.check(broken != original, f"{GAME} does not begin with the .wasm as base64")
    page.server.replaced[GAME] = broken


def without_from_base64(page):
    page.cdp("Network.setBlockedURLs", urls=[])
    page.server.replaced.clear()
    had = page.script("return typeof Uint8Array.fromBase64 === 'function'")
    page.cdp("Page.enable")
    added = page.cdp("Page.addScriptToEvaluateOnNewDocument", source="delete Uint8Array.fromBase64;")["identifier"]
    page.open()
    page.check(page.script("return Uint8Array.fromBase64 === undefined"), "Uint8Array.fromBase64 is still there")
    page.click_start()
    page.wait_for("a piece after Start", lambda sh: any(sh.cells().values()), 2.5)
    page.cdp("Page.removeScriptToEvaluateOnNewDocument", identifier=added)
    print(f"without Uint8Array.fromBase64 ({'the browser has it' if had else 'the browser lacks it anyway'}): "
          "the game loads and a piece falls after Start")


def test(page):
    # Each load straight from the server: the page's offline set, kept by its worker on an
    # earlier load, would answer with the whole game instead.
    page.cdp("Network.enable")
    page.cdp("Network.setBypassServiceWorker", bypass=True)
    for what, prevent in (("answered 404", withheld), ("blocked", blocked), ("with a .wasm that does not compile", not_compiling)):
        prevent(page)
        page.open(until=("failed",))
        sentence, shown, (left, top, right, bottom) = page.script(FAILURE_SCRIPT)
        page.check(shown, f"the game's script {what}: #failure is not shown")
        page.check(sentence and sentence[0].isupper() and sentence.endswith(".") and sentence.count(". ") == 0
                   and "\n" not in sentence, f"the game's script {what}: #failure says {sentence!r}, not one plain sentence")
        shot = page.shot()
        r = shot.ratio
        page.check(shot.light_pixels((int(left * r), int(top * r), int(right * r), int(bottom * r))) > 100 * r * r,
                   f"the game's script {what}: no text to see where #failure stands", shot)
        print(f"the game's script {what}: {sentence!r}")
    without_from_base64(page)


if __name__ == "__main__":
    run(test, "web_load_failure")
