#!/usr/bin/env python3
"""The page in viewports of phones, a tablet and desktop windows: no scroll bar; the window
whole, centred, at the largest scale that fits beside the touch keys, drawn sharp at
the browser's ratio times that scale (walls of round(r) device pixels, read from a screenshot
in device pixels), also at fractional ratios, where the window must start on a device pixel and
stay whole in the viewport; the labels' font at 27 px times the scale; Start's touch target at least
48 px each way; the six touch keys, named by their actions, at least 48 px square and outside
the window, where the pointer is coarse, and none on a desktop with a mouse until a first
touch; a mouse and a pen on them act as a finger does."""

import base64
import time

import game_design
import page_layout
import phone_layout
import play
from device import KEY_NAMES, run
from shot import Shot

GAP = 8  # CSS pixels: the room the page may leave between the window and the keys

# Size in CSS pixels, ratio, a phone's or tablet's browser with a touch screen (or a desktop
# with a mouse), where the keys stand.
VIEWPORTS = (
    ((390, 844), 3, True, "below"),     # a phone, upright
    ((844, 390), 3, True, "sides"),     # the phone, lying
    ((1024, 768), 2, True, "sides"),    # a tablet, lying
    ((320, 320), 2, True, "below"),     # the smallest viewport the page fits
    ((600, 400), 1, False, None),       # a small desktop window
    ((1920, 1080), 1, False, None),     # a large one
    ((792, 566), 1, False, None),       # the window's own size: as at full scale, no key
    # Fractional ratios, where a whole CSS pixel is no whole device pixel: the window must still
    # start on one. Where the viewport's CSS pixels are no whole number of device pixels, the
    # browser gives it whole device pixels, a fraction of a CSS pixel more than its size.
    ((1366, 768), 1.25, False, None),   # a laptop at 125 %
    ((812, 375), 1.25, True, "sides"),  # a small phone, lying
    ((393, 851), 1.5, True, "below"),   # a phone, upright
    ((601, 962), 1.75, True, "below"),  # a tablet, upright
    ((412, 915), 2.625, True, "below"), # a phone, upright
    ((851, 393), 2.75, True, "sides"),  # a phone, lying
)

HIT_SCRIPT = """
const button = document.getElementById('cmdStart'), r = button.getBoundingClientRect();
const x0 = r.left + r.width / 2, y0 = r.top + r.height / 2, hits = (x, y) => document.elementFromPoint(x, y) === button;
let across = 0, down = 0;
for (let x = x0 - 60; x <= x0 + 60; x += 0.5) if (hits(x, y0)) across += 0.5;
for (let y = y0 - 60; y <= y0 + 60; y += 0.5) if (hits(x0, y)) down += 0.5;
const font = getComputedStyle(document.getElementById('lblNext')).fontSize;
return [across, down, [r.left, r.top, r.width, r.height], font];
"""


