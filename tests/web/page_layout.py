"""The page's elements where the layout puts them, and the idle window as a screenshot shows it:
shared by the tests at ratio 1 and at the higher ratios."""

import math

import device_pixels
import game_design
from game_design import BLACK, WHITE
from pieces import falling_piece

# Everything the checks need from the page in one call: rectangles in CSS pixels.
_LAYOUT_SCRIPT = """
const rect = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
const root = document.documentElement, client = document.getElementById('client');
const surface = document.getElementById('surface'), button = document.getElementById('cmdStart');
return {
  client: client && rect(client),
  viewport: [root.clientWidth, root.clientHeight, root.scrollWidth, root.scrollHeight],
  ratio: devicePixelRatio,
  surface: surface && [surface.width, surface.height].concat(rect(surface)),
  labels: arguments[0].map((id) => {
    const e = document.getElementById(id);
    if (!e) return null;
    const style = getComputedStyle(e);
    return [e.textContent, rect(e), style.fontSize, style.fontFamily, style.textAlign];
  }),
  button: button && [button.textContent, rect(button), getComputedStyle(button).display !== 'none' && !button.hidden],
  canvases: document.querySelectorAll('canvas').length,
  failureShown: !!document.getElementById('failure') && getComputedStyle(document.getElementById('failure')).display !== 'none',
};
"""


def _css_rect(rect):
    left, top, width, height = rect
    return [device_pixels.css(left), device_pixels.css(top), device_pixels.css(width), device_pixels.css(height)]


def _near(a, b):
    return len(a) == len(b) and all(abs(x - y) < 0.01 for x, y in zip(a, b))


def check_layout(page, idle=True):
    """Title, client area, the surface and the controls where the layout puts them, at the
    page's ratio: the surface holds round(size * ratio) device pixels. Start shows when idle."""
    ratio = page.ratio
    page.check(page.driver.title == game_design.title(), f"the page's title is {page.driver.title!r}")
    layout = page.script(_LAYOUT_SCRIPT, [name for name, _, _, _ in game_design.LABELS])
    width, height = game_design.CLIENT_SIZE
    page.check(layout["ratio"] == ratio, f"devicePixelRatio {layout['ratio']}, expected {ratio}")
    page.check(layout["client"] == [0, 0, width, height], f"#client at {layout['client']}, expected 0, 0, {width}x{height}")
    # The viewport is the client area's size, or a pixel larger where the screen's ratio
    # leaves no window of that size.
    client_w, client_h, scroll_w, scroll_h = layout["viewport"]
    inner_w, inner_h = page.inner
    page.check((client_w, client_h) == page.inner and scroll_w <= inner_w and scroll_h <= inner_h,
               f"a scroll bar or more to scroll in a {inner_w}x{inner_h} viewport: {layout['viewport']}")
    backing = [round(width * ratio), round(height * ratio)]
    page.check(layout["surface"] == backing + [0, 0, width, height],
               f"canvas#surface: {layout['surface']}, expected backing {backing} over the client area")
    for (name, rect, caption, right), found in zip(game_design.LABELS, layout["labels"]):
        page.check(found is not None, f"no element #{name}")
        text, place, size, family, align = found
        page.check(text.strip() == caption, f"#{name} says {text!r}, expected {caption!r}")
        page.check(_near(place, _css_rect(rect)), f"#{name} at {place}, expected {_css_rect(rect)}")
        page.check(size == f"{game_design.LABEL_FONT_PX}px" and family.split(",")[0].strip("\"' ") == "Arial",
                   f"#{name} is in {size} {family}, expected {game_design.LABEL_FONT_PX}px Arial")
        page.check(align == ("right" if right else "left") or (align == "start" and not right),
                   f"#{name} is aligned {align}")
    page.check(layout["button"] is not None, "no button #cmdStart")
    caption, place, shown = layout["button"]
    page.check(caption.strip() == "Start" and shown == idle, f"#cmdStart says {caption!r}, shown: {shown}")
    page.check(not idle or _near(place, _css_rect(game_design.START_TWIPS)), f"#cmdStart at {place}")
    # The digits are pictures on the surface, read from the screenshots at their places.
    page.check(layout["canvases"] == 1, f"{layout['canvases']} canvases on the page, expected the surface alone")
    page.check(not layout["failureShown"], "#failure is shown on a page that loaded")


