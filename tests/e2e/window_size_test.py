#!/usr/bin/env python3
"""The desktop window at other sizes, on a real X server with no window manager: made twice its
size and half its size mid-game through the window's own geometry (xdotool windowsize), its
contents are drawn whole at the largest scale that fits, centred, the walls round(scale) device
pixels wide where that scale puts them, the same cells in the well, the preview and a score in
the score row; back at its layout size it reads as before. Then, on a screen of 640 x 480, the
window opens whole at the largest scale that fits, and a click on Start where it is drawn starts
a game. Last, under a window manager (sway, the one tests/e2e/wayland_test.py runs), mid-game:
tiled over the whole output (sway's maximised), made full screen by sway's own command, left
again, and made full screen by F11 and left by F11."""

import math
import subprocess

from device_pixels import css, wall_box
from game_design import BLACK, CLIENT_SIZE, START_TWIPS, WALL_LINES, WHITE
from game_session import Session, run
from pieces import falling_piece, show_changes
from play import drop_in_place, new_piece
from shot import Shot
from wayland_test import APP_ID, TOOLS, WaylandSession


def fit(width, height):
    """The scale the window draws its contents at, and where they lie: (scale, left, top,
    width, height) in pixels. Edges are rounded half away from zero, as everywhere."""
    scale = min(width / CLIENT_SIZE[0], height / CLIENT_SIZE[1])
    inner = (math.floor(CLIENT_SIZE[0] * scale + 0.5), math.floor(CLIENT_SIZE[1] * scale + 0.5))
    return scale, (width - inner[0]) // 2, (height - inner[1]) // 2, inner[0], inner[1]


class SizedSession(Session):
    """A session whose shots are the window's contents at the scale its size gives them: every
    reading of the well, the preview, the walls and the score row works at that scale."""

    SCREEN = "1700x1200x24"

    def shot(self):
        whole = self.import_window("the window")
        self.size = (whole.width, whole.height)
        scale, left, top, width, height = fit(*self.size)
        rows = [whole.rgb[3 * ((top + y) * whole.width + left):3 * ((top + y) * whole.width + left + width)]
                for y in range(height)]
        self.last = Shot(width, height, b"".join(rows), whole.when, scale)
        # The back colour all round the contents.
        self.margins = set().union(*(whole.colours(box) for box in (
            (0, 0, left, whole.height), (left + width, 0, whole.width, whole.height),
            (0, 0, whole.width, top), (0, top + height, whole.width, whole.height))))
        return self.last

    def geometry(self):
        """The window's place and size on the screen: (x, y, width, height)."""
        info = subprocess.run(["xwininfo", "-id", self.window], env=self.env, capture_output=True, text=True).stdout
        fields = {k.strip(): v.strip() for k, _, v in (line.partition(":") for line in info.splitlines())}
        return tuple(int(fields[name]) for name in ("Absolute upper-left X", "Absolute upper-left Y", "Width",
                                                    "Height"))

    def resize(self, width, height):
        self._xdotool("windowsize", "--sync", self.window, str(width), str(height))


class SmallScreen(SizedSession):
    SCREEN = "640x480x24"


class ManagedSession(WaylandSession):
    """The game under sway: shots are the window's contents at the scale of the size sway gave it."""

    def shot(self):
        screen = self.import_window("sway's window")
        rect = self.game_node()["rect"]
        self.size = (rect["width"], rect["height"])
        scale, left, top, width, height = fit(*self.size)
        x0, y0 = rect["x"] + left, rect["y"] + top
        rows = [screen.rgb[3 * ((y0 + y) * screen.width + x0):3 * ((y0 + y) * screen.width + x0 + width)]
                for y in range(height)]
        self.last = Shot(width, height, b"".join(rows), screen.when, scale)
        return self.last

    def state(self):
        node = self.game_node()
        return ("full screen" if node.get("fullscreen_mode") else "floating" if node["type"] == "floating_con"
                else "tiled")


def walls_drawn(shot):
    return all(shot.colours(wall_box(line, shot.ratio)) == {WHITE} for line in WALL_LINES.values())


def check_walls(s, shot):
    """Every wall is white and round(scale) pixels wide: no white just outside it."""
    s.check(walls_drawn(shot), f"a wall is not white at scale {shot.ratio:.4f}", shot)
    left, right, floor = (wall_box(WALL_LINES[name], shot.ratio) for name in ("left wall", "right wall", "floor"))
    width = max(1, math.floor(shot.ratio + 0.5))
    for name, (x0, y0, x1, y1) in (("left wall", left), ("right wall", right), ("floor", floor)):
        s.check((x1 - x0 if name != "floor" else y1 - y0) == width, f"the {name} is not {width} pixels wide", shot)
    beside = [(left[0] - 1, left[1], left[0], floor[1]), (left[2], left[1], left[2] + 1, floor[1]),
              (right[0] - 1, right[1], right[0], floor[1]), (right[2], right[1], right[2] + 1, floor[1]),
              (left[2], floor[1] - 1, right[0], floor[1]), (left[0], floor[3], right[2], floor[3] + 1)]
    for box in beside:
        s.check(WHITE not in shot.colours(box), f"white beside a wall at {box}: a wall too wide", shot)


