#!/usr/bin/env python3
"""A game the player paused before the page was hidden is still paused when the page is shown
again: the hidden page pauses a running game only, by the pause key's own key-down and key-up,
which would resume a paused one. Shown, the cover stays for longer than a drop interval, and P
resumes the game."""

import time

import hidden_page_test
import play
from browser import run

DROP_INTERVAL = 1.0  # seconds, at level 0


def test(page):
    page.open()
    page.click_start()
    play.new_piece(page, {})
    page.press("KeyP")
    page.wait_for("the pause cover", lambda sh: sh.well_black(), 1.0)
    way = hidden_page_test.OtherTab()
    way.prepare(page)
    way.hide(page)
    hidden_page_test.until_visibility(page, "hidden")
    way.show(page)
    hidden_page_test.until_visibility(page, "visible")
    shown = time.monotonic()
    while time.monotonic() < shown + DROP_INTERVAL * 1.2:
        shot = page.shot()
        page.check(shot.well_black(), f"{shot.when - shown:.3f} s after the page was shown again the paused game "
                   "shows its well", shot)
    page.press("KeyP")
    shot, kind, _ = play.new_piece(page, {}, 1.0)
    print(f"paused, hidden and shown: still paused; P showed the kind-{kind} piece again")


if __name__ == "__main__":
    run(test, "web_hidden_paused")
