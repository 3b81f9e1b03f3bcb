#!/usr/bin/env python3
"""The game on a real Wayland compositor: sway with its X11 backend nested in this test's own
Xvfb, the game on Qt's wayland platform. Keys and clicks go to sway's X11 window, which sway
hands on as Wayland input; screenshots are of that window. Covered: the window's app_id, title
and size, the player's keys and the pause (also on a Russian layout), and an output at scale 2,
where every line is two device pixels wide and the window reads as at scale 1.

sway refuses to run as root: as root, sway and the game run as the user nobody, with a runtime
folder of their own. Xvfb is started without -auth, so that user can reach it."""

import json
import os
import re
import subprocess
import time

from device_pixels import wall_box
from game_design import CLIENT_SIZE, LABELS, SPAWN, TURNED_I, WALL_LINES, WHITE, score_row_text
from game_session import TITLE, X_TOOLS, Session, piece_offset, play_controls, run, show_score
from harness import CheckFailed, User, plain_environment
from pieces import falling_piece, offset_from, show_changes
from play import play_to_game_over
from shot import Shot

APP_ID = os.environ["KELMORA_APP_ID"]  # the launcher entry's id, from CMake
OUTPUT = "X11-1"
# Device pixels of sway's output (its X window): at scale 2 it is 850 x 600, and the window fits.
OUTPUT_SIZE = (1700, 1200)
# K is held through a whole soft drop, which on sway, with a frame of the compositor between
# shots, can outlast the 600 ms after which sway's keyboards begin to repeat: a repeated K would
# then drop the next piece too, and the well would not stand still. A longer delay keeps the
# repeat out of the play, as on the X server. The window floats at its layout size, where sway
# would tile a window that can be resized.
SWAY_CONFIG = f"""output {OUTPUT} mode {OUTPUT_SIZE[0]}x{OUTPUT_SIZE[1]} position 0 0 scale 1
default_border none
default_floating_border none
focus_follows_mouse no
xwayland disable
input type:keyboard repeat_delay 2000
for_window [app_id="{APP_ID}"] floating enable
"""
TOOLS = {**X_TOOLS, "sway": "sway", "swaymsg": "sway", "setpriv": "util-linux"}

# Where the horizontal bars of each digit are measured, in the digit's 1320-unit drawing box:
# (x, y) on the top, centre and bottom bars, each 180 units away from every slanted segment.
BAR_POINTS = {"top": (720, 60), "center": (480, 660), "bottom": (600, 1260)}


