#!/usr/bin/env python3
"""The page when its .wasm does not arrive: answered 404 by the server, or blocked on the way.
It says so in one plain sentence, shown on the page, instead of a blank box."""

from browser import run

WASM = "kelmora.wasm"

FAILURE_SCRIPT = """
const failure = document.getElementById('failure');
const r = failure.getBoundingClientRect();
return [failure.textContent.trim(), getComputedStyle(failure).display !== 'none' && !failure.hidden,
        [Math.floor(r.left), Math.floor(r.top), Math.ceil(r.right), Math.ceil(r.bottom)]];
"""


def withheld(page):
    page.server.withheld.add(WASM)


def blocked(page):
    page.server.withheld.discard(WASM)
    page.cdp("Network.enable")
    page.cdp("Network.setBlockedURLs", urls=["*/" + WASM])


def test(page):
    for what, prevent in (("answered 404", withheld), ("blocked", blocked)):
        prevent(page)
        page.open(until=("failed",))
        sentence, shown, (left, top, right, bottom) = page.script(FAILURE_SCRIPT)
        page.check(shown, f"the .wasm {what}: #failure is not shown")
        page.check(sentence and sentence[0].isupper() and sentence.endswith(".") and sentence.count(". ") == 0
                   and "\n" not in sentence, f"the .wasm {what}: #failure says {sentence!r}, not one plain sentence")
        shot = page.shot()
        r = shot.ratio
        page.check(shot.light_pixels((int(left * r), int(top * r), int(right * r), int(bottom * r))) > 100 * r * r,
                   f"the .wasm {what}: no text to see where #failure stands", shot)
        print(f"the .wasm {what}: {sentence!r}")


if __name__ == "__main__":
    run(test, "web_load_failure")
