#!/usr/bin/env python3
"""Start and the six keys, pressed as real key events: moves against the walls, a held key's
auto-repeat, turns both ways, the pause cover, the soft drop and its points; the keys act by
their position also when the layout makes Cyrillic letters of them, and Space or Enter after
the click on Start do not click it again."""

import game_design
import page_layout
import play
from browser import run
from game_design import PLACEMENTS, SPAWN
from pieces import falling_piece, offset_from

# What a Russian layout puts on the game's keys.
CYRILLIC = {"KeyJ": "о", "KeyL": "д", "KeyK": "л", "KeyI": "ш", "KeyO": "щ", "KeyP": "з"}

FOCUS_SCRIPT = """
const button = document.getElementById('cmdStart');
return [document.activeElement === button, button.matches(':focus-visible'),
        getComputedStyle(button).display === 'none' || button.hidden];
"""


def test(page):
    page.open()
    clicked = page.click_start()
    shot, kind, cells = play.new_piece(page, {}, 1.0, since=clicked)
    page.check(offset_from(cells, SPAWN[kind]) == (0, 0), f"kind {kind} entered at {sorted(cells)}", shot)
    page.check(shot.start_hidden(), "the Start button still shows during the game", shot)
    focused, ring, hidden = page.script(FOCUS_SCRIPT)
    page.check(hidden and not focused and not ring, f"after the click the button is hidden: {hidden}, "
               f"has the focus: {focused}, shows a focus ring: {ring}")
    page.check(shot.score_row() == game_design.score_row_text(0), f"the score row reads {shot.score_row()!r}", shot)

    def key(code, cyrillic=False):
        page.key_down(code, CYRILLIC[code] if cyrillic else None)
        page.key_up(code, CYRILLIC[code] if cyrillic else None)

    def wait_at(placement, dx, what, stack=None):
        stack = stack or {}
        return page.wait_for(what, play.piece_at(stack, placement, dx), 1.0, seen=play.show_changes(stack))

    # Moves, by the key's position whatever letter the layout gives it.
    columns = [x for x, _ in SPAWN[kind]]
    for code, cyrillic, dx in (("KeyJ", False, -1), ("KeyL", False, 0), ("KeyJ", True, -1), ("KeyL", True, 0)):
        key(code, cyrillic)
        wait_at(SPAWN[kind], dx, f"the piece at column offset {dx} after {code}" + (" (Cyrillic)" * cyrillic))
    # A held J: one key-down and its repeats, one key-up; the piece stops at the wall.
    page.key_down("KeyJ")
    for _ in range(9):
        page.key_down("KeyJ", repeat=True)
    page.key_up("KeyJ")
    wait_at(SPAWN[kind], 1 - min(columns), "the piece at the left wall after a held J")
    page.press(*["KeyL"] * 10)
    right = game_design.COLUMNS - max(columns)
    shot, _ = wait_at(SPAWN[kind], right, "the piece at the right wall after ten L")
    page.press(*["KeyJ"] * (right - 1))

    # Space and Enter go nowhere: a click on Start again would begin a new game, whose piece
    # would stand at its entry, one column left of where the J after them takes this one.
    page.press("Space", "Enter", "KeyJ")
    shot, _ = wait_at(SPAWN[kind], 0, "the same piece one column further left after Space, Enter and J")
    page.check(shot.start_hidden(), "the Start button shows after Space and Enter", shot)

    # Turns both ways need a kind with four placements: others are dropped where they enter.
    # Their pile in the middle ends the game when ten or so come in a row: then a new game.
    stack = {}
    while len(PLACEMENTS[kind]) != 4:
        shot, stack = play.drop_in_place(page, stack)
        shot, state = page.wait_for("a new piece or GAME OVER", play.piece_or_game_over(stack), 2.0,
                                    seen=play.show_changes(stack))
        if state == "over":
            stack, clicked = {}, page.click_start()
            shot, kind, cells = play.new_piece(page, stack, 1.0, since=clicked)
        else:
            kind, cells = falling_piece(shot, stack)
    turned = PLACEMENTS[kind]
    for code, cyrillic, placement in (("KeyO", False, 1), ("KeyI", False, 0), ("KeyI", False, 3),
                                      ("KeyO", False, 0), ("KeyO", True, 1), ("KeyI", True, 0)):
        key(code, cyrillic)
        wait_at(turned[placement], 0, f"kind {kind} in its placement {placement + 1} after {code}"
                + (" (Cyrillic)" * cyrillic), stack)

    # The pause, right after a row of gravity: the well is covered and stays covered past a
    # drop interval; the preview and the score stay; the piece is back where it was.
    start = offset_from(falling_piece(page.shot(), stack)[1], turned[0])
    shot, _ = page.wait_for("a row of gravity", lambda sh: (m := play.piece_at(stack, turned[0], 0)(sh)) and m != start,
                            1.5, seen=play.show_changes(stack))
    before = falling_piece(shot, stack)
    row, preview = shot.score_row(), shot.preview_kinds()
    key("KeyP")
    shot, _ = page.wait_for("the well covered after P", lambda sh: sh.well_black(), 1.0)
    covered = shot.when
    while shot.when - covered < 1.2:
        shot = page.shot()
        page.check(shot.well_black(), "something was drawn over the pause cover", shot)
    page.check(shot.preview_kinds() == preview and shot.score_row() == row,
               f"paused, the preview shows {shot.preview_kinds()} (was {preview}), the score row {shot.score_row()!r}"
               f" (was {row!r})", shot)
    key("KeyP", cyrillic=True)
    shot, after = page.wait_for("the piece again after the second P", lambda sh: falling_piece(sh, stack), 1.0)
    page.check(after == before, f"after the pause the piece is {after}, before it was {before}", shot)

    # The soft drop, right after a row of gravity: ten points a row at level 0.
    start = offset_from(after[1], turned[0])
    shot, _ = page.wait_for("a row of gravity", lambda sh: (m := play.piece_at(stack, turned[0], 0)(sh)) and m != start,
                            1.5, seen=play.show_changes(stack))
    score, cells = shot.score(), falling_piece(shot, stack)[1]
    page.check(score is not None, f"the score row reads {shot.score_row()!r}", shot)
    rest = play.landing(cells, stack)
    page.key_down("KeyK", CYRILLIC["KeyK"])
    try:
        page.wait_for("the piece at rest while K is held", lambda sh: all(sh.cell(*c) == kind for c in rest), 0.5,
                      seen=play.show_changes(stack))
    finally:
        page.key_up("KeyK", CYRILLIC["KeyK"])
    rows = min(y for _, y in cells) - min(y for _, y in rest)
    expected = score + 10 * rows
    page.wait_for(f"a score of {expected} after {rows} rows of soft drop from {score}",
                  lambda sh: sh.score() == expected, 1.0, seen=lambda sh: f"score row {sh.score_row()!r}")
    page_layout.check_accessible_score(page, expected)
    print(f"kind {kind}: turned both ways; {rows} rows of soft drop scored {10 * rows}")


if __name__ == "__main__":
    run(test, "web_play")
