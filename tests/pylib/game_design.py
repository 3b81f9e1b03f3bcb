"""What every window of the game shows, the desktop window and the web page alike, typed here from
the game's rules (docs/rules.md) and never read from the game's own files: a game that drew a wrong table would
otherwise pass against itself. Cells are (column, row), rows counted from the floor.

Positions are twips (1/1440 inch) from the client area's top-left, 15 to a logical (CSS) pixel;
device_pixels.py turns them into device pixels at any ratio."""

import os
import struct

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)  # a full row, for the second before it goes
KIND_COLOURS = {
    1: (128, 128, 0), 2: (255, 255, 0), 3: (0, 128, 128), 4: (0, 0, 255),
    5: (255, 0, 255), 6: (255, 0, 0), 7: (0, 255, 0),
}
COLOUR_KINDS = {rgb: kind for kind, rgb in KIND_COLOURS.items()}

# Every placement a kind reaches by turns at its entry; the first is where it enters. O turns to
# the next placement, I to the last.
PLACEMENTS = {
    1: (((5, 24), (5, 25), (4, 25), (4, 26)), ((3, 24), (4, 24), (4, 25), (5, 25))),
    2: (((5, 26), (5, 25), (4, 25), (4, 24)), ((3, 25), (4, 25), (4, 24), (5, 24))),
    3: (((4, 25), (5, 25), (6, 25), (6, 26)), ((5, 26), (5, 25), (5, 24), (6, 24)),
        ((6, 25), (5, 25), (4, 25), (4, 24)), ((5, 24), (5, 25), (5, 26), (4, 26))),
    4: (((4, 26), (4, 25), (5, 25), (6, 25)), ((5, 26), (4, 26), (4, 25), (4, 24)),
        ((6, 24), (6, 25), (5, 25), (4, 25)), ((5, 24), (6, 24), (6, 25), (6, 26))),
    5: (((4, 25), (5, 25), (5, 26), (6, 25)), ((5, 26), (5, 25), (6, 25), (5, 24)),
        ((6, 25), (5, 25), (5, 24), (4, 25)), ((5, 24), (5, 25), (4, 25), (5, 26))),
    6: (((4, 25), (5, 25), (4, 26), (5, 26)),),
    7: (((3, 25), (4, 25), (5, 25), (6, 25)), ((5, 26), (5, 25), (5, 24), (5, 23))),
}
SPAWN = {kind: frozenset(placements[0]) for kind, placements in PLACEMENTS.items()}
TURNED_O = {kind: frozenset(placements[1 % len(placements)]) for kind, placements in PLACEMENTS.items()}
TURNED_I = {kind: frozenset(placements[-1]) for kind, placements in PLACEMENTS.items()}

# The score row's fifteen segment digits. Each shows its glyph with nine straight segments,
# whose ends are given in the digit's own box of 1320 units; a segment is read at a quarter and
# at three quarters of its length, where no other segment passes close.
SEGMENTS = {
    "top": ((1260, 60), (540, 60)),
    "topright": ((1260, 60), (1020, 660)),
    "botright": ((1020, 660), (780, 1260)),
    "bottom": ((780, 1260), (60, 1260)),
    "botleft": ((300, 660), (60, 1260)),
    "topleft": ((540, 60), (300, 660)),
    "center": ((1020, 660), (300, 660)),
    "topcenter": ((900, 60), (660, 660)),
    "botcenter": ((660, 660), (420, 1260)),
}
GLYPHS = {
    frozenset(): " ",
    frozenset({"top", "topright", "botright", "bottom", "botleft", "topleft"}): "0",
    frozenset({"topcenter", "botcenter"}): "1",
    frozenset({"top", "topright", "center", "botleft", "bottom"}): "2",
    frozenset({"top", "topright", "center", "botright", "bottom"}): "3",
    frozenset({"topleft", "center", "topright", "botright"}): "4",
    frozenset({"top", "topleft", "center", "botright", "bottom"}): "5",
    frozenset({"top", "topleft", "center", "botleft", "botright", "bottom"}): "6",
    frozenset({"top", "topright", "botright"}): "7",
    frozenset({"top", "topright", "botright", "bottom", "botleft", "topleft", "center"}): "8",
    frozenset({"top", "topleft", "topright", "center", "botright", "bottom"}): "9",
    frozenset({"botcenter"}): ",",
    frozenset(SEGMENTS): "#",
}
# What each place of the row shows, left to right: a decimal power, or None for a separator,
# lit once a digit stands to its left.
PLACE_POWERS = (11, 10, 9, None, 8, 7, 6, None, 5, 4, 3, None, 2, 1, 0)


