#!/usr/bin/env python3
"""The page given a new device pixel ratio mid-game through the DevTools protocol, as a zoom or a
move to another screen gives it: the page makes its surface anew at that ratio, sharp, and it
shows what the old one showed. With a piece falling: the piece and the preview; paused: the
cover and the preview; in a lock's grey second, which the page sleeps yielding to the browser:
the grey rows and the preview at once, within that second, and the second still a second."""

import device_pixels
import game_design
import line_clear_test
import page_layout
import play
from browser import run
from harness import interval_within, show_interval

MOST_PIECES = 30  # the first clear of this play takes some five pieces

SURFACE_SCRIPT = "const s = document.getElementById('surface'); return [s.width, s.height]"


def backing(ratio):
    return [round(size * ratio) for size in game_design.CLIENT_SIZE]


def set_ratio(page, ratio):
    """The viewport as it is, at a new device pixel ratio; returns the first shot that shows the
    surface made anew for it."""
    width, height = game_design.CLIENT_SIZE
    page.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio, mobile=False)
    page.ratio = ratio
    page.check(page.script("return devicePixelRatio") == ratio, f"devicePixelRatio is not {ratio}")
    shot, _ = page.wait_for(f"the surface anew at ratio {ratio}", lambda sh: page.script(SURFACE_SCRIPT) == backing(ratio)
                            and (sh.width, sh.height) == tuple(backing(ratio)), 1.0,
                            seen=lambda sh: f"a surface of {page.script(SURFACE_SCRIPT)}")
    return shot


def check_preview(page, shot, kinds, what):
    page.check(kinds and shot.preview_kinds() == kinds,
               f"{what}: the preview shows kinds {shot.preview_kinds()}, before {kinds}", shot)


def check_clean(page, shot, what):
    """Sharp at the shot's ratio: every cell one colour over its box, every wall white over its
    box (what lies beside a wall is the well's cells, which may be filled)."""
    faults = [f"cell {cell}: {colours}" for cell, colours in page_layout.well_faults(shot)]
    faults += [f"{name} not all white" for name, line in game_design.WALL_LINES.items()
               if not shot.uniform(device_pixels.wall_box(line, shot.ratio), game_design.WHITE)]
    page.check(not faults, f"{what}: " + "; ".join(faults[:4]), shot)


def clear_rows(page):
    """Plays until a piece fills rows; returns (the shot that shows them grey, the full rows,
    the cells as placed)."""
    shot, kind, _ = play.new_piece(page, {})
    stack = {}
    for _ in range(MOST_PIECES):
        shot, full, placed = line_clear_test.place(page, stack, kind)
        if full:
            return shot, full, placed
        stack = placed
        shot, kind, _ = play.new_piece(page, stack)
    page.fail(f"no full row in {MOST_PIECES} pieces")


def test(page):
    page.open()
    page.click_start()
    shot, kind, _ = play.new_piece(page, {})
    preview = shot.preview_kinds()
    check_preview(page, shot, preview, "at ratio 1")

    # A piece falling: the same piece, the same preview, at ratio 2.
    set_ratio(page, 2)
    shot = page_layout.check_game_picture(page, "at ratio 2", kind)
    check_preview(page, shot, preview, "at ratio 2")

    # Paused: the cover and the preview, at ratio 1.5; resumed, the piece again.
    page.press("KeyP")
    page.wait_for("the pause cover", lambda sh: sh.well_black(), 1.0)
    shot = set_ratio(page, 1.5)
    page.check(shot.well_black(), "the pause cover is gone at ratio 1.5", shot)
    check_clean(page, shot, "paused at ratio 1.5")
    check_preview(page, shot, preview, "paused at ratio 1.5")
    page.press("KeyP")
    page_layout.check_game_picture(page, "resumed at ratio 1.5", kind)

    # In a lock's grey second: the rows grey at the new ratio before the second ends. (Chromium
    # tells the page of no change back to its own ratio 1 by this protocol, so the play stays
    # at 1.5.)
    shot, full, placed = clear_rows(page)
    grey = page.came(shot, lambda sh: sh.grey_rows())
    preview, score = shot.preview_kinds(), shot.score()
    shot = set_ratio(page, 2)
    page.check(shot.grey_rows() == full, f"in the lock's second at ratio 2 the grey rows are {shot.grey_rows()}, "
               f"full rows {full}; {shot.when - grey[1]:.3f} s after they first showed", shot)
    wrong = {pos: code for pos, code in shot.cells().items() if pos[1] not in full and code != placed.get(pos, 0)}
    page.check(not wrong, f"in the lock's second at ratio 2, cells besides the grey rows are not as placed: {wrong}", shot)
    check_clean(page, shot, "in the lock's second at ratio 2")
    check_preview(page, shot, preview, "in the lock's second at ratio 2")
    page.check(score is not None and shot.score() == score,
               f"in the lock's second at ratio 2 the score row reads {shot.score_row()!r}, before {score}", shot)
    shot, _ = page.wait_for("the grey rows removed", lambda sh: not sh.grey_rows(), 2.5, seen=lambda sh: sh.grey_rows())
    removed = page.came(shot, lambda sh: not sh.grey_rows(), grey[1])
    print(f"rows {full} grey for {show_interval(grey, removed)}, the surface made anew at ratio 2 within it")
    page.check(interval_within(grey, removed, 0.9, 1.6),
               f"the grey rows showed for {show_interval(grey, removed)}, not about one second", shot)


if __name__ == "__main__":
    run(test, "web_new_surface")
