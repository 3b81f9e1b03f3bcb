"""Twips to device pixels, the one rule both windows follow (the desktop window and the page,
at any device pixel ratio), typed here from docs/decisions.md, 11: an edge of t twips falls on device pixel
round(t * ratio / 15), rounded half away from zero; a fill covers the half-open range between
its rounded edges, so neighbouring cells tile with no gap; a line is round(ratio) device pixels
wide, at least one, and ends where its layout pixel ends, never inside the well.

Every rectangle here is half-open device pixels (left, top, right, bottom)."""

import math

from game_design import (DIGIT_LEFT, DIGIT_SIZE, DIGIT_STEP, DIGIT_TOP, LABELS, PREVIEW_TWIPS, START_TWIPS,
                         TWIPS_PER_PIXEL, WELL_TWIPS, column_edge, row_edge, single)


def device(twips, ratio):
    """The device pixel edge of a position in twips."""
    return math.floor(single(twips) * ratio / TWIPS_PER_PIXEL + 0.5)


def css(twips):
    """A position in twips as logical (CSS) pixels, where clicks go."""
    return twips / TWIPS_PER_PIXEL


def line_width(ratio):
    """The width of every line of the layout (the walls, the segments) in device pixels."""
    return max(1, math.floor(ratio + 0.5))


def box(x1, y1, x2, y2, ratio):
    """A fill of twips (x1, y1)-(x2, y2)."""
    xs, ys = sorted((device(x1, ratio), device(x2, ratio))), sorted((device(y1, ratio), device(y2, ratio)))
    return xs[0], ys[0], xs[1], ys[1]


def rect_box(rect, ratio):
    """A control's rectangle (left, top, width, height) in twips."""
    left, top, width, height = rect
    return box(left, top, left + width, top + height, ratio)


def wall_box(line, ratio):
    """A wall (x1, y1, x2, y2) of game_design.WALL_LINES, ending where its layout pixel ends."""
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


def cell_box(x, y, ratio):
    """The well's cell (column x, row y from the floor)."""
    return box(column_edge(x - 1), row_edge(y - 1), column_edge(x), row_edge(y), ratio)


def row_band(y, ratio):
    """The whole width of the well's row y."""
    return box(WELL_TWIPS[0], row_edge(y - 1), WELL_TWIPS[2], row_edge(y), ratio)


def well_box(ratio):
    return box(*WELL_TWIPS, ratio)


def preview_box(ratio):
    return box(*PREVIEW_TWIPS, ratio)


def label_box(name, ratio):
    """The label of that id in game_design.LABELS."""
    return rect_box({label: rect for label, rect, _, _ in LABELS}[name], ratio)


def start_box(ratio):
    return rect_box(START_TWIPS, ratio)


def digit_box(place, ratio):
    """The score row's digit at place 0..14, left to right."""
    return rect_box((DIGIT_LEFT + place * DIGIT_STEP, DIGIT_TOP, DIGIT_SIZE, DIGIT_SIZE), ratio)
