"""The game's design as the page must show it, typed here from the design and never read from
the game's own files: a page that drew a wrong table would otherwise pass against itself. What
the desktop window shows alike (colours, placements, the score row's glyphs) is in
tests/pylib/game_design.py.

Positions are twips (1/1440 inch) from the client area's top-left, 15 to a CSS pixel. At a
device pixel ratio r an edge of t twips falls on device pixel round(t * r / 15), and a fill covers
the half-open range between its rounded edges, so neighbouring cells tile with no gap."""

import math
import struct

from game_design import (BLACK, COLOUR_KINDS, GLYPHS, KIND_COLOURS, PLACEMENTS, SEGMENTS, SPAWN,  # noqa: F401
                         WHITE, score_row_text)

TITLE = "Kelmora version 1.21"
TWIPS_PER_PIXEL = 15
CLIENT_SIZE = (792, 566)  # CSS pixels

GREY = (128, 128, 128)  # a full row, for the second before it goes
# Background and foreground of each level, by level mod 8: empty cells, the window, the labels
# and the score row take them.
LEVEL_COLOURS = (
    ((0, 0, 0), (255, 255, 255)), ((64, 0, 0), (191, 255, 255)), ((64, 32, 0), (191, 223, 255)),
    ((64, 64, 0), (191, 191, 255)), ((0, 64, 0), (255, 191, 255)), ((0, 64, 64), (255, 191, 191)),
    ((0, 0, 64), (255, 255, 191)), ((64, 0, 64), (191, 255, 191)),
)
EMPTY_COLOURS = {back for back, _ in LEVEL_COLOURS}

# The well: 9 columns of 360 twips from x 4200, 26 rows over 7400 twips up from y 8280.
WELL_TWIPS = (4200, 880, 7440, 8280)
COLUMNS, ROWS = 9, 26
# The walls, as the design draws them: one design pixel wide, ending on the well's side.
WALL_LINES = {"left wall": (4185, 1080, 4185, 8295), "right wall": (7455, 1080, 7455, 8295),
              "floor": (4185, 8295, 7455, 8295)}
PREVIEW_TWIPS = (320, 6280, 1720, 7360)

# Labels: id, rectangle (left, top, width, height) in twips, caption before the first game,
# right-aligned or not. Every label is "Arial" 20.25 pt: 27 CSS pixels.
LABELS = (
    ("lblLineLabel", (120, 2880, 1215, 495), "Lines", False),
    ("lblLines", (1560, 2880, 2415, 495), "0", True),
    ("lblLevelLabel", (120, 4440, 1215, 495), "Level", False),
    ("lblLevel", (1560, 4440, 2415, 495), "0", True),
    ("lblNext", (120, 5400, 3615, 495), "Next Piece:", False),
    ("lblScoring0", (7800, 1680, 3855, 1335), "J = Left, L = Right, K = Down", False),
    ("lblScoring1", (7800, 3120, 3855, 1335), "I = Rotate, O = Rotate Other way", False),
    ("lblScoring2", (7800, 4560, 3855, 1335), "", False),
    ("lblScoring3", (7800, 6000, 3855, 1335), "", False),
)
LABEL_FONT_PX = 27
START_TWIPS = (240, 7680, 1215, 495)

# The score row: fifteen digit controls of 735 twips, left edges 720 apart from 480, top 120;
# segment ends in a box of 1320 units.
DIGIT_COUNT, DIGIT_LEFT, DIGIT_STEP, DIGIT_TOP, DIGIT_SIZE = 15, 480, 720, 120, 735
DIGIT_UNITS = 1320


def single(value):
    """A double as the fill receives it: in single precision."""
    return struct.unpack("f", struct.pack("f", value))[0]


def device(twips, ratio):
    """The device pixel edge of a position in twips: rounded half away from zero."""
    return math.floor(twips * ratio / TWIPS_PER_PIXEL + 0.5)


def css(twips):
    return twips / TWIPS_PER_PIXEL


def column_edge(n):
    return single(n / 9 * 3240 + 4200)


def row_edge(m):
    return single(8280 - m / 26 * 7400)


def box(x1, y1, x2, y2, ratio):
    """A fill of twips (x1, y1)-(x2, y2) as half-open device pixels (left, top, right, bottom)."""
    xs, ys = sorted((device(x1, ratio), device(x2, ratio))), sorted((device(y1, ratio), device(y2, ratio)))
    return xs[0], ys[0], xs[1], ys[1]


def cell_box(x, y, ratio):
    return box(column_edge(x - 1), row_edge(y - 1), column_edge(x), row_edge(y), ratio)


def row_band(y, ratio):
    return box(4200, row_edge(y - 1), 7440, row_edge(y), ratio)


def well_box(ratio):
    return box(*WELL_TWIPS, ratio)


def line_width(ratio):
    """Every line of the design is round(ratio) device pixels wide, at least one."""
    return max(1, math.floor(ratio + 0.5))


def wall_box(line, ratio):
    """A wall as device pixels, ending where its design pixel ends."""
    x1, y1, x2, y2 = line
    width = line_width(ratio)
    right, bottom = device(x2 + TWIPS_PER_PIXEL, ratio), device(y2 + TWIPS_PER_PIXEL, ratio)
    left = right - width if x1 == x2 else device(x1, ratio)
    top = bottom - width if y1 == y2 else device(y1, ratio)
    # Below ratio 1 the right wall and the floor could round into the well: they start at its
    # edge instead.
    well_right, well_bottom = device(WELL_TWIPS[2], ratio), device(WELL_TWIPS[3], ratio)
    if x1 == x2 and x1 >= WELL_TWIPS[2] and left < well_right:
        left, right = well_right, well_right + width
    if y1 == y2 and y1 >= WELL_TWIPS[3] and top < well_bottom:
        top, bottom = well_bottom, well_bottom + width
    return left, top, right, bottom


def rect_box(rect, ratio):
    """A control's rectangle (left, top, width, height) in twips as device pixels."""
    left, top, width, height = rect
    return box(left, top, left + width, top + height, ratio)


def digit_box(place, ratio):
    return rect_box((DIGIT_LEFT + place * DIGIT_STEP, DIGIT_TOP, DIGIT_SIZE, DIGIT_SIZE), ratio)
