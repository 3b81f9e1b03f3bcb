#!/usr/bin/env python3
"""K held while another window takes the keyboard: the release happens in that window, and the
game still ends its soft drop, so a row of gravity scores 2 points at level 0 (10 with K)."""

import time

from game_session import run
from pieces import falling_piece, show_changes
from play import one_row_down
from second_window import SecondWindow

KEYSYM_K = 0x6B
POINTS_PER_ROW = 2  # level 0 without the soft drop


def test(s):
    with SecondWindow(s.env["DISPLAY"]) as other:
        s.focus(s.window)
        time.sleep(0.2)
        clicked = s.click_start()
        s.wait_for("the first piece", lambda sh: falling_piece(sh, {}), 1.0, since=clicked, seen=show_changes({}))

        # K goes down in the game, the keyboard moves to the other window, K comes up there.
        s.key_down("k")
        try:
            s.focus(other.id)
        finally:
            s.key_up("k")
        deadline = time.monotonic() + 2
        while ("up", KEYSYM_K) not in other.poll() and time.monotonic() < deadline:
            time.sleep(0.02)
        s.check(other.keys == [("up", KEYSYM_K)],
                f"the other window saw {other.keys}, not just the release of K")
        # Qt holds back a loss of focus for about 0.1 s in case the focus comes straight back;
        # a player's trip to another window takes longer.
        time.sleep(0.5)
        s.focus(s.window)

        # Rows of gravity from now on, whichever piece falls: each must score as without K.
        base = s.shot()
        rows = 0
        while rows < 2:
            shot, _ = s.wait_for("the well to change", lambda sh: sh.cells() != base.cells(), 2.5)
            time.sleep(0.15)  # the next row is a second away: the score of this one is on screen
            after = s.shot()
            if after.cells() == shot.cells() and one_row_down(base, after):
                before_points, after_points = base.score(), after.score()
                s.check(None not in (before_points, after_points), f"the score row read {after.score_row()!r}",
                        after)
                points = after_points - before_points
                s.check(points == POINTS_PER_ROW,
                        f"a row of gravity scored {points} points, not {POINTS_PER_ROW}: "
                        "the soft drop outlived the release of K in the other window", after)
                rows += 1
            base = after
        print(f"two rows of gravity after the release elsewhere scored {POINTS_PER_ROW} points each")


if __name__ == "__main__":
    run(test, "e2e_focus_loss")
