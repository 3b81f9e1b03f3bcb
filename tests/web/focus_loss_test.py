#!/usr/bin/env python3
"""K held while the page loses the keyboard or is hidden: the key's release goes elsewhere, and
the game must still end its soft drop there, so the piece stops and every later row of gravity
scores 2 points at level 0, not the 10 of a held K. Three ways a page loses its keys: the focus
moves on to the browser's own controls, the window is minimised, another tab comes to the
front. A hidden page also pauses the game (hidden_page_test.py): there P resumes it before the
row of gravity is awaited."""

import page_focus
import play
from browser import run
from pieces import falling_piece

POINTS_PER_ROW = 2  # level 0, without the soft drop

# The test's own record of what the page went through; the page itself is not touched.
WATCH_SCRIPT = """
window.seenByTest = [];
for (const kind of ['blur', 'focus']) window.addEventListener(kind, () => seenByTest.push(kind));
document.addEventListener('visibilitychange', () => seenByTest.push(document.visibilityState));
"""


class FocusToBrowserControls:
    """The focus moves on to the browser's own controls; a click on the page brings the keys
    back."""

    what, events, hides = "the focus moves to the browser's controls", ["blur"], False

    def prepare(self, page):
        pass

    def lose(self, page):
        page_focus.focus_browser_controls(page)

    def regain(self, page):
        page.click(650, 500)  # beside the well, away from the button


class Minimised:
    what, events, hides = "the window is minimised", ["blur", "hidden"], True

    def prepare(self, page):
        self.window = page.cdp("Browser.getWindowForTarget")["windowId"]

    def lose(self, page):
        page.cdp("Browser.setWindowBounds", windowId=self.window, bounds={"windowState": "minimized"})

    def regain(self, page):
        page.cdp("Browser.setWindowBounds", windowId=self.window, bounds={"windowState": "normal"})


class OtherTab(page_focus.OtherTab):
    what, events, hides = "another tab comes to the front", ["blur", "hidden"], True

    def lose(self, page):
        self.to_front(page)

    def regain(self, page):
        self.back(page)


LOSSES = (FocusToBrowserControls(), Minimised(), OtherTab())
ATTEMPTS = 3  # a loss that comes only after the piece has landed tells nothing: try again


def lowest(piece):
    return min(y for _, y in piece[1])


def test(page):
    for loss in LOSSES:
        for attempt in range(1, ATTEMPTS + 1):
            if lose_while_falling(page, loss):
                break
            page.check(attempt < ATTEMPTS, f"when {loss.what}: in {ATTEMPTS} attempts the piece never stood in the air"
                       " just after the loss: the soft drop went on")


def lose_while_falling(page, loss):
    """K goes down on a piece that has just entered, and the page loses its keys at once.
    Returns whether the piece was still in the air then, and checks that it falls by gravity
    only from there on and that rows of gravity score as without K."""
    page.open()
    page.click_start()
    shot, kind, cells = play.new_piece(page, {})
    loss.prepare(page)
    page.script(WATCH_SCRIPT)
    page.key_down("KeyK")
    loss.lose(page)
    # Away from the page, the piece falls by gravity only: a row at most in the time of a
    # second screenshot. A hidden page is paused: nothing falls there.
    in_air = True
    if not loss.hides:
        away, later = page.shot(), page.shot()
        first, second = falling_piece(away, {}), falling_piece(later, {})
        in_air = bool(first) and play.falling_moves(away, {})
        if in_air:
            page.check(second and second[0] == first[0] and lowest(first) - lowest(second) <= 1,
                       f"when {loss.what}, the piece went on from row {lowest(first)} to {second}", later)
    loss.regain(page)
    seen = page.script("return window.seenByTest")
    page.check(all(event in seen for event in loss.events), f"when {loss.what}, the page saw {seen}, not {loss.events}")
    if loss.hides:
        page.press("KeyP")

    # The next row of gravity, of this piece or, had it landed before the loss, of the next.
    base = page.shot()
    while True:
        shot, _ = page.wait_for("a row of gravity", lambda sh: sh.cells() != base.cells(), 2.5)
        if play.one_row_down(base, shot):
            break
        base = shot
    points = (shot.score() or 0) - (base.score() or 0)
    page.check(points == POINTS_PER_ROW, f"when {loss.what}: a row of gravity scored {points} points, not "
               f"{POINTS_PER_ROW}: the soft drop outlived the release of K", shot)
    if loss.hides:
        print(f"{loss.what}: paused, resumed by P; a row of gravity then scored {points}")
    else:
        fell = f"{lowest((kind, cells)) - lowest(first)} rows" if in_air else "to its rest"
        print(f"{loss.what}: the piece fell {fell} before the loss; a row of gravity then scored {points}")
    page.key_up("KeyK")  # where the real release went; the page is given it all the same
    return in_air


if __name__ == "__main__":
    run(test, "web_focus_loss")
