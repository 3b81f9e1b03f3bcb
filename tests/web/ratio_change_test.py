#!/usr/bin/env python3
"""The ratio changes under a running game, as when the window moves to a screen of another
pixel ratio (a zoom changes it the same way): the page makes its picture anew at the new ratio,
sharp, with the falling piece still in it, and back again."""

import game_design
import page_layout
import play
from browser import run

# Two screens side by side; the window opens on the first.
SCREENS = [(0, 0, 1600, 1200, 2), (1600, 0, 1600, 1200, 1.5)]


def test(page):
    page.open()
    page.click_start()
    shot, kind, _ = play.new_piece(page, {})
    for left, top, _, _, ratio in SCREENS[::-1] + SCREENS[:1]:
        page.move_to(left + 100, top + 100)
        page.check(page.ratio == ratio, f"devicePixelRatio {page.ratio} on the screen of ratio {ratio}")
        backing = [round(size * ratio) for size in game_design.CLIENT_SIZE]
        page.wait_for(f"the surface anew at ratio {ratio}", lambda sh: page.script(
            "const s = document.getElementById('surface'); return [s.width, s.height]") == backing, 1.0)
        page_layout.check_layout(page, idle=False)
        page_layout.check_game_picture(page, f"after the move to the screen of ratio {ratio}", kind)


if __name__ == "__main__":
    run(test, "web_ratio_change", ratio=2, screens=SCREENS)
