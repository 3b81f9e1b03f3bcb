#!/usr/bin/env python3
"""The page grows with its viewport and stays whole at fractional ratios: a 1920x1080 desktop
viewport shows the window at 1511x1080 CSS px, centred and sharp, as does a 4K screen at ratio 2;
at the ratios 1.25, 1.5, 1.75, 2.625, 2.75 and 3.5 the window lies on whole device pixels inside
the viewport (no negative offset), its outermost device pixels all its own; on the phones there,
each part of the phone layout whole and on device pixels (phone_layout.py)."""

import base64

from device import run
from game_design import BLACK
from fit_test import check_fit
from shot import Shot


# Size in CSS pixels, ratio, touch, the window's size in CSS pixels where the test pins it.
GROWN = (
    ((1920, 1080), 1, False, (1511, 1080)),  # a desktop window: 1080 / 566 is the scale
    ((1920, 1080), 2, False, (1511, 1080)),  # a 4K screen, 3840x2160 device pixels, at 200 %
)
RATIOS = (
    ((1536, 864), 1.25, False),
    ((1280, 720), 1.5, False),
    ((1097, 617), 1.75, False),
    ((412, 915), 2.625, True),  # where the window once stood at x = -1.14
    ((393, 873), 2.75, True),
    ((412, 892), 3.5, True),
)


def edge_faults(page, rect):
    """The window's outermost rows and columns of device pixels, read from a screenshot of its
    box: all the idle window's black, where a hairline of the page would show its grey."""
    left, top, width, height = rect
    data = page.cdp("Page.captureScreenshot", format="png", clip={
        "x": left, "y": top, "width": width, "height": height, "scale": 1})["data"]
    shot = Shot.from_png(base64.b64decode(data), page.ratio, 0)
    w, h = shot.width, shot.height
    edges = {"left": (0, 0, 1, h), "right": (w - 1, 0, w, h), "top": (0, 0, w, 1), "bottom": (0, h - 1, w, h)}
    return [f"{name} edge {sorted(shot.colours(box))[:3]}" for name, box in edges.items()
            if not shot.uniform(box, BLACK)]


def test(device):
    for size, ratio, touch, window in GROWN:
        what = f"{size[0]}x{size[1]} at ratio {ratio}"
        with device(size, ratio, mobile=False, touch=touch) as page:
            page.open()
            parts, _ = check_fit(page, what, None)
            w, h = parts["surface"][2:]
            page.check((round(w), round(h)) == window, f"{what}: the window is {w}x{h} CSS px, not {window}")
            print(f"{what}: the window at {parts['surface']}")
    for size, ratio, touch in RATIOS:
        what = f"{size[0]}x{size[1]} at ratio {ratio}"
        with device(size, ratio, mobile=touch, touch=touch) as page:
            page.open()
            parts, _ = check_fit(page, what, "below" if touch else None)
            if parts["layout"] == "phone":  # each part whole and on device pixels: phone_layout.py
                print(f"{what}: the phone layout")
                continue
            faults = edge_faults(page, parts["client"])
            page.check(not faults, f"{what}: the window at {parts['client']} is not whole: {'; '.join(faults)}")
            print(f"{what}: the window at {parts['client']}")


if __name__ == "__main__":
    run(test, "web_grow")
