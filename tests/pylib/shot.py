"""A screenshot of the game in device pixels at any device pixel ratio, the desktop window's
(an X window's PPM) or the page's (a PNG), and what a player reads from it: the well's cells,
the grey rows, the preview, the labels, the Start button and the score row. Both windows put
the layout on the same device pixels (device_pixels.py), so one reader serves both."""

import struct
import zlib

import device_pixels
from device_pixels import cell_box, digit_box, label_box, line_width, preview_box, row_band, start_box, well_box
from game_design import (BLACK, COLOUR_KINDS, COLUMNS, DIGIT_COUNT, DIGIT_SIZE, DIGIT_UNITS, EMPTY_COLOURS,
                         GLYPHS, GREY, KIND_COLOURS, PREVIEW_BOXES, ROWS, SEGMENTS, TWIPS_PER_PIXEL, score_row_text)
from harness import Screenshot


def _add_bytes(a, b, length):
    """Bytewise a + b mod 256 over whole rows at once: the low seven bits of each byte add
    without reaching the next byte, and the top bit is the sum's own."""
    low, high = int.from_bytes(b"\x7f" * length, "big"), int.from_bytes(b"\x80" * length, "big")
    x, y = int.from_bytes(a, "big"), int.from_bytes(b, "big")
    return (((x & low) + (y & low)) ^ ((x ^ y) & high)).to_bytes(length, "big")


def _unfilter(raw, width, height, channels):
    """The pixel rows of a PNG's decompressed stream. Chromium's fast encoder filters every row
    with Up, which adds whole rows at once; the other filters are done byte by byte."""
    stride = width * channels
    rows, previous = [], bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], raw[start + 1:start + 1 + stride]
        if kind == 0:
            row = line
        elif kind == 2:
            row = _add_bytes(line, previous, stride)
        else:
            out = bytearray(line)
            for i in range(stride):
                left = out[i - channels] if i >= channels else 0
                up = previous[i]
                corner = previous[i - channels] if i >= channels else 0
                if kind == 1:
                    guess = left
                elif kind == 3:
                    guess = (left + up) // 2
                else:
                    p = left + up - corner
                    pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                    guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                out[i] = (out[i] + guess) & 0xFF
            row = bytes(out)
        rows.append(row)
        previous = row
    return rows


