#!/usr/bin/env python3
"""A game played by touch on an emulated phone, upright (390x844 CSS px at ratio 3), with real
touch events: Start tapped beside its small face, within its touch target; each touch key
tapped; a held key repeating to the wall; the pause key; a held drop that reaches the floor and
scores as a soft drop; J tapped by a second finger while the drop is held; a finger slid off the
drop key, which ends the soft drop; and none of it scrolls, zooms, selects or opens a menu."""

import play
from game_design import SPAWN, TURNED_I, TURNED_O
from device import run
from pieces import falling_piece, offset_from

POINTS_SOFT, POINTS_GRAVITY = 10, 2  # a row at level 0, with the drop held or without
ATTEMPTS = 3  # a second finger that comes only after the piece has landed tells nothing: again

# A point of Start's touch target outside its drawn face: where a finger that misses the face
# by a little still starts the game.
BESIDE_START_SCRIPT = """
const button = document.getElementById('cmdStart'), r = button.getBoundingClientRect();
for (let d = 30; d >= 1; d -= 0.5) {
  for (const [x, y] of [[r.left + r.width / 2, r.top - d], [r.left + r.width / 2, r.bottom + d],
                        [r.left - d, r.top + r.height / 2], [r.right + d, r.top + r.height / 2]]) {
    if (document.elementFromPoint(x, y) === button) return [x, y, d, [r.left, r.top, r.width, r.height]];
  }
}
return null;
"""


def wait_at(page, placement, dx, what, stack):
    return page.wait_for(what, play.piece_at(stack, placement, dx), 1.0, seen=play.show_changes(stack))


def gravity_row(page, stack):
    """Waits until the piece has just fallen a row by gravity; returns (shot, piece)."""
    start = falling_piece(page.shot(), stack)
    shot, piece = page.wait_for("a row of gravity", lambda sh: (p := falling_piece(sh, stack)) and p != start and p,
                                2.0, seen=play.show_changes(stack))
    return shot, piece


def at_rest(page, stack, kind, rest, timeout):
    return page.wait_for(f"the kind-{kind} piece at rest at {sorted(rest)}",
                         lambda sh: all(sh.cell(*c) == kind for c in rest), timeout, seen=play.show_changes(stack))[0]


# The test's own record of menus the page let the browser open.
MENUS_SCRIPT = """
window.menusSeen = 0;
addEventListener('contextmenu', (e) => { if (!e.defaultPrevented) ++menusSeen; });
"""


