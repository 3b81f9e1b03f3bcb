"""The phone layout as a player sees it (page.js, fitPhone): no scroll; each part's canvas whole
in the viewport, on whole device pixels, one canvas pixel to a device pixel; the well's walls
round(r) device pixels and its cells clean; no text under 12 CSS px, Start's text at least 16
and its face at least 48 CSS px; the touch keys, where shown, over no part and no part over
another; the well's element named "Well" over the well's box. Shared by the tests that see
the page on a phone."""

import device_pixels
import game_design
import page_layout
from device import KEY_NAMES
from phone_shot import phone_shot

PARTS_SCRIPT = """
const rect = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
const root = document.documentElement, shown = (e) => getComputedStyle(e).visibility === 'visible' && !e.hidden
  && getComputedStyle(e).display !== 'none';
const well = document.getElementById('well'), button = document.getElementById('cmdStart');
return {
  layout: root.dataset.layout,
  viewport: [root.clientWidth, root.clientHeight, root.scrollWidth, root.scrollHeight],
  ratio: devicePixelRatio,
  canvases: [...document.querySelectorAll('canvas')].filter((c) => c.width > 0).map((c) => [c.id, c.width,
              c.height, rect(c)]),
  labels: [...document.querySelectorAll('.label')].map((e) => [e.id, e.textContent, shown(e), rect(e),
           parseFloat(getComputedStyle(e).fontSize)]),
  well: well && [well.getAttribute('role'), well.getAttribute('aria-label'), rect(well)],
  start: button && [shown(button), rect(button), parseFloat(getComputedStyle(button).fontSize)],
  keys: [...document.querySelectorAll('#touchKeys button')].filter((k) => k.offsetParent !== null)
          .map((k) => [k.getAttribute('aria-label'), rect(k)]),
};
"""

# The well's box in layout CSS pixels (kWellLeft .. kWellBottom in twips, over 15).
WELL_BOX = (280, 880 / 15, 216, 7400 / 15)


def overlap(a, b):
    return a[0] < b[0] + b[2] - 1e-3 and b[0] < a[0] + a[2] - 1e-3 and a[1] < b[1] + b[3] - 1e-3 \
        and b[1] < a[1] + a[3] - 1e-3