class WaylandSession(Session):
    """sway on its own Xvfb, the game as a Wayland client of it; use with `with`."""

    def _start(self):
        self.scale = 1
        self.xvfb = self.harness.xvfb(f"{OUTPUT_SIZE[0] + 100}x{OUTPUT_SIZE[1] + 100}x24")
        self.user = User()
        self.sway = self.harness.sway(SWAY_CONFIG, {"DISPLAY": self.xvfb.display, "WLR_BACKENDS": "x11"}, self.user)
        self.game_path = self.user.reachable(self.game_path, self.sway.runtime)
        # For xdotool, import and xwininfo on sway's X window.
        self.env = plain_environment(self.harness.runtime(), DISPLAY=self.xvfb.display)
        self.window = self._sway_x_window()
        self.game_env = {**self.sway.env, "QT_QPA_PLATFORM": "wayland"}
        self.games = 0
        self._start_game()

    def _start_game(self):
        self.games += 1
        self.game = self.harness.start(f"game-{self.games}", [self.game_path], self.game_env, user=self.user)
        deadline = time.monotonic() + 10
        while (node := self.game_node()) is None:
            self._check_alive()
            if time.monotonic() > deadline:
                raise CheckFailed(f"no window with app_id {APP_ID} in sway within 10 s")
            time.sleep(0.05)
        self.place(node)
        self._xdotool("windowfocus", "--sync", self.window)
        self._wait_first_paint()

    def restart_game(self):
        """Closes the game and starts it again, on the outputs as they are now."""
        self.harness.end(self.game)
        deadline = time.monotonic() + 5
        while self.game_node() is not None:
            if time.monotonic() > deadline:
                raise CheckFailed("the window stayed in sway after the game ended")
            time.sleep(0.05)
        self._start_game()

    def _sway_x_window(self):
        """The X window of sway's output: the one top-level window of the X server with its size."""
        deadline = time.monotonic() + 10
        while True:
            tree = subprocess.run(["xwininfo", "-root", "-children"], env=self.env, capture_output=True,
                                  text=True).stdout
            found = re.findall(rf"^\s+(0x[0-9a-f]+) .*\s{OUTPUT_SIZE[0]}x{OUTPUT_SIZE[1]}\+0\+0", tree, re.MULTILINE)
            if len(found) == 1:
                return found[0]
            if time.monotonic() > deadline:
                raise CheckFailed(f"not one X window of sway's output within 10 s: {tree}")
            time.sleep(0.05)

    # sway

    def swaymsg(self, *command, kind="command"):
        out, err = self.sway.message(kind, " ".join(command))
        try:
            reply = json.loads(out)
        except json.JSONDecodeError:
            raise CheckFailed(f"swaymsg {' '.join(command)}: {out} {err}")
        if kind == "command" and not all(part.get("success") for part in reply):
            raise CheckFailed(f"sway refused {' '.join(command)!r}: {reply}")
        return reply

    def game_node(self):
        found = self.sway.windows(APP_ID)
        return found[0] if len(found) == 1 else None

    def place(self, node=None):
        """Reads where the window lies on the output, in logical pixels."""
        node = node or self.game_node()
        self.origin = (node["rect"]["x"], node["rect"]["y"])

    def at(self, x, y):
        """A point of the window's client area, in device pixels of sway's X window."""
        return round((self.origin[0] + x) * self.scale), round((self.origin[1] + y) * self.scale)

    # Looking: the client area in device pixels at the output's scale

    def shot(self):
        screen = self.import_window("sway's window")
        x0, y0 = self.at(0, 0)
        width, height = round(CLIENT_SIZE[0] * self.scale), round(CLIENT_SIZE[1] * self.scale)
        rows = [screen.rgb[3 * ((y0 + y) * screen.width + x0):3 * ((y0 + y) * screen.width + x0 + width)]
                for y in range(height)]
        self.last = Shot(width, height, b"".join(rows), screen.when, self.scale)
        return self.last

    # Acting

    def click_start(self):
        x, y = self.at(56, 528)
        self._xdotool("mousemove", "--window", self.window, str(x), str(y), "click", "1")
        clicked = time.monotonic()
        # Away from the button, still over the window.
        x, y = self.at(650, 520)
        self._xdotool("mousemove", "--window", self.window, str(x), str(y))
        return clicked


def line_widths(s):
    """Device-pixel widths of the walls and of every lit horizontal segment bar, from the last
    screenshot: {name: set of widths}."""
    full, scale = s.last, s.scale

    def lit(x, y):
        return sum(full.pixel(x, y)) > 384

    def run_through(x, y, dx, dy, reach):
        """Length of the lit run through (x, y) along (dx, dy), looking `reach` pixels either way
        for its first lit pixel; 0 when none is lit."""
        for k in sorted(range(-reach, reach + 1), key=abs):
            if lit(x + k * dx, y + k * dy):
                x, y = x + k * dx, y + k * dy
                break
        else:
            return 0
        length = 1
        for sign in (1, -1):
            step = 1
            while lit(x + sign * step * dx, y + sign * step * dy):
                step += 1
                length += 1
        return length

    def device(v):
        return int((v + 0.5) * scale)

    widths = {
        "left wall": {run_through(device(279), device(y), 1, 0, 2) for y in (100, 300, 500)},
        "right wall": {run_through(device(497), device(y), 1, 0, 2) for y in (100, 300, 500)},
        "floor": {run_through(device(x), device(553), 0, 1, 2) for x in (300, 390, 480)},
        "segment bars": set(),
    }
    unit = 735 / 1320 / 15
    for left in (32 + 48 * k for k in range(15)):
        for bx, by in BAR_POINTS.values():
            x, y = int((left + bx * unit) * scale), int((8 + by * unit) * scale)
            width = run_through(x, y, 0, 1, 3 * round(scale))
            if width:
                widths["segment bars"].add(width)
    return widths