def check_accessible_score(page, score):
    """The score row as assistive technology finds it in the browser's own accessibility tree:
    one image named by the row's text, as the row shows `score`, beside the one named "Well"."""
    nodes = page.cdp("Accessibility.getFullAXTree")["nodes"]
    names = [node.get("name", {}).get("value") for node in nodes if node.get("role", {}).get("value") == "image"]
    expected = "Score: " + game_design.score_row_text(score).strip()
    page.check(sorted(names) == sorted([expected, "Well"]),
               f"the accessibility tree names {names} for the score row and the well, expected [{expected!r}, 'Well']")


def well_faults(shot):
    """Cells that are not one clean colour (black, grey or a kind's) over their whole box: a gap,
    an overlap or a blended edge shows here."""
    faults = []
    for (x, y), code in shot.cells().items():
        colours = shot.colours(device_pixels.cell_box(x, y, shot.ratio))
        if code is None or len(colours) != 1:
            faults.append(((x, y), sorted(colours)[:4]))
    return faults


def wall_faults(shot):
    """Each wall white over its whole box and black on both sides along its length."""
    faults = []
    for name, line in game_design.WALL_LINES.items():
        left, top, right, bottom = device_pixels.wall_box(line, shot.ratio)
        if not shot.uniform((left, top, right, bottom), WHITE):
            faults.append(f"{name} not all white over {left},{top}-{right},{bottom}")
        width = device_pixels.line_width(shot.ratio)  # where a wall meets the floor, the floor goes on
        # Above the floor, between the walls: at some ratios its ends reach a pixel past theirs.
        inner = (device_pixels.wall_box(game_design.WALL_LINES["left wall"], shot.ratio)[2],
                 device_pixels.wall_box(game_design.WALL_LINES["right wall"], shot.ratio)[0])
        sides = ([(left - 1, top, left, bottom - width), (right, top, right + 1, bottom - width)]
                 if line[0] == line[2] else [(inner[0], top - 1, inner[1], top), (left, bottom, right, bottom + 1)])
        for side in sides:
            if side[3] <= shot.height and not shot.uniform(side, BLACK):
                faults.append(f"{name}: not black beside it at {side}: {sorted(shot.colours(side))[:3]}")
    return faults


def check_idle_picture(page, shot):
    """The window before any game: empty black well, white walls, a single 0 in the score row,
    the key help, an empty preview and the Start button."""
    check_shot_size(page, shot, "before Start")
    page.check(shot.well_black(), f"the well is not all black: {well_faults(shot)[:3]}", shot)
    faults = wall_faults(shot)
    page.check(not faults, "; ".join(faults), shot)
    page.check(shot.score_row() == game_design.score_row_text(0), f"the score row reads {shot.score_row()!r}", shot)
    page.check(shot.text_shown("lblScoring0") and shot.text_shown("lblScoring1"), "no key help beside the well", shot)
    page.check(shot.label_empty("lblScoring2") and shot.label_empty("lblScoring3"), "text in the lower message labels",
               shot)
    page.check(shot.preview() == 0, "the preview is not empty", shot)
    page.check(shot.start_visible(), "the Start button does not show", shot)


def check_game_picture(page, what, kind):
    """The well with a lone piece of that kind, at the page's ratio: walls, clean cells, a
    score in the score row; returns the shot."""
    shot, _ = page.wait_for(f"the kind-{kind} piece {what}", lambda sh: (p := falling_piece(sh, {})) and p[0] == kind,
                            1.0)
    check_shot_size(page, shot, what)
    faults = wall_faults(shot) + [f"cell {cell}: {colours}" for cell, colours in well_faults(shot)]
    page.check(not faults, f"{what}: " + "; ".join(faults[:4]), shot)
    page.check(shot.score() is not None, f"{what}: the score row reads {shot.score_row()!r}", shot)
    return shot


def check_shot_size(page, shot, what):
    """A screenshot holds the viewport in device pixels at the page's ratio."""
    page.check((shot.width, shot.height) == tuple(math.floor(s * page.ratio + 0.5) for s in page.inner),
               f"{what}: a screenshot of {shot.width}x{shot.height} device pixels of a viewport of {page.inner} "
               f"at ratio {page.ratio}", shot)
