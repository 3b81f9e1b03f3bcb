#!/usr/bin/env python3
"""The touch keys as a player sees them on an upright phone (390x844 CSS px at ratio 3): from the
first paint, before the game's script has come, the page keeps the keys' band free and shows a
quiet loading line in the window's box, which is where the window stands once the game is
ready; with no game the keys but pause look inactive, and live once Start is tapped; a turn key
held for a second turns the piece once; the pause key shows and is named "resume" while the game
is paused, and "pause" again after; at GAME OVER the keys look inactive again."""

import base64
import time

import play
from device import run
from game_design import SPAWN, TURNED_I
from pieces import falling_piece, offset_from
from shot import Shot

SIZE, RATIO = (390, 844), 3

KEYS_SCRIPT = """
const rect = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
const loading = document.getElementById('loading');
return {
  client: rect(document.getElementById('client')),
  loading: loading && getComputedStyle(loading).display !== 'none' ? [loading.textContent, rect(loading),
            parseFloat(getComputedStyle(loading).fontSize)] : null,
  keys: [...document.querySelectorAll('#touchKeys button')].map((k) => [k.getAttribute('aria-label'),
          k.getAttribute('aria-disabled') === 'true', k.querySelector('path').getAttribute('d')]),
};
"""


def brightest(page, code):
    """The brightest device pixel of a touch key's mark, 0 to 765."""
    left, top, width, height = page.key_rect(code)
    data = page.cdp("Page.captureScreenshot", format="png", clip={
        "x": left + 8, "y": top + 8, "width": width - 16, "height": height - 16, "scale": 1})["data"]
    shot = Shot.from_png(base64.b64decode(data), page.ratio, 0)
    return max(sum(c) for c in shot.colours((0, 0, shot.width, shot.height)))


def keys_state(page):
    return {name: disabled for name, disabled, _ in page.script(KEYS_SCRIPT)["keys"]}


def wait_keys(page, what, test, timeout):
    deadline = time.monotonic() + timeout
    while not test(state := page.script(KEYS_SCRIPT)):
        if time.monotonic() > deadline:
            page.fail(f"not seen within {timeout} s: {what}; the keys: {state['keys']}")
        time.sleep(0.02)
    return state


def live(state):
    return all(not disabled for _, disabled, _ in state["keys"])


def idle(state):
    return all(disabled == (name not in ("pause", "resume")) for name, disabled, _ in state["keys"])


def test(device):
    # The page before the game: its script answers with nothing, so the game never comes.
    with device(SIZE, RATIO) as page:
        page.server.replaced["kelmora.js"] = b""
        page.open(until=(None,))
        before = page.script(KEYS_SCRIPT)
        page.check(before["loading"] is not None, "no loading line before the game is ready")
        text, (left, top, width, height), font = before["loading"]
        cl, ct, cw, ch = before["client"]
        page.check("Loading" in text and font >= 12 and cl <= left and ct <= top and left + width <= cl + cw
                   and top + height <= ct + ch, f"the loading line {before['loading']} is not in the window's box "
                   f"{before['client']}")
        page.check(ct + ch <= SIZE[1] - 136, f"the window's box {before['client']} is not above the keys' band")

    with device(SIZE, RATIO) as page:
        page.open()
        state = page.script(KEYS_SCRIPT)
        page.check(state["client"] == before["client"], f"the window's box moved from {before['client']} before the "
                   f"game to {state['client']} once it was ready")
        page.check(state["loading"] is None, f"the loading line still shows: {state['loading']}")
        page.check(idle(state), f"before a game the keys but pause are not marked inactive: {state['keys']}")
        dim, lit = brightest(page, "KeyJ"), brightest(page, "KeyP")
        page.check(dim < lit - 150, f"before a game J's mark ({dim}) looks as live as pause's ({lit})")

        page.tap_start()
        shot, kind, cells = play.new_piece(page, {}, 2.0)
        wait_keys(page, "every key live once the game runs", live, 1.0)
        page.check(brightest(page, "KeyJ") >= lit, "in a game J's mark is still dim")

        # A turn held for a second turns once, however long the finger stays.
        page.hold_key("KeyI")
        try:
            page.wait_for("the piece turned once", play.piece_at({}, TURNED_I[kind]), 1.0)
            held = time.monotonic()
            while time.monotonic() - held < 1.0:
                shot = page.shot()
                piece = falling_piece(shot, {})
                page.check(piece is None or offset_from(piece[1], TURNED_I[kind]),
                           f"{time.monotonic() - held:.2f} s into the held turn the piece is {piece}", shot)
        finally:
            page.finger_up(0)
        page.tap_key("KeyO")
        page.wait_for("the piece turned back by one tap of the other turn", play.piece_at({}, SPAWN[kind]), 1.0)

        # Pause: the key says resume, in its mark and its name; then pause again.
        marks = {name: d for name, _, d in page.script(KEYS_SCRIPT)["keys"]}
        page.tap_key("KeyP")
        page.wait_for("the well covered", lambda sh: sh.well_black(), 1.0)
        paused = wait_keys(page, "the pause key named resume", lambda st: "resume" in keys_state(page), 1.0)
        resume = [d for name, _, d in paused["keys"] if name == "resume"]
        page.check(resume and resume[0] != marks["pause"], f"paused, the key's mark is still pause's: {resume}")
        page.tap_key("KeyP")
        back = wait_keys(page, "the key named pause again", lambda st: "pause" in keys_state(page), 1.0)
        page.check([d for name, _, d in back["keys"] if name == "pause"] == [marks["pause"]],
                   "after the pause the key's mark is not pause's")

        # GAME OVER: the keys but pause inactive again.
        play.play_to_game_over(page, {})
        wait_keys(page, "the keys inactive after GAME OVER", idle, 1.0)


if __name__ == "__main__":
    run(test, "web_touch_keys")