def check_lines(s, width):
    widths = line_widths(s)
    for name, seen in widths.items():
        s.check(seen == {width}, f"at scale {s.scale} the {name} are {sorted(seen)} device pixels wide, "
                                 f"expected {width}", s.last)


def check_walls(s, shot):
    for name, line in WALL_LINES.items():
        colours = shot.colours(wall_box(line, shot.ratio))
        s.check(colours == {WHITE}, f"at scale {shot.ratio} the {name} shows {sorted(colours)[:3]}, not white", shot)


def check_keys_move_and_turn(s, layout):
    """On the falling piece: J and L move it, I turns it and O turns it back, P pauses and P
    goes on; the piece is whole and of one kind throughout."""
    shot, (kind, cells) = s.wait_for("a falling piece", lambda sh: falling_piece(sh, {}), 1.5, seen=show_changes({}))
    s.check(offset_from(cells, SPAWN[kind]) is not None, f"kind {kind} is not in its entry shape: {sorted(cells)}", shot)

    def stands(dx, placement, what):
        return s.wait_for(f"{what} ({layout})",
                          lambda sh: (m := piece_offset(sh, {}, kind, placement)) and m[0] == dx and m, 1.5,
                          seen=show_changes({}))
    start = offset_from(cells, SPAWN[kind])[0]
    s.keys("j")
    stands(start - 1, SPAWN[kind], "the piece one column left after J")
    s.keys("l")
    stands(start, SPAWN[kind], "the piece back after L")
    s.keys("i")
    stands(start, TURNED_I[kind], f"kind {kind} turned by I")
    s.keys("o")
    shot, _ = stands(start, SPAWN[kind], f"kind {kind} turned back by O")
    s.keys("p")
    s.wait_for(f"the well covered after P ({layout})", lambda sh: sh.well_black(), 1.0)
    s.keys("p")
    s.wait_for(f"the piece again after the second P ({layout})", lambda sh: falling_piece(sh, {}), 1.0,
               seen=show_changes({}))


