#!/usr/bin/env python3
"""The window as it opens, before any game: title, size, empty well, walls, score and key help."""

import subprocess
import time

from device_pixels import wall_box
from game_design import CLIENT_SIZE, WALL_LINES, WHITE, score_row_text
from game_session import TITLE, run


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
    for name, line in WALL_LINES.items():
        colours = shot.colours(wall_box(line, shot.ratio))
        s.check(colours == {WHITE}, f"the {name} shows {sorted(colours)[:3]}, not white", shot)
    row = shot.score_row()
    s.check(row == score_row_text(0), f"score row reads {row!r}, expected a single 0 at the right", shot)
    s.check(shot.text_shown("lblScoring0") and shot.text_shown("lblScoring1"), "no key help beside the well", shot)
    s.check(shot.label_empty("lblScoring2") and shot.label_empty("lblScoring3"), "text in the lower two message labels", shot)
    s.check(shot.start_visible(), "the Start button is not shown", shot)
    s.check(shot.preview() == 0, "the preview box is not empty", shot)

    # No game runs: the game's keys change nothing.
    s.keys("j", "l", "k", "o", "i", "p")
    time.sleep(0.4)
    after = s.shot()
    s.check(after.rgb == shot.rgb, "the window changed on key presses before Start", after)


if __name__ == "__main__":
    run(test, "e2e_idle_window")
