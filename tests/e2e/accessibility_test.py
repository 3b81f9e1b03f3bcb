#!/usr/bin/env python3
"""The window as assistive technology reads it: at-spi2-core's accessibility bus in a private
D-Bus session, read with pyatspi as a screen reader reads it. Start is pressed through its
Press action, as a switch user presses it; real keys earn points, and the score is read back
from the tree against the score row on the screen."""

import importlib.util
import os
import shutil
import subprocess
import sys
import time

from device_pixels import well_box
from game_session import TITLE, Session, run, show_score
from pieces import falling_piece, show_changes
from play import drop_in_place, piece_or_game_over
from harness import SKIPPED, CheckFailed

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
PRIVATE_SESSION = "KELMORA_PRIVATE_SESSION"

# What the window holds besides the score and the well: the button and the nine labels, which
# read as the screen shows them before a game.
LABEL_NAMES = sorted(["Lines", "0", "Level", "0", "Next Piece:", "J = Left, L = Right, K = Down",
                      "I = Rotate, O = Rotate Other way", "", ""])


def in_private_session():
    """Runs this script again inside a D-Bus session of its own, unless it already is."""
    if os.environ.get(PRIVATE_SESSION):
        return
    missing = [tool for tool in ("dbus-run-session", BUS_LAUNCHER) if shutil.which(tool) is None]
    missing += [] if importlib.util.find_spec("pyatspi") else ["pyatspi"]
    if missing:
        print("SKIPPED: not installed: " + ", ".join(missing)
              + " (packages dbus-daemon, at-spi2-core, python3-pyatspi)")
        sys.exit(SKIPPED)
    env = {key: value for key, value in os.environ.items() if key != "AT_SPI_BUS_ADDRESS"}
    env[PRIVATE_SESSION] = "1"
    os.execvpe("dbus-run-session", ["dbus-run-session", "--", sys.executable, "-B", *sys.argv], env)


class AccessibleSession(Session):
    """The game started as for a screen reader's user: the accessibility bus runs first, and is
    switched on as the desktop switches it on. Qt 6.4 reads that switch once, when the game
    starts."""

    def _start(self):
        launcher = self.harness.start("at-spi-bus-launcher", [BUS_LAUNCHER, "--launch-immediately"],
                                      {**os.environ, "XDG_RUNTIME_DIR": self.harness.runtime()})
        status = ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                  "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                  "variant:boolean:true"]
        deadline = time.monotonic() + 10
        while subprocess.run(status, capture_output=True).returncode != 0:
            if launcher.poll() is not None or time.monotonic() > deadline:
                raise CheckFailed("the accessibility bus did not start")
            time.sleep(0.05)
        super()._start()


class Reader:
    """What a screen reader sees: the game's frame on the bus, and the score's text changes."""

    def __init__(self):
        import pyatspi  # connects to the accessibility bus, so only once it runs
        from gi.repository import GLib
        self.pyatspi, self.context = pyatspi, GLib.MainContext.default()
        self.told = []  # the texts the score announced, in order
        pyatspi.Registry.registerEventListener(self._text_changed, "object:text-changed:insert")

    def _text_changed(self, event):
        if event.source.name == "Score":
            self.told.append(event.any_data)

    def pump(self):
        while self.context.iteration(False):
            pass

    def frame(self, s):
        """The game's one frame, once the game is on the bus."""
        deadline = time.monotonic() + 10
        while True:
            apps = [app for app in self.pyatspi.Registry.getDesktop(0) if app is not None and app.name == "kelmora"]
            if apps:
                break
            s.check(time.monotonic() < deadline, "the game is not on the accessibility bus within 10 s")
            time.sleep(0.05)
        s.check(len(apps) == 1 and apps[0].childCount == 1, "the bus shows the game, or its windows, more than once")
        return apps[0][0]

    def wait_told(self, s, text, timeout=1.0):
        """Waits until the score's last announced text is this one."""
        deadline = time.monotonic() + timeout
        while not (self.told and self.told[-1] == text):
            s.check(time.monotonic() < deadline,
                    f"the score did not announce {text!r} within {timeout} s; it told {self.told[-3:]}")
            time.sleep(0.01)
            self.pump()