def marked(page, rect, within=1.0):
    """Light pixels inside a touch key, within its border: its mark. Read again for up to `within`
    seconds: after a new size or zoom the key may show its mark a frame after its new place."""
    left, top, width, height = rect
    inset = 8
    deadline = time.monotonic() + within
    while True:
        data = page.cdp("Page.captureScreenshot", format="png", clip={
            "x": left + inset, "y": top + inset, "width": width - 2 * inset, "height": height - 2 * inset,
            "scale": 1})["data"]
        shot = Shot.from_png(base64.b64decode(data), page.ratio, 0)
        if shot.light_pixels((0, 0, shot.width, shot.height)) >= 40 * page.ratio ** 2:
            return True
        if time.monotonic() >= deadline:
            return False


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def check_fit(page, what, keys_at, idle=True):
    """The page as it fits the device's viewport, the keys where `keys_at` says ("below",
    "sides" or None, none shown), the window's picture sharp; idle, before any game. A page in
    its phone layout is checked as that (phone_layout.py)."""
    parts = page.parts()
    if parts["layout"] == "phone":
        return phone_layout.check_phone(page, what, keys_at, idle)
    width, height = page.size
    ratio = page.ratio
    client_w, client_h, scroll_w, scroll_h, inner_w, inner_h = parts["viewport"]
    page.check((client_w, client_h) == (width, height) and scroll_w <= width and scroll_h <= height,
               f"{what}: a scroll bar or more to scroll: {parts['viewport']}")
    left, top, w, h = parts["surface"]
    page.check(parts["client"] == parts["surface"], f"{what}: the surface {parts['surface']} is not the client area "
               f"{parts['client']}")
    device_px = 1 / ratio + 1e-3
    centred = 1 + device_px  # CSS pixels: the page may keep the window on whole ones
    seen_w, seen_h = parts["visual"]  # the viewport's whole device pixels, in CSS pixels
    page.check(left >= -1e-3 and top >= -1e-3 and left + w <= seen_w + 1e-3 and top + h <= seen_h + 1e-3,
               f"{what}: the window at {parts['surface']} is not whole in the viewport of {seen_w}x{seen_h}")
    r = parts["drawn"]  # the surface's device pixels to the layout's CSS pixels
    s = r / ratio
    page.check(all(abs(b - size * r) <= 0.5 for b, size in zip(parts["backing"], (792, 566))),
               f"{what}: a backing store of {parts['backing']} device pixels is no scale of 792x566")
    page.check(all(abs(css * ratio - b) < 0.05 for css, b in zip((w, h), parts["backing"])),
               f"{what}: the surface's {w}x{h} CSS pixels are not its {parts['backing']} device pixels at ratio "
               f"{ratio}: the browser scales the picture")
    page.check(abs(left * ratio - round(left * ratio)) < 0.05 and abs(top * ratio - round(top * ratio)) < 0.05,
               f"{what}: the window's corner {left},{top} is not on a device pixel")

    keys = parts["keys"]
    if keys_at is None:
        page.check(not keys, f"{what}: touch keys shown on a desktop with a mouse: {keys}")
        # Centred, and as large as fits.
        page.check(abs(left - (width - w) / 2) <= centred and abs(top - (height - h) / 2) <= centred,
                   f"{what}: the window at {left},{top} is not centred")
        # Within two device pixels: the page keeps the window's width whole device pixels.
        page.check(s == 1 or abs(w - width) <= 2 * device_px or abs(h - height) <= 2 * device_px,
                   f"{what}: at scale {s:.3f} the window {w}x{h} could be larger")
    else:
        names = sorted(name for name, _, _ in keys)
        page.check(names == sorted(KEY_NAMES.values()), f"{what}: the touch keys are named {names}")
        for name, _, rect in keys:
            page.check(rect[2] >= 48 and rect[3] >= 48, f"{what}: the key {name!r} is {rect[2]}x{rect[3]} CSS px")
            page.check(marked(page, rect), f"{what}: the key {name!r} at {rect} shows no mark")
            page.check(rect[0] >= 0 and rect[1] >= 0 and rect[0] + rect[2] <= width and rect[1] + rect[3] <= height,
                       f"{what}: the key {name!r} at {rect} is not whole in the viewport")
            page.check(not overlap(rect, parts["surface"]), f"{what}: the key {name!r} at {rect} is over the window")
            if keys_at == "below":
                page.check(rect[1] >= top + h, f"{what}: the key {name!r} at {rect} is not below the window")
            else:
                page.check(rect[0] + rect[2] <= left or rect[0] >= left + w,
                           f"{what}: the key {name!r} at {rect} is not at a side of the window")
        for a in range(len(keys)):
            for b in range(a + 1, len(keys)):
                page.check(not overlap(keys[a][2], keys[b][2]),
                           f"{what}: keys {keys[a][0]!r} and {keys[b][0]!r} overlap")
        page.check(abs(left + w / 2 - width / 2) <= centred, f"{what}: the window at {left} is not centred across")
        if keys_at == "below":
            keys_top = min(rect[1] for _, _, rect in keys)
            # Centred in the room above the keys, as large as the viewport's width or that room
            # allows.
            page.check(abs(top - (keys_top - top - h)) <= GAP + 2 * centred,
                       f"{what}: the window from {top} to {top + h} is not centred above the keys at {keys_top}")
            page.check(s == 1 or abs(w - width) <= device_px or keys_top - h <= 2 * GAP + device_px,
                       f"{what}: at scale {s:.3f} the window {w}x{h} could be larger")
        else:
            page.check(abs(top - (height - h) / 2) <= centred, f"{what}: the window at {top} is not centred down")
            inner = (max(r[0] + r[2] for _, _, r in keys if r[0] < left), min(r[0] for _, _, r in keys if r[0] > left))
            page.check(s == 1 or abs(h - height) <= device_px or inner[1] - inner[0] - w <= 2 * GAP + device_px,
                       f"{what}: at scale {s:.3f} the window {w}x{h} could be larger between the keys at {inner}")

    across, down, face, font = page.script(HIT_SCRIPT)
    page.check(not idle or across >= 48 and down >= 48,
               f"{what}: Start's face {face} is a touch target of {across}x{down} CSS px")
    page.check(abs(float(font.removesuffix("px")) - 27 * s) < 0.01, f"{what}: the labels' font is {font} at scale {s}")

    # Choice: a page opened just after the emulated screen changed can show a frame or two of
    # the old screen's scale; the surface must be sharp within a second.
    shot, _ = page.wait_for(f"{what}: walls of round(r) device pixels at r = {r:.3f}",
                            lambda sh: not page_layout.wall_faults(sh), 1.0,
                            seen=lambda sh: "; ".join(page_layout.wall_faults(sh)))
    page.check(shot.ratio == r, f"{what}: a shot at {shot.ratio}, not {r}")
    faults = [f"cell {cell}: {colours}" for cell, colours in page_layout.well_faults(shot)]
    page.check(not faults, f"{what}: " + "; ".join(faults[:4]), shot)
    if not idle:
        return parts, shot
    page.check(shot.well_black(), f"{what}: the well is not all black: {page_layout.well_faults(shot)[:3]}", shot)
    page.check(shot.score_row() == game_design.score_row_text(0), f"{what}: the score row reads {shot.score_row()!r}",
               shot)
    page.check(shot.start_visible(), f"{what}: no Start button", shot)
    return parts, shot