def test(page):
    page.open()
    page.script(MENUS_SCRIPT)
    beside = page.script(BESIDE_START_SCRIPT)
    if beside is None:  # the phone layout: the face is the target, at least 48 px high
        left, top, width, height = page.script("const r = document.getElementById('cmdStart')"
                                               ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]")
        page.check(width >= 48 and height >= 48, f"Start's face is {width}x{height} and no target reaches beside it")
        x, y, distance, face = left + width / 2, top + height / 2, 0, [left, top, width, height]
    else:
        x, y, distance, face = beside
    page.tap(x, y)
    shot, kind, cells = play.new_piece(page, {}, 1.0)
    page.check(offset_from(cells, SPAWN[kind]) == (0, 0), f"kind {kind} entered at {sorted(cells)}", shot)
    print(f"Start's face {face}: tapped {distance} CSS px beside it")

    # Each key: the moves, the turns both ways, a held J that repeats to the wall.
    stack = {}
    for code, placement, dx in (("KeyJ", SPAWN, -1), ("KeyL", SPAWN, 0), ("KeyO", TURNED_O, 0), ("KeyI", SPAWN, 0),
                                ("KeyI", TURNED_I, 0), ("KeyO", SPAWN, 0)):
        page.tap_key(code)
        wait_at(page, placement[kind], dx, f"the kind-{kind} piece after a tap of {code}'s touch key", stack)
    page.hold_key("KeyJ")
    try:
        wait_at(page, SPAWN[kind], 1 - min(x for x, _ in SPAWN[kind]), "the piece at the left wall while J is held",
                stack)
    finally:
        page.finger_up(0)
    page.tap_key("KeyL")
    shot, _ = wait_at(page, SPAWN[kind], 2 - min(x for x, _ in SPAWN[kind]), "the piece a column from the wall after"
                      " the held J was lifted and L tapped", stack)

    # The pause key: the well covered, then the same piece again.
    before = falling_piece(shot, stack)
    page.tap_key("KeyP")
    page.wait_for("the well covered after a tap of the pause key", lambda sh: sh.well_black(), 1.0)
    page.tap_key("KeyP")
    shot, after = page.wait_for("the piece again after the second tap", lambda sh: falling_piece(sh, stack), 1.0)
    page.check(after[0] == before[0] and offset_from(after[1], before[1]) in ((0, 0), (0, -1)),
               f"after the pause the piece is {after}, before it was {before}", shot)

    # A held drop: the piece to the floor, ten points a row.
    shot, piece = gravity_row(page, stack)
    score, rest = shot.score(), play.landing(piece[1], stack)
    page.check(score is not None, f"the score row reads {shot.score_row()!r}", shot)
    page.hold_drop()
    at_rest(page, stack, kind, rest, 0.5)
    rows = min(y for _, y in piece[1]) - min(y for _, y in rest)
    expected = score + POINTS_SOFT * rows
    page.wait_for(f"a score of {expected} after {rows} rows of a held drop from {score}",
                  lambda sh: sh.score() == expected, 1.0, seen=lambda sh: f"score row {sh.score_row()!r}")
    stack = {c: kind for c in rest}

    # J tapped by a second finger while the first holds the drop.
    for attempt in range(1, ATTEMPTS + 1):
        shot, kind, cells = play.new_piece(page, stack)
        moved = play.landing({(x - 1, y) for x, y in cells}, stack)
        straight = play.landing(cells, stack)
        page.hold_drop(tap="KeyJ")
        shot, where = page.wait_for("the piece at rest, held down", lambda sh: (
            "moved" if all(sh.cell(*c) == kind for c in moved) else
            "straight" if all(sh.cell(*c) == kind for c in straight) else None), 0.5, seen=play.show_changes(stack))
        stack = {**stack, **{c: kind for c in (moved if where == "moved" else straight)}}
        if where == "moved":
            break
        page.check(attempt < ATTEMPTS, f"in {ATTEMPTS} pieces the tap of J never moved a piece held down")
    print(f"J tapped while the drop was held: the piece moved a column, at attempt {attempt}")

    # A finger that slides off the drop key lets it go, and stays down off it: the piece falls on
    # by gravity, two points a row, or, when it was down before the finger slid, the next one
    # does. A drop still held would score ten a row, and its repeats would plunge the piece.
    shot, kind, cells = play.new_piece(page, stack)
    x, y = page.key_centre("KeyK")
    left, top, width, height = page.key_rect("KeyK")
    page.finger_down(0, x, y)
    page.finger_move(0, x, top - 40)  # up, off the key, onto the page beside the window
    away = page.shot()
    in_air = bool(falling_piece(away, stack)) and play.falling_moves(away, stack)
    if not in_air:  # down already: it lies where it entered, straight below
        stack = {**stack, **{c: kind for c in play.landing(cells, stack)}}
        shot, kind, cells = play.new_piece(page, stack)
    base, _ = gravity_row(page, stack)
    shot, piece = gravity_row(page, stack)
    points = (shot.score() or 0) - (base.score() or 0)
    page.check(points == POINTS_GRAVITY, f"with the finger slid off the drop key a row of gravity scored {points} "
               f"points, not {POINTS_GRAVITY}: the soft drop went on", shot)
    page.finger_up(0)
    rest = play.landing(piece[1], stack)
    page.hold_drop()
    at_rest(page, stack, kind, rest, 0.5)
    print("the finger slid off the drop key: the soft drop ended, for " + ("that piece" if in_air else "the next"))
    scrolled, scale, selected, menus = page.script(
        "return [scrollX + scrollY, visualViewport.scale, getSelection().toString(), menusSeen]")
    page.check(scrolled == 0 and scale == 1 and selected == "" and menus == 0,
               f"the touches scrolled the page by {scrolled}, zoomed it to {scale}, selected {selected!r}, "
               f"opened {menus} menus")


if __name__ == "__main__":
    run(test, "web_touch_play", (390, 844), 3)
