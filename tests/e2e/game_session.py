"""Runs the built game in an X server of its own and drives it as a player would.

Xvfb is the screen, xdotool presses the keys and clicks, ImageMagick's import takes the
screenshots; everything else is read from the pixels (tests/pylib/shot.py, the page's reader
too). The processes, the X server and the report of a failure are the harness's
(tests/pylib/harness.py); the game steps both windows share are in tests/pylib/play.py.
"""

import os
import subprocess
import sys
import time

from game_design import SPAWN, TURNED_I, TURNED_O, score_row_text, title
from harness import CheckFailed, Watch, check, main, plain_environment, screenshot
from pieces import falling_piece, offset_from, show_changes
from play import play_to_game_over
from shot import Shot

TITLE = title()


def piece_offset(shot, stack, kind, placement):
    """Offset of the falling piece from a placement, when it is of that kind and shape."""
    piece = falling_piece(shot, stack)
    return offset_from(piece[1], placement) if piece and piece[0] == kind else None


def show_score(shot):
    return f"score row {shot.score_row()!r}"


class Session(Watch):
    """One X server with one running game, started in a harness."""

    SCREEN = "1024x768x24"  # the X server's screen

    def __init__(self, harness, game, name):
        self.harness, self.game_path, self.name = harness, game, name
        self._start()

    def _start(self):
        self.xvfb = self.harness.xvfb(self.SCREEN)
        self.env = plain_environment(self.harness.runtime(), DISPLAY=self.xvfb.display, QT_QPA_PLATFORM="xcb")
        self.game = self.harness.start("game", [self.game_path], self.env)

        def window():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + TITLE + "$"],
                                   env=self.env, capture_output=True, text=True).stdout.split()
            check(len(found) <= 1, f"{len(found)} visible windows are titled {TITLE!r}")
            return found and found[0]
        self.window = self.harness.until(f"a visible window titled {TITLE!r}", window, 10, self.game)
        self._wait_first_paint()

    def _wait_first_paint(self):
        # Something shows once the first paint has begun; the rest of it follows at once.
        self.wait_for("anything drawn in the window", lambda s: s.rgb.count(0) < len(s.rgb), 5)
        time.sleep(0.3)

    def _check_alive(self):
        self.harness.check_running(self.game, "the game")

    # Looking

    def shot(self):
        self.last = self.import_window("the window")
        return self.last

    def import_window(self, what):
        """A screenshot of self.window, stamped with the middle of the time it took."""
        self._check_alive()
        shot = screenshot(self.env, self.window, Shot)
        if shot is None:
            self._check_alive()
            raise CheckFailed(f"import gave no screenshot of {what}")
        return shot

    # Acting

    def _xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True)

    def click_start(self):
        """Clicks inside the Start button; returns the time of the click."""
        self._xdotool("mousemove", "--window", self.window, "56", "528", "click", "1")
        clicked = time.monotonic()
        # Away from the button, still over the window: keys go where the pointer is.
        self._xdotool("mousemove", "--window", self.window, "650", "520")
        return clicked

    # Keys are xdotool's key names ("k"), or the KeyboardEvent.code of a letter key ("KeyK"),
    # as the page's tests and tests/pylib/play.py name them.

    def keys(self, *names):
        self._xdotool("key", "--delay", "30", *map(_key_name, names))

    def key_down(self, name):
        self._xdotool("keydown", _key_name(name))

    def key_up(self, name):
        self._xdotool("keyup", _key_name(name))

    def focus(self, window):
        """Gives the keyboard focus to an X window and waits until it has it. No window manager
        runs, so nothing else moves the focus; without this, keys go to the window under the
        pointer."""
        self._xdotool("windowfocus", "--sync", str(window))


# Game steps of the tests that play the desktop window

def wait_fall(s, kind):
    """Waits for the piece's next row of gravity; returns that shot and its offset from entry."""
    start = piece_offset(s.shot(), {}, kind, SPAWN[kind])
    s.check(start is not None, f"the kind-{kind} piece is not whole in its entry shape")
    shot, moved = s.wait_for("the next row of gravity", lambda sh: (
        (m := piece_offset(sh, {}, kind, SPAWN[kind])) and m != start and m), 1.5, seen=show_changes({}))
    s.check(moved == (start[0], start[1] - 1), f"the piece went from offset {start} to {moved}", shot)
    return shot, moved


def play_controls(s):
    """The player's keys on the first piece of a game, then play to GAME OVER and a new game:
    moves against the walls, turns both ways, the pause, the soft drop and its points."""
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
    expected = 2 * fallen + 10 * (lowest - 1)
    floor = {(x, y - (lowest - 1)): kind for x, y in falling_piece(shot, {})[1]}

    def on_floor(sh):
        """The piece on the floor; or, where a slow read missed the 330 ms before the next piece,
        that one entered over it, in the same shot as the score of its rows by K so far (gravity
        moves it only a second after it enters)."""
        if (m := piece_offset(sh, {}, kind, SPAWN[kind])) and m[0] == 0 and lowest + m[1] - moved[1] == 1:
            return "on the floor"
        next_piece = falling_piece(sh, floor)
        offset = next_piece and offset_from(next_piece[1], SPAWN[next_piece[0]])
        return offset and sh.score_row() == score_row_text(expected - 10 * offset[1]) and "the next piece over it"

    s.key_down("k")
    pressed = time.monotonic()
    try:
        shot, seen = s.wait_for("the piece on the floor while K is held", on_floor, 1.0, since=pressed,
                                seen=show_changes({}))
    finally:
        s.key_up("k")
    print(f"kind {kind}: {fallen} rows of gravity, {lowest - 1} by K, {seen} {shot.when - pressed:.3f} s "
          f"after K, score {expected}")
    if seen == "on the floor":
        s.wait_for(f"a score of {expected} ({fallen} rows of gravity, {lowest - 1} by K)",
                   lambda sh: sh.score_row() == score_row_text(expected), 1.0, seen=show_score)

    shot = play_to_game_over(s, floor, 45.0)
    s.wait_for("the Start button after GAME OVER", lambda sh: sh.start_visible(), 1.0)

    # A new game starts afresh.
    clicked = s.click_start()
    shot, (kind, cells) = s.wait_for("a lone piece in the new game", lambda sh: falling_piece(sh, {}), 1.0,
                                     since=clicked, seen=show_changes({}))
    s.check(offset_from(cells, SPAWN[kind]) == (0, 0), f"kind {kind} entered at {sorted(cells)}", shot)
    s.check(shot.score_row() == score_row_text(0), f"score row {shot.score_row()!r} in the new game", shot)
    s.check(shot.label_empty("lblScoring3") and shot.start_hidden(), "GAME OVER or Start still shown in the new game", shot)


def _key_name(name):
    return name[3:].lower() if len(name) == 4 and name.startswith("Key") else name


X_TOOLS = {"Xvfb": "xvfb", "xdotool": "xdotool", "import": "imagemagick"}


def run(test, name, session_class=None, tools=X_TOOLS):
    """The body of a test script: the game's path is the one argument. The session class
    (default Session) starts what the test plays on; tools maps the programs it needs to
    their packages."""
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} <path of the built game>")
    game = os.path.abspath(sys.argv[1])
    main(name, lambda harness: test((session_class or Session)(harness, game, name)), tools)
