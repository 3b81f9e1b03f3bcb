#!/usr/bin/env python3
"""A game that runs by itself: entry, gravity, lock, spawn delay and preview, to GAME OVER."""

import time

from game_design import SPAWN, score_row_text
from harness import interval_within, show_interval
from game_session import piece_offset, run, show_score
from pieces import falling_piece, offset_from, settled, show_changes
from play import drop_in_place, piece_or_game_over, play_to_game_over


def entered_piece(stack):
    """A test for a piece of some kind at its entry cells over the stack, with a kind in the
    preview: (kind, cells, previewed kind)."""
    def test(shot):
        piece = falling_piece(shot, stack)
        if piece and offset_from(piece[1], SPAWN[piece[0]]) == (0, 0) and shot.preview() in range(1, 8):
            return piece + (shot.preview(),)
        return None
    return test


def test(s):
    clicked = s.click_start()
    shot, (kind, cells, previewed) = s.wait_for("a piece at its entry cells and a kind in the preview",
                                                entered_piece({}), 1.0, since=clicked, seen=show_changes({}))
    appeared = s.came(shot, entered_piece({}), clicked)
    s.check(shot.start_hidden(), "the Start button is still shown during the game", shot)
    s.check(shot.label_empty("lblScoring3"), "text in the GAME OVER label during the game", shot)
    s.check(shot.score_row() == score_row_text(0), f"score row {shot.score_row()!r} at the start", shot)

    # Gravity at level 0: a row a second, two points a row.
    steps, row = [appeared], 0
    while len(steps) < 4:
        def lower(sh, row=row):
            return (m := piece_offset(sh, {}, kind, SPAWN[kind])) not in (None, (0, row)) and (m,)
        shot, (moved,) = s.wait_for("the piece one row lower", lower, 2.0, seen=show_changes({}))
        s.check(moved == (0, row - 1), f"the falling piece went from offset (0, {row}) to {moved}", shot)
        row -= 1
        steps.append(s.came(shot, lower, steps[-1][1]))
    gaps = [show_interval(a, b) for a, b in zip(steps, steps[1:])]
    print(f"kind {kind} entered; gravity steps " + ", ".join(gaps) + " apart")
    s.check(all(interval_within(a, b, 0.8, 1.3) for a, b in zip(steps, steps[1:])),
            "gravity steps " + ", ".join(gaps) + " apart, expected about 1 s", shot)
    s.wait_for("a score of 6 after three rows of gravity", lambda sh: sh.score_row() == score_row_text(6), 0.5,
               seen=show_score)

    # The lock; the next piece enters after the spawn delay and is the previewed kind.
    def on_floor(sh):
        return (p := falling_piece(sh, {})) and min(y for _, y in p[1]) == 1
    s.key_down("k")
    try:
        shot, _ = s.wait_for("the piece on the floor", on_floor, 1.0)
    finally:
        s.key_up("k")
    landed, stack = s.came(shot, on_floor, steps[-1][1]), settled(shot)
    shot, (kind, cells, _) = s.wait_for("the next piece at its entry cells and a kind in the preview",
                                        entered_piece(stack), 1.5, seen=show_changes(stack))
    entered = s.came(shot, entered_piece(stack), landed[1])
    print(f"kind {kind} entered {show_interval(landed, entered)} after the lock")
    s.check(interval_within(landed, entered, 0.2, 0.7),
            f"the next piece entered {show_interval(landed, entered)} after the lock, expected about 0.33 s", shot)
    s.check(kind == previewed, f"a piece of kind {kind} entered, the preview showed {previewed}", shot)
    s.check(shot.label_empty("lblScoring0") and shot.label_empty("lblScoring1"), "the key help is still shown after the first lock", shot)

    # Stack dropped pieces until an untouched one has only a few rows to fall.
    while max(y for _, y in stack) < 19:
        shot, stack = drop_in_place(s, stack)
        shot, state = s.wait_for("a new piece", piece_or_game_over(stack), 1.5, seen=show_changes(stack))
        s.check(state == "piece", "GAME OVER with the stack below row 19", shot)

    # This piece is left alone: it falls by itself, locks by itself, and the next one enters.
    shot, (kind, cells) = s.wait_for("a whole piece", lambda sh: falling_piece(sh, stack), 1.0,
                                     seen=show_changes(stack))
    # Each change is timed as a span: after the shot before the first that shows it.
    steps, deadline, before = [], time.monotonic() + 12, shot.when
    while True:
        shot = s.shot()
        piece = falling_piece(shot, stack)
        if piece and piece[0] == kind and offset_from(piece[1], cells) == (0, -1):
            cells = piece[1]
            steps.append((before, shot.when))
        elif piece != (kind, cells) and falling_piece(shot, {**stack, **dict.fromkeys(cells, kind)}):
            entered = (before, shot.when)
            break  # the next piece has entered
        before = shot.when
        # Anything else is a picture caught in the middle of drawing, or a fault that the
        # deadline reports.
        s.check(time.monotonic() < deadline, "the untouched piece fell and locked not as expected within 12 s; "
                + show_changes(stack)(shot), shot)
        time.sleep(s.POLL)
    stack.update(dict.fromkeys(cells, kind))
    s.check(steps, "the untouched piece did not fall", shot)
    print(f"untouched kind {kind} fell {len(steps)} rows; the next piece entered {show_interval(steps[-1], entered)} after the last")
    s.check(interval_within(steps[-1], entered, 1.1, 1.8), f"the next piece entered {show_interval(steps[-1], entered)} after the last "
            "fall, expected a lock after 1 s plus 0.33 s", shot)

    shot = play_to_game_over(s, stack, 45.0)
    s.check(shot.text_shown("lblScoring3"), "no GAME OVER text", shot)
    s.wait_for("the Start button again", lambda sh: sh.start_visible(), 1.0)
    time.sleep(0.7)
    after = s.shot()
    s.check(after.cells() == shot.cells(), "the well changed after GAME OVER", after)


if __name__ == "__main__":
    run(test, "e2e_self_running_game")
