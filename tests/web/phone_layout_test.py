#!/usr/bin/env python3
"""The phone layout, where the whole window would be drawn under 0.75: upright on 390x844 at
ratio 3 the Well's box is at least 60 % of the viewport's height and at least 2.5 times the
box the window layout gave it (the window at 390 / 792: 106.4 x 242.9 CSS px), on 320x568 at
ratio 2 at least 55 %, lying on 844x390 at ratio 3 at least 80 %; every part whole, sharp and
beside the keys, no text under 12 CSS px, Start's face and text large (phone_layout.py); the
keyboard's help hidden beside touch keys and shown with a keyboard alone; and on a desktop
window of 792x566 the Well's element over the well's box of the window layout."""

from device import run
from phone_layout import check_phone

# Size, ratio, the keys' place, the least share of the viewport's height the Well's box takes.
PHONES = (
    ((390, 844), 3, "below", 0.60),
    ((320, 568), 2, "below", 0.55),
    ((844, 390), 3, "sides", 0.80),
)
TODAY_390 = (106.4, 242.9)  # the Well's box on 390x844 in the window layout, CSS px

WELL_SCRIPT = """
const r = document.getElementById('well').getBoundingClientRect();
return [r.left, r.top, r.width, r.height];
"""
HELP_SCRIPT = """
const help = document.getElementById('lblScoring0');
return [help.textContent, getComputedStyle(help).visibility];
"""


def test(device):
    for size, ratio, keys_at, share in PHONES:
        what = f"{size[0]}x{size[1]} at ratio {ratio}"
        with device(size, ratio) as page:
            page.open()
            parts, shot = check_phone(page, what, keys_at)
            _, _, (left, top, width, height) = parts["well"]
            page.check(height >= share * size[1], f"{what}: the Well's box {width:.1f}x{height:.1f} is "
                       f"{height / size[1]:.1%} of the viewport's height, under {share:.0%}")
            if size == (390, 844):
                page.check(width * height >= 2.5 * TODAY_390[0] * TODAY_390[1],
                           f"{what}: the Well's box {width:.1f}x{height:.1f} is not 2.5 times {TODAY_390}")
            text, visibility = page.script(HELP_SCRIPT)
            page.check(text.startswith("J = ") and visibility == "hidden",
                       f"{what}: the keyboard's help {text!r} is {visibility} beside the touch keys")
            print(f"{what}: the Well {width:.1f}x{height:.1f} CSS px, {height / size[1]:.1%} of the height, "
                  f"at r = {shot.ratio:.3f}")
    # A keyboard alone, on a window as narrow as a phone: the help shows, as in the window.
    with device((390, 844), 1, mobile=False, touch=False) as page:
        page.open()
        check_phone(page, "390x844 with a keyboard", None)
        text, visibility = page.script(HELP_SCRIPT)
        page.check(text.startswith("J = ") and visibility == "visible",
                   f"with a keyboard alone the keyboard's help {text!r} is {visibility}")
    # The window layout: the Well's element over the well's box as drawn, on whole device pixels
    # (its top at 880 twips is 58.67 px, drawn from the 59th).
    with device((792, 566), 1, mobile=False, touch=False) as page:
        page.open()
        box = page.script(WELL_SCRIPT)
        page.check(all(abs(a - b) < 0.01 for a, b in zip(box, (280, 59, 216, 493))),
                   f"792x566: the Well's element at {box}, not the well's box")


if __name__ == "__main__":
    run(test, "web_phone_layout")