def check_phone(page, what, keys_at, idle=True):
    """The page in its phone layout; keys_at None where no touch keys show. Returns (the parts
    as PARTS_SCRIPT reads them, a shot of them)."""
    parts = page.script(PARTS_SCRIPT)
    page.check(parts["layout"] == "phone", f"{what}: the {parts['layout']} layout, not the phone layout")
    width, height = page.size
    ratio = parts["ratio"]
    client_w, client_h, scroll_w, scroll_h = parts["viewport"]
    page.check((client_w, client_h) == (width, height) and scroll_w <= width and scroll_h <= height,
               f"{what}: a scroll bar or more to scroll: {parts['viewport']}")
    # Each part whole and sharp.
    boxes = []
    for name, backing_w, backing_h, (left, top, w, h) in parts["canvases"]:
        page.check(left >= -1e-3 and top >= -1e-3 and left + w <= width + 1e-3 and top + h <= height + 1e-3,
                   f"{what}: the canvas {name} at {[left, top, w, h]} is not whole in the viewport")
        page.check(abs(w * ratio - backing_w) < 0.05 and abs(h * ratio - backing_h) < 0.05,
                   f"{what}: the canvas {name}'s {w}x{h} CSS px are not its {backing_w}x{backing_h} device pixels")
        page.check(abs(left * ratio - round(left * ratio)) < 0.05 and abs(top * ratio - round(top * ratio)) < 0.05,
                   f"{what}: the canvas {name}'s corner {left},{top} is not on a device pixel")
        boxes.append((name, [left, top, w, h]))
    names = sorted(name for name, _ in boxes)
    page.check(names == ["previewPart", "scorePart", "wellPart"], f"{what}: the canvases shown are {names}")
    # The labels: no text under 12 CSS px, the keyboard's help only where no touch key shows.
    for name, text, shown, rect, font in parts["labels"]:
        if not shown or not text.strip():
            continue
        page.check(font >= 12, f"{what}: #{name} ({text!r}) is in {font} CSS px")
        page.check(keys_at is None or "=" not in text, f"{what}: the keyboard's help {text!r} shows beside touch keys")
        boxes.append((name, rect))
    shown, face, font = parts["start"]
    page.check(shown == idle, f"{what}: Start shown: {shown}")
    if idle:
        page.check(face[3] >= 48 - 1e-3 and face[2] >= 48 and font >= 16,
                   f"{what}: Start's face is {face[2]:.1f}x{face[3]:.1f} CSS px, its text {font} CSS px")
    for i, (a, ra) in enumerate(boxes):
        for b, rb in boxes[i + 1:]:
            page.check(not overlap(ra, rb), f"{what}: {a} at {ra} and {b} at {rb} overlap")
    # The touch keys beside the parts, never over one.
    keys = parts["keys"]
    if keys_at is None:
        page.check(not keys, f"{what}: touch keys shown: {keys}")
    else:
        page.check(sorted(name for name, _ in keys) == sorted(KEY_NAMES.values() if not any(
            name == "resume" for name, _ in keys) else [n if n != "pause" else "resume" for n in KEY_NAMES.values()]),
            f"{what}: the touch keys are {[name for name, _ in keys]}")
        for name, rect in keys:
            page.check(rect[2] >= 48 and rect[3] >= 48, f"{what}: the key {name!r} is {rect[2]}x{rect[3]} CSS px")
            page.check(rect[0] >= 0 and rect[1] >= 0 and rect[0] + rect[2] <= width and rect[1] + rect[3] <= height,
                       f"{what}: the key {name!r} at {rect} is not whole in the viewport")
            for part, box in boxes + [("Start", face)]:
                page.check(not overlap(rect, box), f"{what}: the key {name!r} at {rect} is over {part} at {box}")
    # The well's element over the well's own box: its walls' inner edges on the canvas.
    role, label, box = parts["well"]
    page.check(role == "img" and label == "Well", f"{what}: the well's element is {role!r} named {label!r}")
    well = dict(boxes)["wellPart"]
    page.check(well[0] <= box[0] < well[0] + well[2] and box[0] + box[2] <= well[0] + well[2]
               and abs(box[1] - well[1]) < 1e-3 and box[1] + box[3] <= well[1] + well[3],
               f"{what}: the Well at {box} is not inside its canvas at {well}")
    scale = box[3] / WELL_BOX[3]
    page.check(abs(box[2] / WELL_BOX[2] - scale) < 2 / ratio / WELL_BOX[2] + 1e-3,
               f"{what}: the Well's box {box} is not the well's proportions")
    # Sharp: walls of round(r) device pixels, cells of one colour each.
    shot, _ = page.wait_for(f"{what}: walls of round(r) device pixels",
                            lambda sh: not page_layout.wall_faults(sh), 1.0,
                            seen=lambda sh: "; ".join(page_layout.wall_faults(sh)))
    # Start stands over the well while it shows: the cells under it are not read.
    under = set()
    if shown:
        r, (ox, oy) = shot.ratio, shot.well_part.origin
        sx0, sy0 = (face[0] - well[0]) * ratio + ox, (face[1] - well[1]) * ratio + oy
        sx1, sy1 = sx0 + face[2] * ratio, sy0 + face[3] * ratio
        for x in range(1, game_design.COLUMNS + 1):
            for y in range(1, game_design.ROWS + 1):
                x0, y0, x1, y1 = device_pixels.cell_box(x, y, r)
                if x0 < sx1 and sx0 < x1 and y0 < sy1 and sy0 < y1:
                    under.add((x, y))
    faults = [f"cell {cell}: {colours}" for cell, colours in page_layout.well_faults(shot) if cell not in under]
    page.check(not faults, f"{what}: " + "; ".join(faults[:4]), shot)
    if idle:
        codes = {cell: code for cell, code in shot.cells().items() if cell not in under}
        page.check(set(codes.values()) == {0}, f"{what}: the well is not all empty beside Start", shot)
        page.check(shot.score_row() == game_design.score_row_text(0),
                   f"{what}: the score row reads {shot.score_row()!r}", shot)
    return parts, shot