def test(device):
    for size, ratio, touch, keys_at in VIEWPORTS:
        what = f"{size[0]}x{size[1]} at ratio {ratio}" + (" with touch" if touch else " with a mouse")
        with device(size, ratio, mobile=touch, touch=touch) as page:
            page.open()
            check_fit(page, what, keys_at)
            print(f"{what}: scale {page.window_ratio() / ratio:.3f}, keys {keys_at or 'none'}")
            if touch:
                continue
            # A mouse shows no key; a first touch does.
            page.click(3, 3)
            check_fit(page, what + " after a click", None)
            page.tap(3, 3)
            page.wait_for(f"{what}: the keys after a first touch", lambda shot: page.parts()["keys"], 1.0)
            check_fit(page, what + " after a first touch", "below" if size[1] >= size[0] else "sides")
            if size != (792, 566):
                # A mouse and a pen on the touch keys act as a finger does.
                page.tap_start(mouse=True)
                shot, kind, _ = play.new_piece(page, {})
                for code, pointer, dx in (("KeyJ", "mouse", -1), ("KeyL", "pen", 0)):
                    x, y = page.key_centre(code)
                    for event in ("mousePressed", "mouseReleased"):
                        page.cdp("Input.dispatchMouseEvent", type=event, x=x, y=y, button="left", clickCount=1,
                                 pointerType=pointer)
                    page.wait_for(f"{what}: the piece at column offset {dx} after {code}'s key by a {pointer}",
                                  play.piece_at({}, game_design.SPAWN[kind], dx), 1.0)
                continue
            # A game started and played with the mouse and the keyboard shows no key either.
            page.open()
            page.tap_start(mouse=True)
            shot, kind, _ = play.new_piece(page, {})
            page.press("KeyJ", "KeyP")
            page.wait_for("the well covered after P", lambda sh: sh.well_black(), 1.0)
            page.check(not page.parts()["keys"], f"touch keys after a game by the mouse: {page.parts()['keys']}")


if __name__ == "__main__":
    run(test, "web_fit")
