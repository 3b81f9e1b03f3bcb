#!/usr/bin/env python3
"""Keys the page does not give the game at once. The Start button never takes the keyboard focus:
Tab passes it by, so Enter cannot click it. With Ctrl, Alt or Meta a letter is the browser's
shortcut: the falling piece stays where it is on Ctrl+L, Alt+J and Meta+L. And a key pressed in
a lock's grey second, while the game sleeps, waits in the page's queue for the second to end: P
pauses the game only once the rows have gone, and until then the grey rows stay."""

import time

import device_pixels
import game_design
import new_surface_test
import play
from browser import KEY_INFO, run
from harness import interval_within, show_interval
from pieces import falling_piece

FOCUS_SCRIPT = "const e = document.activeElement; return [e ? e.id || e.tagName : null, document.hasFocus()]"
START_HIDDEN_SCRIPT = "return document.getElementById('cmdStart').hidden"
# The modifier bits of the DevTools protocol's key events.
MODIFIED_KEYS = (("Ctrl", 2, "KeyL"), ("Alt", 1, "KeyJ"), ("Meta", 4, "KeyL"))


def press_with(page, modifier, code):
    key, key_code, _ = KEY_INFO[code]
    for kind in ("rawKeyDown", "keyUp"):
        page.cdp("Input.dispatchKeyEvent", type=kind, code=code, key=key, windowsVirtualKeyCode=key_code,
                 nativeVirtualKeyCode=key_code, modifiers=modifier)


def columns(shot):
    piece = falling_piece(shot, {})
    return piece and sorted({x for x, _ in piece[1]})


def test(page):
    page.open()
    page.press("Tab")
    focused, _ = page.script(FOCUS_SCRIPT)
    page.check(focused != "cmdStart", "Tab gave the Start button the keyboard focus")
    page.press("Enter")
    page.check(not page.script(START_HIDDEN_SCRIPT), "Tab, then Enter started a game")

    # The keyboard back to the page: a click on the well, which holds nothing to click.
    left, top, right, bottom = game_design.WELL_TWIPS
    page.click(device_pixels.css((left + right) / 2), device_pixels.css((top + bottom) / 2))
    page.check(page.script(FOCUS_SCRIPT)[1], "the page did not get the keyboard back from a click on it")

    page.click_start()
    shot, _, _ = play.new_piece(page, {})
    before = columns(shot)
    for name, modifier, code in MODIFIED_KEYS:
        press_with(page, modifier, code)
    deadline, seen = time.monotonic() + 0.3, 0
    while time.monotonic() < deadline:
        shot = page.shot()
        if (now := columns(shot)) is None:
            continue  # a frame that does not show the whole piece
        seen += 1
        page.check(now == before, f"the piece in columns {before} is in {now} after "
                   + ", ".join(f"{name}+{code[-1]}" for name, _, code in MODIFIED_KEYS), shot)
    page.check(seen > 0, "no shot showed the falling piece after the keys with modifiers")

    shot, full, _ = new_surface_test.clear_rows(page)
    grey = page.came(shot, lambda sh: sh.grey_rows())
    page.press("KeyP")
    pressed = time.monotonic()
    while time.monotonic() < grey[1] + 0.6:
        shot = page.shot()
        page.check(shot.grey_rows() == full, f"{shot.when - pressed:.3f} s after P in the lock's second the grey "
                   f"rows are {shot.grey_rows()}, not {full}: the key did not wait for the second", shot)
    shot, _ = page.wait_for("the pause cover after the lock's second", lambda sh: sh.well_black(), 2.0,
                            seen=lambda sh: sh.grey_rows())
    covered = page.came(shot, lambda sh: sh.well_black(), grey[1])
    page.check(interval_within(grey, covered, 0.9, float("inf")),
               f"the pause cover showed {show_interval(grey, covered)} after the grey rows, within the lock's second", shot)
    print(f"P in the lock's second paused the game {show_interval(grey, covered)} after the grey rows showed")


if __name__ == "__main__":
    run(test, "web_page_keys")
