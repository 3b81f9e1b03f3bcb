#!/usr/bin/env python3
"""A game to its end: pieces dropped where they enter until the spawn area fills; GAME OVER and
the Start button show, the well stays, Space and Enter start nothing, and a click on Start
begins a fresh game."""

import time

import game_design
import play
from browser import run
from game_design import SPAWN
from pieces import offset_from, settled


def test(page):
    page.open()
    page.click_start()
    shot = play.play_to_game_over(page, {})
    caption = page.script("return document.getElementById('lblScoring3').textContent")
    page.check(caption == "GAME OVER", f"#lblScoring3 says {caption!r}")
    shot, _ = page.wait_for("the Start button after GAME OVER", lambda sh: sh.start_visible(), 1.0)
    over = settled(shot)
    spawn_area = frozenset().union(*SPAWN.values())
    page.check(spawn_area & set(over), f"GAME OVER with the spawn area free: {sorted(over)}", shot)

    # Nothing moves after the end, and Space or Enter do not click the button, which never had
    # the keyboard focus.
    page.press("Space", "Enter", "KeyK", "KeyJ")
    deadline = time.monotonic() + 0.5
    while time.monotonic() < deadline:
        after = page.shot()
        page.check(settled(after) == over and after.start_visible() and after.text_shown("lblScoring3"),
                   "the page changed after GAME OVER on Space, Enter, K and J", after)

    # A new game starts afresh.
    clicked = page.click_start()
    shot, kind, cells = play.new_piece(page, {}, 1.0, since=clicked)
    page.check(offset_from(cells, SPAWN[kind]) == (0, 0), f"kind {kind} entered at {sorted(cells)}", shot)
    page.check(shot.score_row() == game_design.score_row_text(0), f"the score row reads {shot.score_row()!r}", shot)
    page.check(shot.label_empty("lblScoring3") and shot.start_hidden(),
               "GAME OVER or the Start button still shows in the new game", shot)


if __name__ == "__main__":
    run(test, "web_game_over")
