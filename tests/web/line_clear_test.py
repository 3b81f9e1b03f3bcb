#!/usr/bin/env python3
"""Line clears up to a level-up: pieces turned, moved and dropped where they fill rows best. Each
full row shows grey over its whole band for a second, then goes, the rows above come down, and
the line count and the score rise; the eighth line raises the level, and the window, the empty
cells, the labels and the score row take the level's colours."""

import device_pixels
import game_design
import page_layout
import play
from browser import run
from harness import interval_within, show_interval
from pieces import settled

LEVEL_UP_LINES = 8
MOST_PIECES = 60  # eight lines take some twenty pieces of this play, at most 35 in a thousand simulated games

STYLES_SCRIPT = """
return arguments[0].map((id) => { const s = getComputedStyle(document.getElementById(id)); return [s.backgroundColor, s.color]; });
"""


def place(page, stack, kind):
    """Turns, moves and drops the piece where it fills rows best; returns the shot that shows it
    at rest (or its full rows grey), the full rows and the cells as placed."""
    keys, placement, dx, rest = play.best_place(kind, stack)
    page.press(*keys)
    page.wait_for(f"kind {kind} turned by {keys}", play.piece_at(stack, placement), 1.0, seen=play.show_changes(stack))
    page.press(*(["KeyL"] * dx if dx > 0 else ["KeyJ"] * -dx))
    page.wait_for(f"kind {kind} moved by {dx} columns", play.piece_at(stack, placement, dx), 1.0,
                  seen=play.show_changes(stack))
    full = play.full_rows(set(stack) | rest)
    shot = play.drop(page, lambda sh: sh.grey_rows() if full else all(sh.cell(*c) == kind for c in rest))
    return shot, full, {**stack, **dict.fromkeys(rest, kind)}


def check_clear(page, shot, full, placed, lines):
    """The grey rows for a second, then the well without them; returns the stack after it."""
    grey = shot.grey_rows()
    page.check(grey == full, f"grey rows {grey}, full rows {full}", shot)
    wrong = {pos: code for pos, code in shot.cells().items() if pos[1] not in full and code != placed.get(pos, 0)}
    page.check(not wrong, f"cells besides the grey rows are not as placed: {wrong}", shot)
    faults = page_layout.well_faults(shot)
    page.check(not faults, f"well cells not one colour: {faults[:3]}", shot)
    score = shot.score()
    page.check(score is not None, f"the score row reads {shot.score_row()!r}", shot)

    grey = page.came(shot, lambda sh: sh.grey_rows())  # the shot place() waited for
    shot, _ = page.wait_for("the grey rows removed", lambda sh: not sh.grey_rows(), 2.5, seen=lambda sh: sh.grey_rows())
    removed = page.came(shot, lambda sh: not sh.grey_rows(), grey[1])
    print(f"rows {full} grey for {show_interval(grey, removed)} (from the first shot that showed them to the first without)")
    page.check(interval_within(grey, removed, 0.9, 1.6),
               f"the grey rows showed for {show_interval(grey, removed)}, not about one second", shot)
    expected = {(x, y - sum(1 for r in full if r < y)): code for (x, y), code in placed.items() if y not in full}
    cells_now = settled(shot)
    page.check(cells_now == expected, f"after the clear the well holds {sorted(cells_now.items())}, "
               f"expected {sorted(expected.items())}", shot)
    caption = page.script("return document.getElementById('lblLines').textContent")
    page.check(caption.strip() == str(lines), f"#lblLines says {caption!r} after {lines} cleared rows")
    page.wait_for("a higher score", lambda sh: (sh.score() or 0) > score, 1.0,
                  seen=lambda sh: f"score row {sh.score_row()!r}, before {score}")
    return expected


def check_level_colours(page, level):
    back, fore = game_design.LEVEL_COLOURS[level % 8]
    shot = page.shot()
    # The top two rows, empty but for a piece that may have entered.
    colours = set()
    for x in range(1, game_design.COLUMNS + 1):
        for y in (25, 26):
            left, top, right, bottom = device_pixels.cell_box(x, y, shot.ratio)
            colours.add(shot.pixel((left + right) // 2, (top + bottom) // 2))
    page.check(colours <= {back} | set(game_design.KIND_COLOURS.values()) and back in colours,
               f"level {level}: the well's empty cells show {colours}, not {back}", shot)
    beside = shot.pixel(round(272 * shot.ratio), round(300 * shot.ratio))  # between the labels and the well
    page.check(beside == back, f"level {level}: the window shows {beside}, not {back}", shot)
    for place in range(game_design.DIGIT_COUNT):
        found = shot.colours(device_pixels.digit_box(place, shot.ratio))
        page.check(back in found and (place < 14 or fore in found),
                   f"level {level}: digit {place} shows {sorted(found)[:4]}, not {fore} on {back}", shot)
    css = [f"rgb({r}, {g}, {b})" for r, g, b in (back, fore)]
    names = [name for name, _, _, _ in game_design.LABELS]
    for name, styles in zip(names, page.script(STYLES_SCRIPT, names)):
        page.check(styles == css, f"level {level}: #{name} is {styles[1]} on {styles[0]}, not {css[1]} on {css[0]}")


def test(page):
    page.open()
    clicked = page.click_start()
    shot, kind, cells = play.new_piece(page, {}, 1.0, since=clicked)
    stack, lines = {}, 0
    for pieces in range(1, MOST_PIECES + 1):
        shot, full, placed = place(page, stack, kind)
        if full:
            lines += len(full)
            stack = check_clear(page, shot, full, placed, lines)
        else:
            stack = placed
        if lines >= LEVEL_UP_LINES:
            break
        shot, kind, cells = play.new_piece(page, stack)
    else:
        page.fail(f"{lines} lines in {MOST_PIECES} pieces")
    print(f"{lines} lines in {pieces} pieces")
    caption = page.script("return document.getElementById('lblLevel').textContent")
    page.check(caption.strip() == "1", f"#lblLevel says {caption!r} after {lines} lines")
    check_level_colours(page, 1)
    page.wait_for("the next piece", play.piece_or_game_over(stack), 1.0, seen=play.show_changes(stack))


if __name__ == "__main__":
    run(test, "web_line_clear")
