#!/usr/bin/env python3
"""A hidden page pauses a running game as the pause key does, and releases a held K; shown
again, the game stays paused under the cover until P, and resumes with the same cells. Hidden
two ways: another tab comes to the front (the page loses the keyboard first: a blur, then
hidden), and a page that had already lost the keyboard to the browser's own controls is hidden
behind another tab (hidden with no blur, so only the hidden page's own release ends the soft
drop).

What the page shows while hidden is read from its canvas at the moment it is hidden: before the
page's own handler (a listener of the window's capture runs first) and after it (a listener of
the document added after the page's)."""

import time

import page_focus
from browser import run
from device_pixels import cell_box
from game_design import BLACK, COLUMNS, ROWS
from play import one_row_down

POINTS_PER_ROW = 2  # level 0, without the soft drop
SHOWN_PAUSED_S = 1.0  # long past a drop interval of level 0

# The test's own record of what the page went through and showed; the page itself is not touched.
WATCH_SCRIPT = """
const centres = arguments[0];
window.seenByTest = [];
window.wellByTest = {};
const well = (moment) => {
  const surface = document.getElementById('surface');
  const pixels = surface.getContext('2d').getImageData(0, 0, surface.width, surface.height).data;
  wellByTest[moment] = {
    cells: centres.map(([x, y]) => Array.from(pixels.slice((y * surface.width + x) * 4, (y * surface.width + x) * 4 + 3))),
    score: document.getElementById('score').getAttribute('aria-label'),
  };
};
for (const kind of ['blur', 'focus']) window.addEventListener(kind, () => seenByTest.push(kind));
window.addEventListener('visibilitychange', () => well('before the page saw it ' + document.visibilityState), true);
document.addEventListener('visibilitychange', () => {
  seenByTest.push(document.visibilityState);
  well('after the page saw it ' + document.visibilityState);
});
window.addEventListener('keydown', (e) => { if (e.code === 'KeyP') well('after P'); });
"""


class OtherTab(page_focus.OtherTab):
    what, events, unseen = "another tab comes to the front", ["blur", "hidden", "visible"], []

    def hide(self, page):
        self.to_front(page)

    def show(self, page):
        self.back(page)


class HiddenWithoutBlur(OtherTab):
    """The keyboard has gone to the browser's controls before K goes down (the key still reaches
    the page, as a touch key would), so the page is hidden with no blur."""

    what, events, unseen = "a page without the keyboard is hidden", ["hidden", "visible"], ["blur"]

    def prepare(self, page):
        super().prepare(page)
        page_focus.focus_browser_controls(page)


WAYS = (OtherTab(), HiddenWithoutBlur())


def cell_centres():
    """The device pixel at the centre of each well cell, at ratio 1."""
    centres = []
    for x in range(1, COLUMNS + 1):
        for y in range(1, ROWS + 1):
            x0, y0, x1, y1 = cell_box(x, y, 1)
            centres.append([(x0 + x1) // 2, (y0 + y1) // 2])
    return centres


def until_visibility(page, state):
    deadline = time.monotonic() + 5
    while page.script("return document.visibilityState") != state:
        page.check(time.monotonic() < deadline, f"the page is not {state} 5 s after the switch")
        time.sleep(0.02)


def test(page):
    for way in WAYS:
        hidden_mid_game(page, way)


def hidden_mid_game(page, way):
    page.open()
    page.click_start()
    page.wait_for("a piece", lambda sh: any(sh.cells().values()), 2.5)
    way.prepare(page)
    page.script(WATCH_SCRIPT, cell_centres())
    page.key_down("KeyK")  # held: its real release will go elsewhere
    way.hide(page)
    until_visibility(page, "hidden")
    seen = page.script("return wellByTest")
    before, hidden = seen["before the page saw it hidden"], seen["after the page saw it hidden"]
    page.check(any(cell != list(BLACK) for cell in before["cells"]),
               f"when {way.what}: the well was empty before the page was hidden")
    page.check(all(cell == list(BLACK) for cell in hidden["cells"]),
               f"when {way.what}: the page went on without the pause cover once hidden")

    way.show(page)
    until_visibility(page, "visible")
    events = page.script("return seenByTest")
    page.check(all(e in events for e in way.events) and not any(e in events for e in way.unseen),
               f"when {way.what}, the page saw {events}, not {way.events}" + (f" without {way.unseen}" if way.unseen else ""))
    # Shown again, it stays paused, covered, the score as it was, until P.
    shown = first = page.shot()
    while True:
        page.check(shown.well_black(), f"when {way.what}: shown again, the well is not covered", shown)
        score = page.script("return document.getElementById('score').getAttribute('aria-label')")
        page.check(score == before["score"], f"when {way.what}: shown again, the score row says {score!r}, "
                   f"before the page was hidden {before['score']!r}", shown)
        if shown.when - first.when > SHOWN_PAUSED_S:
            break
        shown = page.shot()

    page.press("KeyP")
    resumed = page.script("return wellByTest['after P']")
    page.check(resumed is not None and resumed["cells"] == before["cells"],
               f"when {way.what}: after P the well is not what it was when the page was hidden")
    # The game goes on, K released: a row of gravity scores as without the soft drop.
    base = page.shot()
    while True:
        shot, _ = page.wait_for("a row of gravity after P", lambda sh: sh.cells() != base.cells(), 2.5)
        if one_row_down(base, shot):
            break
        base = shot
    points = (shot.score() or 0) - (base.score() or 0)
    page.check(points == POINTS_PER_ROW, f"when {way.what}: after P a row of gravity scored {points} points, not "
               f"{POINTS_PER_ROW}: the soft drop outlived the hidden page", shot)
    print(f"{way.what}: paused with the cover from the moment it was hidden, shown covered for "
          f"{SHOWN_PAUSED_S} s, the same cells after P; a row of gravity then scored {points}")
    page.key_up("KeyK")  # where the real release went; the page is given it all the same


if __name__ == "__main__":
    run(test, "web_hidden_page")
