#!/usr/bin/env python3
"""The page and its manifest agree: one theme colour, the page's own grey, in the manifest's
theme and background colours and the page's `theme-color`; beside the icons of 192 and 512
pixels a maskable icon of 512, whose mask of any shape cuts nothing of the icon (everything
not black lies inside the central circle of 40 % radius); and the offline set keeps it."""

import base64
import json
import math
import os

from browser import run
from shot import decode_png

PAGE_GREY = "#303030"

THEME_SCRIPT = """
const meta = document.querySelector('meta[name="theme-color"]');
return [meta && meta.content, getComputedStyle(document.body).backgroundColor];
"""


def test(page):
    page.open()
    meta, body = page.script(THEME_SCRIPT)
    page.check(meta == PAGE_GREY and body == "rgb(48, 48, 48)",
               f"the page's theme-color is {meta!r} and its colour {body!r}, not {PAGE_GREY}")
    page.script("const link = document.createElement('link'); link.rel = 'manifest';"
                " link.href = 'manifest.webmanifest'; if (!document.querySelector('link[rel=manifest]'))"
                " document.head.appendChild(link);")
    manifest = page.cdp("Page.getAppManifest")
    page.check(not manifest.get("errors"), f"the manifest has errors: {manifest.get('errors')}")
    data = json.loads(manifest["data"])
    page.check(data.get("theme_color") == PAGE_GREY and data.get("background_color") == PAGE_GREY,
               f"the manifest's colours are {data.get('theme_color')!r} and {data.get('background_color')!r}")
    maskable = [icon for icon in data.get("icons", []) if "maskable" in icon.get("purpose", "").split()]
    page.check(len(maskable) == 1 and maskable[0]["sizes"] == "512x512", f"the maskable icons: {maskable}")
    plain = sorted(icon["sizes"] for icon in data["icons"] if icon not in maskable)
    page.check(plain == ["192x192", "512x512"], f"the other icons: {plain}")
    with open(os.path.join(page.site, maskable[0]["src"]), "rb") as file:
        width, height, rgb = decode_png(file.read())
    page.check((width, height) == (512, 512), f"the maskable icon is {width}x{height}")
    outside = [(x, y) for y in range(height) for x in range(width)
               if math.hypot(x + 0.5 - width / 2, y + 0.5 - height / 2) > 0.4 * width
               and rgb[3 * (y * width + x):3 * (y * width + x) + 3] != b"\0\0\0"]
    page.check(not outside, f"{len(outside)} pixels of the maskable icon outside its safe circle, as {outside[:3]}")
    with open(os.path.join(page.site, "service-worker.js"), encoding="utf-8") as file:
        page.check(maskable[0]["src"] in file.read(), "the offline set does not keep the maskable icon")


if __name__ == "__main__":
    run(test, "web_theme")