def decode_png(data):
    """(width, height, RGB bytes) of an 8-bit RGB or RGBA PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat = 8, []
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6) or body[12] != 0:
                raise ValueError(f"a PNG of depth {depth}, colour type {colour}")
        elif kind == b"IDAT":
            idat.append(body)
        at += 12 + length
    channels = 3 if colour == 2 else 4
    rows = _unfilter(zlib.decompress(b"".join(idat)), width, height, channels)
    rgb = b"".join(rows)
    if channels == 4:
        rgb = b"".join(rgb[i:i + 3] for i in range(0, len(rgb), 4))
    return width, height, rgb


class Shot(Screenshot):
    """One screenshot of the client area in device pixels at pixel ratio `ratio`, taken at `when`
    (time.monotonic). Labels are named by their ids in game_design.LABELS."""

    def __init__(self, width, height, rgb, when, ratio=1):
        super().__init__(width, height, rgb, when)
        self.ratio = ratio

    @classmethod
    def from_png(cls, png, ratio, when):
        return cls(*decode_png(png), when, ratio)

    def colours(self, rect):
        """The set of colours in a half-open device rectangle."""
        found = set()
        for row in self.rows(rect):
            found.update(row[i:i + 3] for i in range(0, len(row), 3))
        return {tuple(c) for c in found}

    def uniform(self, rect, colour):
        return self.colours(rect) == {colour}

    def light_pixels(self, rect):
        return sum(1 for row in self.rows(rect) for i in range(0, len(row), 3) if row[i] + row[i + 1] + row[i + 2] > 384)

    # The well

    def cell(self, x, y):
        """The code of a well cell read at its centre: 0 empty (a level's background), 1..7 a
        kind, 8 grey, None anything else."""
        x0, y0, x1, y1 = cell_box(x, y, self.ratio)
        colour = self.pixel((x0 + x1) // 2, (y0 + y1) // 2)
        return 0 if colour in EMPTY_COLOURS else 8 if colour == GREY else COLOUR_KINDS.get(colour)

    def cells(self):
        """{(column, row): code} of every cell, as cell() reads it."""
        return {(x, y): self.cell(x, y) for x in range(1, COLUMNS + 1) for y in range(1, ROWS + 1)}

    def well_black(self):
        return self.uniform(well_box(self.ratio), BLACK)

    def grey_rows(self):
        """The rows whose whole band is grey."""
        return [y for y in range(1, ROWS + 1) if self.uniform(row_band(y, self.ratio), GREY)]

    # The preview

    def preview_kinds(self):
        """The kinds whose colour shows in the preview box."""
        return {COLOUR_KINDS[c] for c in self.colours(preview_box(self.ratio)) if c in COLOUR_KINDS}

    def preview(self):
        """The kind the preview shows in its own shape, 0 when it is empty, None when it shows
        no kind's shape. The pixels beside the shape's edges are not read: a shot of a window
        scaled up by its compositor has them a device pixel off."""
        x0, y0, x1, y1 = preview_box(self.ratio)
        if self.uniform((x0, y0, x1, y1), BLACK):
            return 0
        colours = self.colours((x0, y0, x1, y1)) - {BLACK}
        if len(colours) != 1 or not colours <= set(COLOUR_KINDS):
            return None
        kind = COLOUR_KINDS[colours.pop()]
        boxes = [device_pixels.box(*twips, self.ratio) for twips in PREVIEW_BOXES[kind]]
        x_edges = {edge for b in boxes for edge in (b[0], b[2])}
        y_edges = {edge for b in boxes for edge in (b[1], b[3])}
        for y in range(y0, y1):
            if y in y_edges or y + 1 in y_edges:
                continue
            for x in range(x0, x1):
                if x in x_edges or x + 1 in x_edges:
                    continue
                inside = any(bx0 <= x < bx1 and by0 <= y < by1 for bx0, by0, bx1, by1 in boxes)
                if self.pixel(x, y) != (KIND_COLOURS[kind] if inside else BLACK):
                    return None
        return kind

    # Labels, the Start button and the score row

    def text_shown(self, name):
        """Some light pixels in the label of that id: white text on black at level 0."""
        return self.light_pixels(label_box(name, self.ratio)) >= 30 * self.ratio ** 2

    def label_empty(self, name):
        return self.uniform(label_box(name, self.ratio), BLACK)

    def start_visible(self):
        """The Start button's face: most of its box is not black."""
        left, top, right, bottom = start_box(self.ratio)
        black = sum(1 for row in self.rows((left, top, right, bottom)) for i in range(0, len(row), 3)
                    if row[i:i + 3] == b"\0\0\0")
        return black < (right - left) * (bottom - top) / 2

    def start_hidden(self):
        return self.uniform(start_box(self.ratio), BLACK)

    def score_row(self):
        """The fifteen places as text: digits, ',' separators, ' ' blank, '#' every segment, '?'
        something that is no glyph. Each segment is read at a quarter and at three quarters of
        its length, where no other segment passes close."""
        text = ""
        scale = DIGIT_SIZE / DIGIT_UNITS / TWIPS_PER_PIXEL * self.ratio
        for place in range(DIGIT_COUNT):
            left, top, _, _ = digit_box(place, self.ratio)
            lit, unsure = set(), False
            for name, ((x1, y1), (x2, y2)) in SEGMENTS.items():
                seen = [self._lit_near(left + round((x1 + f * (x2 - x1)) * scale),
                                       top + round((y1 + f * (y2 - y1)) * scale)) for f in (0.25, 0.75)]
                if all(seen):
                    lit.add(name)
                elif any(seen):
                    unsure = True
            text += "?" if unsure else GLYPHS.get(frozenset(lit), "?")
        return text

    def score(self):
        """The score the row shows, or None when it shows no number."""
        text = self.score_row()
        digits = text.replace(",", "").strip()
        return int(digits) if digits.isdigit() and score_row_text(int(digits)) == text else None

    def _lit_near(self, x, y):
        reach = line_width(self.ratio)
        return any(sum(self.pixel(x + dx, y + dy)) > 384
                   for dx in range(-reach, reach + 1) for dy in range(-reach, reach + 1))
