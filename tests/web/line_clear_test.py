#!/usr/bin/env python3
"""A line clear: pieces turned, moved and dropped until rows fill; the full rows show grey over
their whole band for a second, then go, the rows above come down, and the line count and the
score rise."""

import page_layout
import play
from browser import run
from shot import settled

MOST_PIECES = 25  # a clear comes within a dozen pieces of careful play


def test(page):
    page.open()
    clicked = page.click_start()
    shot, kind, cells = play.new_piece(page, {}, 1.0, since=clicked)
    stack = {}
    for _ in range(MOST_PIECES):
        keys, placement, dx, rest = play.best_place(kind, stack)
        page.press(*keys)
        page.wait_for(f"kind {kind} turned by {keys}", play.piece_at(stack, placement), 1.0,
                      seen=play.show_changes(stack))
        page.press(*(["KeyL"] * dx if dx > 0 else ["KeyJ"] * -dx))
        page.wait_for(f"kind {kind} moved by {dx} columns", play.piece_at(stack, placement, dx), 1.0,
                      seen=play.show_changes(stack))
        full = play.full_rows(set(stack) | rest)
        shot = play.drop(page, lambda sh: sh.grey_rows() if full else all(sh.cell(*c) == kind for c in rest))
        if full:
            break
        stack = {**stack, **dict.fromkeys(rest, kind)}
        shot, kind, cells = play.new_piece(page, stack)
    else:
        page.fail(f"no row filled in {MOST_PIECES} pieces")

    # The rows turn grey over their whole band, every other cell as it was.
    grey = shot.grey_rows()
    page.check(grey == full, f"grey rows {grey}, full rows {full}", shot)
    placed = {**stack, **dict.fromkeys(rest, kind)}
    wrong = {pos: code for pos, code in shot.cells().items() if pos[1] not in full and code != placed.get(pos, 0)}
    page.check(not wrong, f"cells besides the grey rows are not as placed: {wrong}", shot)
    faults = page_layout.well_faults(shot)
    page.check(not faults, f"well cells not one colour: {faults[:3]}", shot)
    score = shot.score()
    page.check(score is not None, f"the score row reads {shot.score_row()!r}", shot)

    # A second later they are gone and what stood above them has come down.
    first_grey = shot.when
    shot, _ = page.wait_for("the grey rows removed", lambda sh: not sh.grey_rows(), 2.5, seen=lambda sh: sh.grey_rows())
    shown = shot.when - first_grey
    print(f"rows {full} grey for {shown:.3f} s (from the first shot that showed them to the first without)")
    page.check(0.9 <= shown <= 1.6, f"the grey rows showed for {shown:.3f} s, not about one second", shot)
    expected = {}
    for (x, y), code in placed.items():
        if y not in full:
            expected[(x, y - sum(1 for r in full if r < y))] = code
    cells_now = settled(shot)
    page.check(cells_now == expected, f"after the clear the well holds {sorted(cells_now.items())}, "
               f"expected {sorted(expected.items())}", shot)
    lines = page.script("return document.getElementById('lblLines').textContent")
    page.check(lines.strip() == str(len(full)), f"#lblLines says {lines!r} after {len(full)} cleared rows")
    page.wait_for("a higher score", lambda sh: (sh.score() or 0) > score, 1.0,
                  seen=lambda sh: f"score row {sh.score_row()!r}, before {score}")
    page.wait_for("the next piece", play.piece_or_game_over(expected), 1.0, seen=play.show_changes(expected))


if __name__ == "__main__":
    run(test, "web_line_clear")
