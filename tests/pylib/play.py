"""Game steps the tests of both windows share: waiting for pieces, dropping them with a held K,
telling a row of gravity, playing to the end of a game, and choosing where a piece goes so that
rows fill.

`window` is what drives a window and reads it: the desktop's Session (tests/e2e/game_session.py)
or the page's Page (tests/web/browser.py). Each has shot(), wait_for(), check() and fail() (see
harness.Watch), and key_down(code) and key_up(code) with keys named by their KeyboardEvent.code
("KeyK")."""

import time

from game_design import COLUMNS, PLACEMENTS, ROWS
from pieces import falling_piece, offset_from, settled, show_changes  # noqa: F401  show_changes for the tests


def piece_at(stack, placement, dx=None):
    """A test for the falling piece as the placement moved sideways by dx (any dx when None),
    at any row it has fallen to; gives its offset."""
    def test(shot):
        piece = falling_piece(shot, stack)
        moved = piece and offset_from(piece[1], placement)
        return moved and (dx is None or moved[0] == dx) and moved
    return test


def new_piece(window, stack, timeout=2.0, since=None):
    """Waits for a whole piece over the stack; (shot, kind, cells)."""
    shot, (kind, cells) = window.wait_for("a new piece", lambda sh: falling_piece(sh, stack), timeout, since=since,
                                          seen=show_changes(stack))
    return shot, kind, cells


def piece_or_game_over(stack):
    """A test for a shot: "over" when GAME OVER shows, "piece" when a whole piece is over the
    stack, else None."""
    def test(shot):
        if shot.text_shown("lblScoring3"):
            return "over"
        return "piece" if falling_piece(shot, stack) else None
    return test


def drop(window, landed, timeout=2.0):
    """Holds K until landed(shot) is truthy, then releases it; returns that shot. One key-down:
    a drop ends before a keyboard's repeat would begin (the game ignores the repeats that come
    during a lock's grey second), so the next piece falls by gravity."""
    window.key_down("KeyK")
    try:
        shot, _ = window.wait_for("the piece down after K", landed, timeout)
    finally:
        window.key_up("KeyK")
    return shot


def drop_in_place(window, stack):
    """Drops the falling piece where it stands: holds K until it rests, and returns (that shot,
    the stack with the piece in it). The piece rests when it can fall no further over the stack
    and two shots at least 0.05 s apart show it there; the first shot at rest is kept, so that
    however often the screen is read the span is reached. A shot that shows the next piece
    entered over the stack with this one where it comes down, straight below where it was last
    seen, ends the drop too: a slow screenshot may miss its rest, and even its landing, when it
    has only a few rows to fall. When it fills rows, the drop ends on the first shot after their
    grey second: the stack is what that shot shows."""
    rest, seen, result, cleared = [None], [None], [], [False]

    def rested(shot):
        if any(code == 8 for code in shot.cells().values()):
            cleared[0] = True
            return False
        if cleared[0]:
            result.append(settled(shot))
            return True
        piece = falling_piece(shot, stack)
        if not piece and seen[0]:
            kind, cells = seen[0]
            after = {**stack, **dict.fromkeys(landing(cells, stack), kind)}
            if falling_piece(shot, after):
                result.append(after)
                return True
        if rest[0]:
            since, (kind, cells) = rest[0]
            if piece == rest[0][1] and shot.when - since > 0.05:
                result.append({**stack, **dict.fromkeys(cells, kind)})
                return True
            if piece == rest[0][1]:
                return False
        seen[0] = piece or seen[0]
        rest[0] = (shot.when, piece) if piece and not falling_moves(shot, stack) else None
        return False
    shot = drop(window, rested)
    return shot, result[0]


def falling_moves(shot, stack):
    """True while the piece over the stack can still fall: a cell of it has a free cell below."""
    piece = falling_piece(shot, stack)
    return bool(piece) and all(y > 1 and stack.get((x, y - 1), 0) == 0 for x, y in piece[1] if (x, y - 1) not in piece[1])


