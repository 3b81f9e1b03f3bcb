"""What every window of the game shows, the desktop window and the web page alike, typed here from
the design and never read from the game's own files: a game that drew a wrong table would
otherwise pass against itself. Cells are (column, row), rows counted from the floor."""

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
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
