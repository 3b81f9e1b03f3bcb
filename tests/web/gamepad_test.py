#!/usr/bin/env python3
"""A gamepad on the page: a stand-in for the Gamepad API, put in place before the page's own
scripts run, holds and lets go of buttons and sticks as a player's pad would. Its input must
reach the game through the page's one input queue (Kelmora.post), as the keyboard's does: every
button and stick direction of the standard layout, held moves that repeat and turns that do
not, two pads as one, a pad unplugged mid-hold, a page without the keyboard; no reading of
pads while none is connected; and a game played to GAME OVER with the pad alone."""

import time

import page_focus
import play
from browser import run

KEY_DOWN, KEY_UP, START_CLICK = 1, 2, 3
J, L, K, I, O, P = (ord(c) for c in "JLKIOP")

# The stand-in: pads of the standard mapping (17 buttons, 4 axes) the test connects and presses,
# a count of the page's calls of navigator.getGamepads() and of the frames the browser drew.
STAND_IN = """
(function () {
  const pads = [null, null, null, null];
  const standIn = window.standIn = {
    calls: 0, frames: 0, posted: [],
    connect: function (i) {
      pads[i] = {index: i, id: 'stand-in ' + i, connected: true, mapping: 'standard', timestamp: 0,
                 buttons: Array.from({length: 17}, function () { return {pressed: false, value: 0}; }),
                 axes: [0, 0, 0, 0]};
      const e = new Event('gamepadconnected');
      e.gamepad = pads[i];
      window.dispatchEvent(e);
    },
    disconnect: function (i) {
      const pad = pads[i];
      pad.connected = false;
      pads[i] = null;
      const e = new Event('gamepaddisconnected');
      e.gamepad = pad;
      window.dispatchEvent(e);
    },
    button: function (i, b, on) { pads[i].buttons[b] = {pressed: on, value: on ? 1 : 0}; },
    axis: function (i, a, v) { pads[i].axes[a] = v; },
  };
  Object.defineProperty(Navigator.prototype, 'getGamepads', {configurable: true, value: function () {
    ++standIn.calls;
    return pads.slice();
  }});
  (function count() { ++standIn.frames; requestAnimationFrame(count); })();
})();
"""

# The page's one way into the game, watched: every input with the time it was posted.
WATCH_POST = """
const post = Kelmora.post;
Kelmora.post = function (kind, key) {
  standIn.posted.push([kind, key, performance.now()]);
  return post.call(Kelmora, kind, key);
};
"""


class Pad:
    def __init__(self, page, index=0):
        self.page, self.index = page, index

    def connect(self):
        self.page.script("standIn.connect(arguments[0])", self.index)

    def disconnect(self):
        self.page.script("standIn.disconnect(arguments[0])", self.index)

    def button(self, b, on):
        self.page.script("standIn.button(arguments[0], arguments[1], arguments[2])", self.index, b, on)

    def axis(self, a, value):
        self.page.script("standIn.axis(arguments[0], arguments[1], arguments[2])", self.index, a, value)


def take(page, timed=None):
    """What was posted since the last take; with the times of posting added to `timed`."""
    raw = page.script("const p = standIn.posted; standIn.posted = []; return p")
    if timed is not None:
        timed.extend(raw)
    return [(kind, key) for kind, key, _ in raw]


def frames_pass(page, n=6):
    """Waits until the browser has drawn n more frames: every read of the pads in between is done."""
    start = page.script("return standIn.frames")
    page.harness.until(f"{n} frames", lambda: page.script("return standIn.frames") >= start + n, 5, poll=0.01)


def until_posted(page, what, wanted, timeout=3, timed=None):
    """Waits until the inputs posted since the last take include `wanted` in order; gives them all."""
    seen = []

    def test():
        seen.extend(take(page, timed))
        it = iter(seen)
        return all(w in it for w in wanted)
    deadline = time.monotonic() + timeout
    while not test():
        page.check(time.monotonic() < deadline, f"{what}: posted {seen}, not {wanted}")
        time.sleep(0.01)
    return seen


class PadPlayer:
    """The page as play.py drives a window, its soft-drop key the pad's d-pad down."""

    def __init__(self, page, pad):
        self.page, self.pad = page, pad

    def __getattr__(self, name):
        return getattr(self.page, name)

    def key_down(self, code):
        self.page.check(code == "KeyK", f"the pad player presses {code}")
        self.pad.button(13, True)

    def key_up(self, code):
        self.pad.button(13, False)


