#!/usr/bin/env python3
"""The window as it opens, before any game: title, size, empty well, walls, score and key help."""

import subprocess
import time

from game_session import CLIENT_SIZE, TITLE, WHITE, run, score_row_text


def test(s):
    title = subprocess.run(["xdotool", "getwindowname", s.window], env=s.env,
                           capture_output=True, text=True).stdout.rstrip("\n")
    s.check(title == TITLE, f"window title {title!r}")
    info = subprocess.run(["xwininfo", "-id", s.window], env=s.env, capture_output=True, text=True).stdout
    size = tuple(int(line.split(":")[1]) for line in info.splitlines()
                 if line.strip().startswith(("Width:", "Height:")))
    s.check(size == CLIENT_SIZE, f"client area {size}, expected {CLIENT_SIZE}")

    shot = s.shot()
    s.check((shot.width, shot.height) == CLIENT_SIZE, f"screenshot of {shot.width}x{shot.height}", shot)
    cells = shot.cells()
    s.check(all(code == 0 for code in cells.values()) and shot.well_black(),
            "the well is not all black: " + str({p: c for p, c in cells.items() if c != 0}), shot)
    walls = {"left wall": [(279, y) for y in range(72, 554)],
             "right wall": [(497, y) for y in range(72, 554)],
             "floor": [(x, 553) for x in range(279, 498)]}
    for name, points in walls.items():
        wrong = [p for p in points if shot.pixel(*p) != WHITE]
        s.check(not wrong, f"{name} not white at {len(wrong)} pixels, first {wrong[:3]}", shot)
    row = shot.score_row()
    s.check(row == score_row_text(0), f"score row reads {row!r}, expected a single 0 at the right", shot)
    s.check(shot.text_shown(0) and shot.text_shown(1), "no key help beside the well", shot)
    s.check(shot.label_empty(2) and shot.label_empty(3), "text in the lower two message labels", shot)
    s.check(shot.start_visible(), "the Start button is not shown", shot)
    s.check(shot.preview() == 0, "the preview box is not empty", shot)

    # No game runs: the game's keys change nothing.
    s.keys("j", "l", "k", "o", "i", "p")
    time.sleep(0.4)
    after = s.shot()
    s.check(after.rgb == shot.rgb, "the window changed on key presses before Start", after)


if __name__ == "__main__":
    run(test, "e2e_idle_window")