def one_row_down(before, after):
    """True when two shots differ as one piece falling one row: each column it holds loses its
    top cell and gains the one below its bottom."""
    was, now = before.cells(), after.cells()
    changes = {pos: (was[pos], now[pos]) for pos in was if was[pos] != now[pos]}
    kinds = {code for pair in changes.values() for code in pair} - {0}
    if not changes or len(kinds) != 1 or None in kinds:
        return False
    left = sorted(pos for pos, (a, b) in changes.items() if a and not b)
    entered = sorted(pos for pos, (a, b) in changes.items() if b and not a)
    return (len(left) == len(entered) and [x for x, _ in left] == [x for x, _ in entered]
            and all(y2 < y1 for (_, y1), (_, y2) in zip(left, entered)))


def play_to_game_over(window, stack, timeout=30.0):
    """Drops every piece where it enters, over the settled stack, until GAME OVER shows; returns
    that shot."""
    started = time.monotonic()
    while True:
        shot, state = window.wait_for("a new piece or GAME OVER", piece_or_game_over(stack), 2.0,
                                      seen=show_changes(stack))
        if state == "over":
            return shot
        window.check(time.monotonic() - started < timeout, f"no GAME OVER after {timeout} s of dropped pieces", shot)
        shot, stack = drop_in_place(window, stack)


# Choosing a place for a piece

TURNS = {2: ((), ("KeyO",)), 4: ((), ("KeyO",), ("KeyO", "KeyO"), ("KeyI",))}


def landing(cells, stack):
    """The cells where a piece comes to rest when dropped straight down."""
    cells = set(cells)
    while all(y > 1 and (x, y - 1) not in stack for x, y in cells):
        cells = {(x, y - 1) for x, y in cells}
    return frozenset(cells)


def full_rows(cells):
    return [y for y in range(1, ROWS + 1) if all((x, y) in cells for x in range(1, COLUMNS + 1))]


def _merit(stack, placed):
    """How good the well is after a placement, by a well-tried weighing of what a player looks
    at: a low landing, rows cleared with the piece's own cells, few changes between filled and
    empty along rows and columns, no holes, no deep wells."""
    cells = set(stack) | set(placed)
    full = full_rows(cells)
    landing = sum(y for _, y in placed) / 4
    eroded = len(full) * sum(1 for _, y in placed if y in full)
    cells = {(x, y - sum(1 for r in full if r < y)) for x, y in cells if y not in full}

    def filled(x, y):
        return x < 1 or x > COLUMNS or y < 1 or (x, y) in cells
    columns, rows = range(1, COLUMNS + 1), range(1, ROWS + 1)
    row_changes = sum(1 for y in rows for x in range(1, COLUMNS + 2) if filled(x - 1, y) != filled(x, y))
    column_changes = sum(1 for x in columns for y in rows if filled(x, y - 1) != filled(x, y))
    heights = [max((y for column, y in cells if column == x), default=0) for x in columns]
    holes = sum(1 for x in columns for y in range(1, heights[x - 1]) if (x, y) not in cells)
    wells = 0
    for x in columns:
        depth = 0
        for y in reversed(rows):
            depth = depth + 1 if not filled(x, y) and filled(x - 1, y) and filled(x + 1, y) else 0
            wells += depth
    return (-4.50 * landing + 3.42 * eroded - 3.22 * row_changes - 9.35 * column_changes - 7.90 * holes
            - 3.39 * wells)


def best_place(kind, stack):
    """The turn keys, the sideways shift and the resting cells that fill rows best for a piece of
    that kind at its entry, over the stack; turned and shifted at the top of the well."""
    placements = PLACEMENTS[kind]
    best = None
    for keys, placement in zip(TURNS.get(len(placements), ((),)), placements):
        for dx in range(-8, 9):
            shifted = {(x + dx, y) for x, y in placement}
            if not all(1 <= x <= COLUMNS for x, _ in shifted) or shifted & set(stack):
                continue
            rest = landing(shifted, stack)
            merit = _merit(stack, rest)
            if best is None or merit > best[0]:
                best = (merit, keys, placement, dx, rest)
    return best[1:]
