#!/usr/bin/env python3
"""The page's side of a new surface. After a lock's second has ended, a new device pixel ratio
still gets a surface made anew at it: the second's early end for a new surface belongs to that
second alone. And the canvas the page makes is all the colour the window made it in, whatever
colour the page filled last: a new canvas's drawing state starts over, so a colour the page
remembers having set must be set again (a zoom at level 1, whose back colour the page filled
last, must not show black). The colour is read back from the canvas through the calls the window
makes (Kelmora.fill, then Kelmora.createSurface)."""

import game_design
import new_surface_test
from browser import run

MAKE_SCRIPT = """
const [lastFilled, madeIn] = arguments;
const canvas = document.getElementById('surface');
Kelmora.fill(0, 0, 0, canvas.width, canvas.height, lastFilled);
Kelmora.createSurface(0, 0, 0, canvas.width, canvas.height, madeIn);
const corners = [[0, 0], [canvas.width - 1, canvas.height - 1]];
return corners.map(([x, y]) => Array.from(Kelmora.surface.getImageData(x, y, 1, 1).data.slice(0, 3)));
"""


def word(rgb):
    """The window's colour word for an (r, g, b): red in the low byte."""
    red, green, blue = rgb
    return red | green << 8 | blue << 16


def test(page):
    page.open()
    page.click_start()
    new_surface_test.clear_rows(page)
    page.wait_for("the grey rows removed", lambda sh: not sh.grey_rows(), 2.5, seen=lambda sh: sh.grey_rows())
    shot = new_surface_test.set_ratio(page, 2)
    new_surface_test.check_clean(page, shot, "at ratio 2 after a lock's second")
    print("after a lock's second a new ratio still makes the surface anew")

    level1 = game_design.LEVEL_COLOURS[1][0]
    cases = [
        ("made in the colour filled last", level1, level1),
        ("made in another colour than the one filled last", game_design.WHITE, level1),
        ("made black after a colour", level1, game_design.BLACK),
    ]
    for what, last_filled, made_in in cases:
        corners = page.script(MAKE_SCRIPT, word(last_filled), word(made_in))
        page.check(all(tuple(corner) == made_in for corner in corners),
                   f"a surface {what}: its corners are {corners}, not {made_in}")
    print(f"a new canvas is all its colour in {len(cases)} cases")


if __name__ == "__main__":
    run(test, "web_page_surface")