def test(s):
    node = s.game_node()
    s.check(node["shell"] == "xdg_shell", f"the window came up through {node['shell']}, not as a Wayland client")
    s.check(node["name"] == TITLE, f"window title {node['name']!r}")
    size = (node["window_rect"]["width"], node["window_rect"]["height"])
    s.check(size == CLIENT_SIZE, f"client area {size} logical pixels, expected {CLIENT_SIZE}")
    outputs = s.swaymsg(kind="get_outputs")
    s.check([o["scale"] for o in outputs] == [1.0], f"output scales {[o['scale'] for o in outputs]}")

    shot = s.shot()
    s.check(shot.well_black() and shot.start_visible(), "the idle window shows no empty well or no Start", shot)
    check_walls(s, shot)
    s.check(shot.score_row() == score_row_text(0), f"the idle score row reads {shot.score_row()!r}", shot)
    check_lines(s, 1)

    # Start, moves against the walls, turns, the pause, the soft drop and its points, GAME OVER
    # and a new game: the same play as on X11.
    play_controls(s)

    # The keys act by their positions also on a layout whose letters are not Latin.
    s.swaymsg("input", "type:keyboard", "xkb_layout", "ru")
    layouts = {i.get("xkb_active_layout_name") for i in s.swaymsg(kind="get_inputs") if i["type"] == "keyboard"}
    s.check(layouts == {"Russian"}, f"keyboard layouts {layouts} after switching to ru")
    check_keys_move_and_turn(s, "Russian layout")
    before = play_to_game_over(s, {}, 45.0)
    before, _ = s.wait_for("Start after GAME OVER", lambda sh: sh.start_visible(), 1.0)
    time.sleep(0.3)
    before = s.shot()

    # The output goes to scale 2 under the running game. Qt 6.4 keeps the window's buffer at
    # scale 1 and sway scales it up: lines are two device pixels, and the window reads as before.
    s.swaymsg("output", OUTPUT, "scale", "2")
    s.swaymsg(f'[app_id="{APP_ID}"]', "move", "position", "20", "20")
    s.scale = 2
    s.place()
    s.check(s.origin == (20, 20), f"the window lies at {s.origin} after the move")
    s.wait_for("the window at twice its size", lambda sh: line_widths(s)["left wall"] == {2}, 3.0)
    time.sleep(0.3)
    check_reads_as(s, before)
    # What the game draws now keeps that size: a new game's score digits too.
    clicked = s.click_start()
    s.wait_for("the first piece after the change of scale", lambda sh: falling_piece(sh, {}), 1.0, since=clicked,
               seen=show_changes({}))
    s.wait_for("a score of 2 after a row of gravity", lambda sh: sh.score_row() == score_row_text(2), 2.0,
               seen=show_score)
    check_lines(s, 2)

    # Started on an output at scale 2, the game draws at twice the pixels itself.
    s.restart_game()
    shot = s.shot()
    s.check(drawn_at_twice(s.last), "at scale 2 the window is drawn at scale 1 and scaled up", s.last)
    check_lines(s, 2)
    check_walls(s, shot)
    s.check(shot.well_black() and shot.start_visible(), "no empty well or no Start at scale 2", shot)
    s.check(shot.score_row() == score_row_text(0), f"the idle score row reads {shot.score_row()!r} at scale 2", shot)
    clicked = s.click_start()
    shot, (kind, cells) = s.wait_for("the first piece at scale 2", lambda sh: falling_piece(sh, {}), 1.0,
                                     since=clicked, seen=show_changes({}))
    check_keys_move_and_turn(s, "Russian layout, scale 2")
    check_lines(s, 2)
    before = play_to_game_over(s, {}, 45.0)
    time.sleep(0.3)
    before = s.shot()
    check_lines(s, 2)

    # And back at scale 1 the window reads as before.
    s.swaymsg("output", OUTPUT, "scale", "1")
    s.scale = 1
    s.place()
    s.wait_for("the window at scale 1", lambda sh: line_widths(s)["left wall"] == {1}, 3.0)
    time.sleep(0.3)
    check_reads_as(s, before)


def check_reads_as(s, before):
    """The window reads as in the shot before: well, walls, score row, preview, messages."""
    after = s.shot()
    check_lines(s, round(s.scale))
    check_walls(s, after)
    s.check(after.cells() == before.cells(), f"the well reads otherwise at scale {s.scale}", after)
    s.check(after.score_row() == before.score_row(),
            f"the score row reads {after.score_row()!r} at scale {s.scale}, {before.score_row()!r} before", after)
    s.check(after.preview() == before.preview(), f"the preview shows {after.preview()}, before {before.preview()}",
            after)
    messages = [name for name, _, _, _ in LABELS if name.startswith("lblScoring")]
    s.check([after.text_shown(m) for m in messages] == [before.text_shown(m) for m in messages]
            and after.start_visible() == before.start_visible(), "the messages or Start changed", after)


def drawn_at_twice(full):
    """Whether a shot at scale 2 has detail finer than two device pixels: an image drawn at
    scale 1 and scaled up by two has every aligned 2 x 2 block in one colour. Read over the key
    help's text, whose edges the font smooths."""
    x0, y0, x1, y1 = (2 * v for v in (520, 112, 777, 201))
    return any(len({full.pixel(x, y), full.pixel(x + 1, y), full.pixel(x, y + 1), full.pixel(x + 1, y + 1)}) > 1
               for y in range(y0, y1, 2) for x in range(x0, x1, 2))


if __name__ == "__main__":
    run(test, "e2e_wayland", WaylandSession, TOOLS)