def start_mid_game(s):
    """A game with a settled piece and the next one falling: (stack, kind, preview)."""
    clicked = s.click_start()
    new_piece(s, {}, since=clicked)
    _, stack = drop_in_place(s, {})
    shot, kind, _ = new_piece(s, stack)
    preview = shot.preview()
    s.check(preview in range(1, 8), f"the preview shows {preview}", shot)
    print(f"stack {sorted(stack)}, kind {kind} falling, preview {preview}")
    return stack, kind, preview


def check_same_game(s, what, shot, game):
    """At the new size: the walls, the stack and the falling piece, the preview, a score."""
    stack, kind, preview = game
    check_walls(s, shot)
    piece = falling_piece(shot, stack)
    s.check(piece is not None and piece[0] == kind,
            f"{what}: the well is not the stack and the kind-{kind} piece: {show_changes(stack)(shot)}", shot)
    s.check(shot.preview() == preview, f"{what}: the preview shows {shot.preview()}, not {preview}", shot)
    # Below scale 1 a segment's layout pixel is less than a pixel, closer than the row's reader
    # can tell segments apart; tests/qt reads the digits' lines there.
    s.check(shot.ratio < 1 or shot.score() is not None, f"{what}: the score row reads {shot.score_row()!r}", shot)
    print(f"{what}: scale {shot.ratio:.4f}, walls {max(1, math.floor(shot.ratio + 0.5))} px, score {shot.score()}")


def test(s):
    game = start_mid_game(s)
    for size in ((1584, 1132), (396, 283), (1000, 900), CLIENT_SIZE):
        s.resize(*size)
        scale = fit(*size)[0]
        shot, _ = s.wait_for(f"the window at {size} drawn at scale {scale:.4f}",
                             lambda sh: s.size == size and walls_drawn(sh), 3.0)
        check_same_game(s, f"{size}", shot, game)
        s.check(s.margins <= {BLACK}, f"at {size} the window shows {sorted(s.margins)[:3]} beside its contents", shot)

    # A screen smaller than the window: it opens whole, at the largest scale that fits.
    small = SmallScreen(s.harness, s.game_path, s.name)
    x, y, width, height = small.geometry()
    small.check((width, height) == (640, 457), f"on 640 x 480 the window is {width} x {height}, not 640 x 457")
    small.check(x >= 0 and y >= 0 and x + width <= 640 and y + height <= 480,
                f"the window at {x}, {y} is not whole on the screen")
    shot = small.shot()
    check_walls(small, shot)
    small.check(shot.start_visible(), "Start is not drawn where the scale puts it", shot)
    scale, left, top, _, _ = fit(width, height)
    centre = (left + css(START_TWIPS[0] + START_TWIPS[2] / 2) * scale,
              top + css(START_TWIPS[1] + START_TWIPS[3] / 2) * scale)
    small._xdotool("mousemove", "--window", small.window, str(round(centre[0])), str(round(centre[1])), "click", "1")
    small._xdotool("mousemove", "--window", small.window, "600", "400")
    new_piece(small, {})
    shot = small.shot()
    small.check(shot.start_hidden(), "Start still shows in the game", shot)
    print(f"640 x 480: the window {width} x {height} at {x}, {y}, scale {scale:.4f}; Start clicked, a game runs")
    small.harness.end(small.game)
    small.xvfb.end()

    # Under a window manager.
    managed = ManagedSession(s.harness, s.game_path, s.name)
    game = start_mid_game(managed)
    output = (1700, 1200)
    steps = (("tiled over the output", lambda: managed.swaymsg(f"[app_id={APP_ID}]", "floating", "disable"), "tiled"),
             ("full screen by sway", lambda: managed.swaymsg(f"[app_id={APP_ID}]", "fullscreen", "enable"),
              "full screen"),
             ("out of full screen by sway", lambda: managed.swaymsg(f"[app_id={APP_ID}]", "fullscreen", "disable"),
              "tiled"),
             ("full screen by F11", lambda: managed.keys("F11"), "full screen"),
             ("out of full screen by F11", lambda: managed.keys("F11"), "tiled"))
    for what, act, state in steps:
        act()
        shot, _ = managed.wait_for(f"the window {what}", lambda sh: (
            managed.state() == state and managed.size == output and walls_drawn(sh)), 3.0)
        check_same_game(managed, what, shot, game)


if __name__ == "__main__":
    run(test, "e2e_window_size", SizedSession, TOOLS)
