#!/usr/bin/env python3
"""The page at device pixel ratio 2 (--force-device-scale-factor=2), read in device pixels: every
canvas holds two device pixels per CSS pixel, the walls are two device pixels wide, every cell
is one clean colour over its whole box at that ratio, and the score row reads as at ratio 1."""

import page_layout
import play
from browser import run


def test(page):
    page.open()
    page_layout.check_layout(page)
    page_layout.check_idle_picture(page, page.shot())
    page.click_start()
    shot, kind, _ = play.new_piece(page, {})
    page_layout.check_game_picture(page, "at ratio 2", kind)


if __name__ == "__main__":
    run(test, "web_high_dpi", ratio=2)
