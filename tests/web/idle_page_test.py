#!/usr/bin/env python3
"""The page as it opens, before any game: title, client area with no scroll bar, the labels and
controls where the layout puts them, and the idle well, walls and score row on a screenshot.
It loaded only its own files, under a policy that allows its own origin and nothing else."""

import base64
import hashlib
import time

import page_layout
from browser import run


SOURCES_SCRIPT = """
const policy = document.querySelector('meta[http-equiv="Content-Security-Policy"]');
const inline = [...document.scripts].filter((s) => !s.src).map((s) => s.text);
const styles = [...document.querySelectorAll('style')].map((s) => s.textContent);
return [location.origin, performance.getEntriesByType('resource').map((r) => r.name), policy && policy.content, inline,
        styles];
"""


def script_hash(text):
    """The policy's source that allows this inline script or style and no other."""
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii") + "'"


def test(page):
    page.open()
    page_layout.check_layout(page)
    origin, loaded, policy, inline, styles = page.script(SOURCES_SCRIPT)
    foreign = [url for url in loaded if not url.startswith(origin + "/")]
    page.check(not foreign, f"the page loaded from elsewhere: {foreign}")
    page.check(any(url.endswith("/kelmora.js") for url in loaded), f"no kelmora.js among {loaded}")
    directives = {words[0]: words[1:] for words in (d.split() for d in (policy or "").split(";")) if words}
    # Trusted Types name no source: one policy of the page's own, and script sinks only through it.
    trusted = directives.pop("trusted-types", None), directives.pop("require-trusted-types-for", None)
    sources = {word for words in directives.values() for word in words}
    # The page's own inline scripts and style, each by its hash: never 'unsafe-inline'.
    hashes = {script_hash(text) for text in inline}
    style_hashes = {script_hash(text) for text in styles}
    page.check(policy and directives.get("default-src") == ["'self'"]
               and sources <= {"'self'", "'none'", "'wasm-unsafe-eval'"} | hashes | style_hashes
               and hashes <= set(directives.get("script-src", []))
               and style_hashes <= set(directives.get("style-src", [])),
               f"the page's policy is {policy!r}: its own origin, 'wasm-unsafe-eval' and its inline scripts' and "
               f"style's hashes at most, each of {sorted(hashes)} in script-src, {sorted(style_hashes)} in style-src")
    page.check(trusted == (["kelmora"], ["'script'"]),
               f"the page's policy is {policy!r}: not Trusted Types required, with the page's one policy")
    referrer = page.script("const m = document.querySelector('meta[name=referrer]'); return m && m.content")
    page.check(referrer == "no-referrer", f"the page's referrer policy is {referrer!r}, not no-referrer")
    shot = page.shot()
    page_layout.check_idle_picture(page, shot)
    page_layout.check_accessible_score(page, 0)
    faults = page_layout.well_faults(shot)
    page.check(not faults, f"well cells not one colour: {faults[:3]}", shot)

    # No game runs: the game's keys change nothing. Keys go through at once, so a change
    # would show within a few frames.
    page.press("KeyJ", "KeyL", "KeyK", "KeyO", "KeyI", "KeyP")
    deadline = time.monotonic() + 0.3
    while time.monotonic() < deadline:
        after = page.shot()
        page.check(after.rgb == shot.rgb, "the page changed on the game's keys before Start", after)


if __name__ == "__main__":
    run(test, "web_idle_page")
