#!/usr/bin/env python3
"""The player's keys, pressed for real: moves against the walls, turns, pause, soft drop and
its points, play to GAME OVER and a new game after it."""

import time

from game_session import (SPAWN, TURNED_I, TURNED_O, falling_piece, offset_from, piece_offset,
                          play_to_game_over, run, score_row_text, settled, show_changes, show_score)


def wait_fall(s, kind):
    """Waits for the piece's next row of gravity; returns that shot and its offset from entry."""
    start = piece_offset(s.shot(), {}, kind, SPAWN[kind])
    s.check(start is not None, f"the kind-{kind} piece is not whole in its entry shape")
    shot, moved = s.wait_for("the next row of gravity", lambda sh: (
        (m := piece_offset(sh, {}, kind, SPAWN[kind])) and m != start and m), 1.5, seen=show_changes({}))
    s.check(moved == (start[0], start[1] - 1), f"the piece went from offset {start} to {moved}", shot)
    return shot, moved


def test(s):
    clicked = s.click_start()
    shot, (kind, cells) = s.wait_for("the first piece", lambda sh: falling_piece(sh, {}), 1.0, since=clicked,
                                     seen=show_changes({}))
    s.check(offset_from(cells, SPAWN[kind]) == (0, 0), f"kind {kind} entered at {sorted(cells)}", shot)
    columns = [x for x, _ in SPAWN[kind]]

    def go_to(dx, placement, what, timeout=1.5):
        """Waits until the piece stands dx columns off the placement, at any row it fell to."""
        return s.wait_for(what, lambda sh: (m := piece_offset(sh, {}, kind, placement)) and m[0] == dx and m,
                          timeout, seen=show_changes({}))

    # Moves, also against the walls: the piece stops in the outer column.
    s.keys("j")
    go_to(-1, SPAWN[kind], "the piece one column left after J")
    s.keys("l")
    go_to(0, SPAWN[kind], "the piece back after L")
    s.keys(*["j"] * 10)
    left = 1 - min(columns)
    go_to(left, SPAWN[kind], "the piece at the left wall after ten J")
    time.sleep(0.25)
    go_to(left, SPAWN[kind], "the piece still whole at the left wall", 0.3)
    s.keys(*["l"] * 10)
    right = 9 - max(columns)
    go_to(right, SPAWN[kind], "the piece at the right wall after ten L")
    time.sleep(0.25)
    go_to(right, SPAWN[kind], "the piece still whole at the right wall", 0.3)
    s.keys(*["j"] * right)
    go_to(0, SPAWN[kind], "the piece back in its entry columns")

    # Turns both ways, each undone by the other key.
    for first, turned, back in (("i", TURNED_I, "o"), ("o", TURNED_O, "i")):
        s.keys(first)
        go_to(0, turned[kind], f"kind {kind} turned by {first.upper()}")
        s.keys(back)
        go_to(0, SPAWN[kind], f"kind {kind} turned back by {back.upper()}")

    # Pause right after a fall, so no tick is due: the well is covered, the rest stays.
    shot, _ = wait_fall(s, kind)
    cells_before = falling_piece(shot, {})[1]
    time.sleep(0.1)  # the score of that step is on screen too
    shot = s.shot()
    row_before, preview_before = shot.score_row(), shot.preview()
    s.check(falling_piece(shot, {}) == (kind, cells_before) and preview_before in range(1, 8),
            "the piece moved, or the preview shows no kind, just after a fall", shot)
    s.keys("p")
    paused_at = time.monotonic()
    shot, _ = s.wait_for("the well covered after P", lambda sh: sh.well_black(), 1.0)
    time.sleep(max(0.0, paused_at + 2.0 - time.monotonic()))
    shot = s.shot()
    s.check(shot.well_black(), "something was drawn over the pause cover", shot)
    s.check(shot.preview() == preview_before, f"the preview showed {shot.preview()} while paused", shot)
    s.check(shot.score_row() == row_before, f"the score row read {shot.score_row()!r} while paused", shot)
    s.keys("p")
    shot, (_, cells_after) = s.wait_for("the piece again after the second P", lambda sh: falling_piece(sh, {}), 1.0,
                                        seen=show_changes({}))
    s.check(cells_after == cells_before,
            f"after the pause the piece stands at {sorted(cells_after)}, before at {sorted(cells_before)}", shot)

    # Soft drop right after a fall: ten points a row by K on top of two a row by gravity.
    shot, moved = wait_fall(s, kind)
    fallen = -moved[1]
    lowest = min(y for _, y in falling_piece(shot, {})[1])
    s.wait_for(f"a score of {2 * fallen} after {fallen} rows of gravity",
               lambda sh: sh.score_row() == score_row_text(2 * fallen), 0.4, seen=show_score)
    s.key_down("k")
    pressed = time.monotonic()
    try:
        shot, _ = s.wait_for("the piece on the floor while K is held", lambda sh: (
            (m := piece_offset(sh, {}, kind, SPAWN[kind])) and m[0] == 0 and lowest + m[1] - moved[1] == 1), 0.5,
            since=pressed, seen=show_changes({}))
    finally:
        s.key_up("k")
    expected = 2 * fallen + 10 * (lowest - 1)
    print(f"kind {kind}: {fallen} rows of gravity, {lowest - 1} by K in {shot.when - pressed:.3f} s, score {expected}")
    s.wait_for(f"a score of {expected} ({fallen} rows of gravity, {lowest - 1} by K)",
               lambda sh: sh.score_row() == score_row_text(expected), 1.0, seen=show_score)

    shot = play_to_game_over(s, settled(shot))
    s.wait_for("the Start button after GAME OVER", lambda sh: sh.start_visible(), 1.0)

    # A new game starts afresh.
    clicked = s.click_start()
    shot, (kind, cells) = s.wait_for("a lone piece in the new game", lambda sh: falling_piece(sh, {}), 1.0,
                                     since=clicked, seen=show_changes({}))
    s.check(offset_from(cells, SPAWN[kind]) == (0, 0), f"kind {kind} entered at {sorted(cells)}", shot)
    s.check(shot.score_row() == score_row_text(0), f"score row {shot.score_row()!r} in the new game", shot)
    s.check(shot.label_empty(3) and shot.start_hidden(), "GAME OVER or Start still shown in the new game", shot)


if __name__ == "__main__":
    run(test, "e2e_controls")