def score_row_text(score):
    """The row as the game shows a score below a billion: blank leading places."""
    text = ""
    for power in PLACE_POWERS:
        if power is None:
            text += "," if text.strip() else " "
        elif score >= 10 ** power or power == 0:
            text += str(score // 10 ** power % 10)
        else:
            text += " "
    return text


# Background and foreground of each level, by level mod 8: empty cells, the window, the labels
# and the score row take them.
LEVEL_COLOURS = (
    ((0, 0, 0), (255, 255, 255)), ((64, 0, 0), (191, 255, 255)), ((64, 32, 0), (191, 223, 255)),
    ((64, 64, 0), (191, 191, 255)), ((0, 64, 0), (255, 191, 255)), ((0, 64, 64), (255, 191, 191)),
    ((0, 0, 64), (255, 255, 191)), ((64, 0, 64), (191, 255, 191)),
)
EMPTY_COLOURS = {back for back, _ in LEVEL_COLOURS}

# The layout

TWIPS_PER_PIXEL = 15
CLIENT_SIZE = (792, 566)  # logical pixels

# The well: 9 columns of 360 twips from x 4200, 26 rows over 7400 twips up from y 8280.
WELL_TWIPS = (4200, 880, 7440, 8280)
COLUMNS, ROWS = 9, 26
# The walls, as the layout draws them: one layout pixel wide, ending on the well's side.
WALL_LINES = {"left wall": (4185, 1080, 4185, 8295), "right wall": (7455, 1080, 7455, 8295),
              "floor": (4185, 8295, 7455, 8295)}

PREVIEW_TWIPS = (320, 6280, 1720, 7360)
# The preview's shape of each kind: its boxes (x1, y1, x2, y2) in twips.
PREVIEW_BOXES = {
    1: ((1000, 6640, 1360, 7360), (640, 6280, 1000, 7000)),
    2: ((1000, 6280, 1360, 7000), (640, 6640, 1000, 7360)),
    3: ((640, 7000, 1720, 7360), (1360, 6640, 1720, 7000)),
    4: ((640, 7000, 1720, 7360), (640, 6640, 1000, 7000)),
    5: ((640, 6640, 1720, 7000), (1000, 6280, 1360, 6640)),
    6: ((640, 6640, 1360, 7360),),
    7: ((320, 7000, 1360, 7360),),
}

# Labels: id, rectangle (left, top, width, height) in twips, caption before the first game,
# right-aligned or not. Every label is "Arial" 20.25 pt: 27 logical pixels.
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
# segment ends (SEGMENTS) in a box of 1320 units.
DIGIT_COUNT, DIGIT_LEFT, DIGIT_STEP, DIGIT_TOP, DIGIT_SIZE = 15, 480, 720, 120, 735
DIGIT_UNITS = 1320


def title():
    """The window's and the page's title; the project's version comes from CMake."""
    return "Kelmora version " + os.environ["KELMORA_VERSION"]


def single(value):
    """A double as the fill receives it: in single precision."""
    return struct.unpack("f", struct.pack("f", value))[0]


def column_edge(n):
    """The left edge of column n + 1 in twips, as the game computes it."""
    return single(n / COLUMNS * 3240 + 4200)


def row_edge(m):
    """The top edge of row m + 1 (the bottom of row m) in twips, as the game computes it."""
    return single(8280 - m / ROWS * 7400)
