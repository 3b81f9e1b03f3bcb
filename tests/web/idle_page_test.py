#!/usr/bin/env python3
"""The page as it opens, before any game: title, client area with no scroll bar, the labels and
controls where the layout puts them, and the idle well, walls and score row on a screenshot."""

import time

import page_layout
from browser import run


def test(page):
    page.open()
    page_layout.check_layout(page)
    shot = page.shot()
    page_layout.check_idle_picture(page, shot)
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
