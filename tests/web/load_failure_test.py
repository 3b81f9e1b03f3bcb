#!/usr/bin/env python3
"""The page when the game's script, which carries the .wasm, does not arrive: answered 404 by the
server, or blocked on the way. It says so in one plain sentence, shown on the page, instead of a
blank box."""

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


def test(page):
    for what, prevent in (("answered 404", withheld), ("blocked", blocked)):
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


if __name__ == "__main__":
    run(test, "web_load_failure")