def children_by_role(frame):
    found = {}
    for child in frame:
        found.setdefault(child.getRoleName(), []).append(child)
    return found


def text_of(element):
    text = element.queryText()
    return text.getText(0, text.characterCount)


def shown_row(shot):
    """The score row as it reads on the screen, without its blank places."""
    return shot.score_row().replace(" ", "")


def extents_in(element, frame):
    """(x0, y0, x1, y1) of an element in the frame's pixels."""
    import pyatspi
    inner = element.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    outer = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return inner.x - outer.x, inner.y - outer.y, inner.x - outer.x + inner.width, inner.y - outer.y + inner.height


def check_tree(s, frame):
    """The frame, its twelve children and what each says before a game."""
    s.check(frame.getRoleName() == "frame" and frame.name == TITLE,
            f"the window is a {frame.getRoleName()!r} named {frame.name!r}")
    roles = children_by_role(frame)
    counts = {role: len(found) for role, found in roles.items()}
    # The score is one label, so the fifteen digits are no children of their own.
    s.check(counts == {"label": 10, "push button": 1, "canvas": 1}, f"the window holds {counts}")
    scores = [label for label in roles["label"] if label.name == "Score"]
    s.check(len(scores) == 1, "no single label named Score")
    score = scores[0]
    s.check(text_of(score) == "0", f"the score reads {text_of(score)!r} before a game")
    labels = sorted(label.name for label in roles["label"] if label is not score)
    s.check(labels == LABEL_NAMES, f"the labels read {labels}")
    well = roles["canvas"][0]
    s.check(well.name == "Well", f"the well is named {well.name!r}")
    # The well's rectangle is the one the game draws in, within a pixel at the edges.
    x0, y0, x1, y1 = extents_in(well, frame)
    s.check(all(abs(a - b) <= 1 for a, b in zip((x0, y0, x1, y1), well_box(1))), f"the well lies at {(x0, y0, x1, y1)}")
    start = roles["push button"][0]
    s.check(start.name == "Start", f"the button is named {start.name!r}")
    return score, start


def press(element, name):
    actions = element.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if name not in names:
        return False
    return actions.doAction(names.index(name))


def test(s):
    reader = Reader()
    frame = reader.frame(s)
    score, start = check_tree(s, frame)

    # Start through its action: the game starts as after a click, and the button is gone. The
    # pointer rests over the window, where the keys go.
    subprocess.run(["xdotool", "mousemove", "--window", s.window, "650", "520"], env=s.env, check=True)
    s.check(press(start, "Press"), "the Start button has no Press action, or it failed")
    shot, _ = s.wait_for("the first piece after Press", lambda sh: falling_piece(sh, {}) and sh.start_hidden(), 1.5,
                         seen=show_changes({}))
    s.check(not start.getState().contains(reader.pyatspi.STATE_SHOWING), "the Start button still shows after Press")

    # Pieces dropped with a held K, left, right and in the middle, until the score needs its
    # separator; after each, the tree reads what the row shows, and the score told it.
    stack = {}
    for moves in (["j"] * 4, ["l"] * 4, [], ["j"] * 2, ["l"] * 2, []):
        shot, state = s.wait_for("a new piece", piece_or_game_over(stack), 2.0, seen=show_changes(stack))
        s.check(state == "piece", "GAME OVER before the score reached a thousand", shot)
        if moves:
            s.keys(*moves)
        shot, stack = drop_in_place(s, stack)
        shot, _ = s.wait_for("the score in the tree as the row shows it", lambda sh: text_of(score) == shown_row(sh),
                             1.0, seen=lambda sh: show_score(sh) + f", the tree reads {text_of(score)!r}")
        reader.wait_told(s, shown_row(shot))
        if "," in shown_row(shot):
            break
    s.check("," in text_of(score), f"the score reads {text_of(score)!r} after six dropped pieces", shot)


if __name__ == "__main__":
    in_private_session()
    run(test, "e2e_accessibility", AccessibleSession)
