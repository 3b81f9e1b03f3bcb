#!/usr/bin/env python3
"""A phone turned from upright to lying in the middle of a game, then zoomed in (125 %: a
smaller viewport at a higher ratio): each time the page makes its window anew at the new scale
and ratio, sharp, beside the touch keys, with the same settled cells, the same falling piece
(fallen on by gravity at most), the same preview and the score those rows of gravity add."""

import play
from device import run
from fit_test import check_fit
from pieces import falling_piece, offset_from

POINTS_GRAVITY = 2  # a row at level 0

# Upright, then lying, then zoomed to 125 %: the CSS viewport shrinks by that much, the ratio grows.
TURNS = (((844, 390), 3, "sides", "turned to lying"), ((675, 312), 3.75, "sides", "zoomed to 125 %"))


def state(shot, stack):
    return falling_piece(shot, stack), shot.preview_kinds(), shot.score()


def test(page):
    page.open()
    page.tap_start()
    # Two pieces dropped for a stack, a score and a preview to keep.
    stack = {}
    for _ in range(2):
        shot, kind, cells = play.new_piece(page, stack)
        rest = play.landing(cells, stack)
        page.hold_drop()
        page.wait_for("the piece at rest", lambda sh: all(sh.cell(*c) == kind for c in rest), 0.5,
                      seen=play.show_changes(stack))
        stack = {**stack, **{c: kind for c in rest}}
    shot, kind, cells = play.new_piece(page, stack)
    for size, ratio, keys_at, what in TURNS:
        before = page.shot()
        piece, preview, score = state(before, stack)
        page.check(piece and preview and score, f"before the page was {what}: piece {piece}, preview {preview}, "
                   f"score {score}", before)
        canvases = page.parts()["canvases"]
        page.emulate(size, ratio)
        page.wait_for(f"a new surface after the page was {what}", lambda sh: page.parts()["canvases"] != canvases,
                      1.0)
        parts, after = check_fit(page, f"{size[0]}x{size[1]} at ratio {ratio}, {what}", keys_at, idle=False)
        now, preview_now, score_now = state(after, stack)
        page.check({c: after.cell(*c) for c in stack} == stack, f"{what}: the settled cells changed", after)
        moved = now and now[0] == piece[0] and offset_from(now[1], piece[1])
        page.check(moved and moved[0] == 0 and moved[1] in (0, -1, -2),
                   f"{what}: the falling piece is {now}, before it was {piece}", after)
        page.check(preview_now == preview, f"{what}: the preview shows {preview_now}, before it showed {preview}", after)
        page.check(score_now == score - POINTS_GRAVITY * moved[1],
                   f"{what}: the score is {score_now}, before it was {score}, {-moved[1]} rows of gravity since", after)
        print(f"{what}: the {parts['layout']} layout, the well at r = {after.ratio:.3f}")


if __name__ == "__main__":
    run(test, "web_turn", (390, 844), 3)