def test(page):
    page.cdp("Page.addScriptToEvaluateOnNewDocument", source=STAND_IN)
    page.open()
    page.script(WATCH_POST)

    # No pad: the page never asks for one.
    frames_pass(page, 30)
    page.check(page.script("return standIn.calls") == 0, "the page read the gamepads with none connected")

    # The press that makes the browser tell of a pad is Start's: it presses Start.
    pad = Pad(page)
    pad.connect()
    pad.button(9, True)
    until_posted(page, "Start while Start shows", [(START_CLICK, 0)])
    pad.button(9, False)
    frames_pass(page)
    shot, kind, cells = play.new_piece(page, {})
    take(page)

    # Every control, pressed and let go: one key-down and one key-up of its letter.
    controls = [
        ("d-pad left", ("button", 14), J), ("left stick left", ("axis", 0, -0.8), J),
        ("d-pad right", ("button", 15), L), ("left stick right", ("axis", 0, 0.8), L),
        ("d-pad down", ("button", 13), K), ("left stick down", ("axis", 1, 0.8), K),
        ("bottom face button", ("button", 0), I), ("left face button", ("button", 2), I),
        ("right face button", ("button", 1), O), ("top face button", ("button", 3), O),
        ("Start in a game", ("button", 9), P),
    ]
    for name, control, letter in controls:
        def hold(on):
            if control[0] == "button":
                pad.button(control[1], on)
            else:
                pad.axis(control[1], control[2] if on else 0)
        hold(True)
        until_posted(page, f"{name} pressed", [(KEY_DOWN, letter)])
        hold(False)
        seen = until_posted(page, f"{name} let go", [(KEY_UP, letter)])
        page.check(seen == [(KEY_UP, letter)], f"{name}: posted {seen} after the key-down")
        if letter == P:  # pause, and resume
            pad.button(9, True)
            until_posted(page, "Start again", [(KEY_DOWN, P)])
            pad.button(9, False)
            until_posted(page, "Start again let go", [(KEY_UP, P)])
    # A stick under half its travel does nothing.
    for axis, value in ((0, -0.4), (0, 0.4), (1, 0.4), (1, -0.9)):
        pad.axis(axis, value)
        frames_pass(page)
        pad.axis(axis, 0)
        page.check(take(page) == [], f"the stick's axis {axis} at {value} acted")

    # Held: a move repeats after the delay at the interval; a turn held beside it acts once.
    pad.button(0, True)
    pad.button(14, True)
    timed = []
    until_posted(page, "a held move's repeats", [(KEY_DOWN, I), (KEY_DOWN, J), (KEY_DOWN, J), (KEY_DOWN, J),
                                                (KEY_DOWN, J)], timeout=5, timed=timed)
    times = [t for kind, key, t in timed if key == J]
    gaps = [b - a for a, b in zip(times, times[1:])]
    # The delay and the interval, to a frame's time at most early (the page repeats at a frame).
    page.check(gaps[0] >= 400 - 17 and all(gap >= 40 - 17 for gap in gaps[1:]), f"held move's gaps: {gaps} ms")
    pad.button(14, False)
    pad.button(0, False)
    seen = until_posted(page, "the held move and turn let go", [(KEY_UP, J), (KEY_UP, I)])
    page.check((KEY_DOWN, I) not in seen, f"a held turn repeated: {seen}")
    print(f"held move: key-downs at {[round(t - times[0]) for t in times]} ms")

    # Two pads act as one; a pad unplugged mid-hold lets go of what it alone held.
    second = Pad(page, 1)
    second.connect()
    pad.button(13, True)
    until_posted(page, "the first pad's drop", [(KEY_DOWN, K)])
    second.button(13, True)
    second.axis(0, 0.9)
    until_posted(page, "the second pad's move beside the first pad's drop", [(KEY_DOWN, L)])
    pad.button(13, False)
    frames_pass(page)
    page.check((KEY_UP, K) not in take(page), "the drop was let go while the second pad held it")
    second.disconnect()
    until_posted(page, "the second pad unplugged mid-hold", [(KEY_UP, L), (KEY_UP, K)])

    # Without the keyboard no pad acts; back, what was held meanwhile acts once pressed again.
    pad.button(13, True)
    until_posted(page, "a drop before the blur", [(KEY_DOWN, K)])
    page_focus.focus_browser_controls(page)
    until_posted(page, "the blur", [(KEY_UP, K)])
    calls = page.script("return standIn.calls")
    pad.button(1, True)
    frames_pass(page, 10)
    page.check(page.script("return standIn.calls") == calls, "the page read the pads without the keyboard")
    page.click(650, 500)  # beside the well: the keyboard comes back
    page.harness.until("the keyboard back", lambda: page.script("return document.hasFocus()"), 5)
    frames_pass(page)
    page.check(take(page) == [], "a button held through the blur acted when the page came back")
    pad.button(1, False)
    pad.button(13, False)
    frames_pass(page)
    pad.button(1, True)
    until_posted(page, "pressed again", [(KEY_DOWN, O)])
    pad.button(1, False)
    frames_pass(page)

    # A game to GAME OVER with the pad alone, on the page loaded again: each piece dropped where
    # it enters.
    page.open()
    page.script(WATCH_POST)
    pad.connect()
    pad.button(9, True)
    until_posted(page, "Start on the page loaded again", [(START_CLICK, 0)])
    pad.button(9, False)
    shot = play.play_to_game_over(PadPlayer(page, pad), {}, timeout=60)
    page.check(shot.start_visible(), "Start does not show after GAME OVER", shot)
    take(page)
    pad.button(9, True)
    until_posted(page, "Start after GAME OVER", [(START_CLICK, 0)])
    pad.button(9, False)
    print("every control, held moves, two pads, an unplug, a blur and a game to GAME OVER by gamepad")


run(test, "gamepad")
