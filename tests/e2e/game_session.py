"""Runs the built game in an X server of its own and drives it as a player would.

Xvfb is the screen, xdotool presses the keys and clicks, ImageMagick's import takes the
screenshots; everything else is read from the pixels. Every process started here is ended
by its PID, also when a check fails or the test is interrupted.
"""

import ctypes
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

TITLE = "Kelmora version " + os.environ["KELMORA_VERSION"]  # the project's version, from CMake
CLIENT_SIZE = (792, 566)
SKIPPED = 77  # CTest's SKIP_RETURN_CODE for these tests

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
KIND_COLOURS = {
    1: (128, 128, 0), 2: (255, 255, 0), 3: (0, 128, 128), 4: (0, 0, 255),
    5: (255, 0, 255), 6: (255, 0, 0), 7: (0, 255, 0),
}
COLOUR_KINDS = {rgb: kind for kind, rgb in KIND_COLOURS.items()}

# Cells (column, row) of each kind where it enters, and after one turn either way from there.
SPAWN = {
    1: ((5, 24), (5, 25), (4, 25), (4, 26)),
    2: ((5, 26), (5, 25), (4, 25), (4, 24)),
    3: ((4, 25), (5, 25), (6, 25), (6, 26)),
    4: ((4, 26), (4, 25), (5, 25), (6, 25)),
    5: ((4, 25), (5, 25), (5, 26), (6, 25)),
    6: ((4, 25), (5, 25), (4, 26), (5, 26)),
    7: ((3, 25), (4, 25), (5, 25), (6, 25)),
}
TURNED_O = {  # key O from the entry placement
    1: ((3, 24), (4, 24), (4, 25), (5, 25)),
    2: ((3, 25), (4, 25), (4, 24), (5, 24)),
    3: ((5, 26), (5, 25), (5, 24), (6, 24)),
    4: ((5, 26), (4, 26), (4, 25), (4, 24)),
    5: ((5, 26), (5, 25), (6, 25), (5, 24)),
    6: SPAWN[6],
    7: ((5, 26), (5, 25), (5, 24), (5, 23)),
}
TURNED_I = {  # key I from the entry placement: two-way kinds reach the same second placement
    **TURNED_O,
    3: ((5, 24), (5, 25), (5, 26), (4, 26)),
    4: ((5, 24), (6, 24), (6, 25), (6, 26)),
    5: ((5, 24), (5, 25), (4, 25), (5, 26)),
}

# Screen geometry in pixels (15 twips each), half-open [x0, x1) x [y0, y1).
WELL = (280, 59, 496, 552)
PREVIEW = (21, 419, 115, 491)
START_BUTTON = (16, 512, 16 + 81, 512 + 33)
SCORING_LABELS = [(520, top, 520 + 257, top + 89) for top in (112, 208, 304, 400)]


def column_span(x):
    return 280 + 24 * (x - 1), 280 + 24 * x


def row_span(y):
    def edge(m):
        return round((8280 - m / 26 * 7400) / 15)
    return edge(y), edge(y - 1)


# Preview shapes in twips; the pixel edges they fall on may round either way, so the
# comparison skips the pixels next to them.
PREVIEW_BOXES = {
    1: ((1000, 6640, 1360, 7360), (640, 6280, 1000, 7000)),
    2: ((1000, 6280, 1360, 7000), (640, 6640, 1000, 7360)),
    3: ((640, 7000, 1720, 7360), (1360, 6640, 1720, 7000)),
    4: ((640, 7000, 1720, 7360), (640, 6640, 1000, 7000)),
    5: ((640, 6640, 1720, 7000), (1000, 6280, 1360, 6640)),
    6: ((640, 6640, 1360, 7360),),
    7: ((320, 7000, 1360, 7360),),
}
PREVIEW_X_EDGES = {round(t / 15) for t in (320, 640, 1000, 1360, 1720)}
PREVIEW_Y_EDGES = {round(t / 15) for t in (6280, 6640, 7000, 7360)}

# The score row: fifteen 49-pixel segment digits, 48 pixels apart. Segment ends are in the
# digit's 1320-unit design box; a segment is read at a quarter and three quarters of its
# length, where no other segment passes within five pixels.
DIGIT_LEFTS = [32 + 48 * k for k in range(15)]
DIGIT_TOP = 8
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


def _segment_points():
    scale = 735 / 1320 / 15
    points = {}
    for name, ((x1, y1), (x2, y2)) in SEGMENTS.items():
        points[name] = [(round((x1 + f * (x2 - x1)) * scale), round((y1 + f * (y2 - y1)) * scale))
                        for f in (0.25, 0.75)]
    return points


SEGMENT_POINTS = _segment_points()

# Screen places of the score row, left to right: the decimal power a digit shows, or None
# for a separator, which is lit once a digit stands to its left.
PLACE_POWERS = [11, 10, 9, None, 8, 7, 6, None, 5, 4, 3, None, 2, 1, 0]


def score_row_text(score):
    """The row as the game shows a score below one billion: blank leading places."""
    text = ""
    for power in PLACE_POWERS:
        if power is None:
            text += "," if text.strip() else " "
        elif score >= 10 ** power or power == 0:
            text += str(score // 10 ** power % 10)
        else:
            text += " "
    return text


class CheckFailed(Exception):
    pass


class Shot:
    """One screenshot of the window's client area, with the time it was taken."""

    def __init__(self, ppm, when):
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        if header is None:
            raise ValueError("not an 8-bit PPM screenshot")
        self.width, self.height = int(header[1]), int(header[2])
        self.rgb = ppm[header.end():header.end() + 3 * self.width * self.height]
        if len(self.rgb) != 3 * self.width * self.height:
            raise ValueError("a screenshot cut short")
        self.when = when

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.rgb[at:at + 3])

    def _rows(self, rect):
        x0, y0, x1, y1 = rect
        for y in range(y0, y1):
            yield self.rgb[3 * (y * self.width + x0):3 * (y * self.width + x1)]

    def all_black(self, rect):
        return all(row.count(0) == len(row) for row in self._rows(rect))

    def lit_fraction(self, rect):
        """Share of the rectangle's pixels that are not black."""
        lit = total = 0
        for row in self._rows(rect):
            for at in range(0, len(row), 3):
                lit += row[at] | row[at + 1] | row[at + 2] != 0
            total += len(row) // 3
        return lit / total

    def text_shown(self, label):
        """Some light pixels in a message label (white on black at level 0)."""
        light = 0
        for row in self._rows(SCORING_LABELS[label]):
            light += sum(1 for at in range(0, len(row), 3) if row[at] + row[at + 1] + row[at + 2] > 384)
        return light >= 30

    def label_empty(self, label):
        return self.all_black(SCORING_LABELS[label])

    def start_visible(self):
        return self.lit_fraction(START_BUTTON) > 0.5

    def start_hidden(self):
        return self.all_black(START_BUTTON)

    def cells(self):
        """Code of every well cell from its centre: 0 black, 1..7 a kind, None anything else."""
        codes = {}
        for x in range(1, 10):
            cx = sum(column_span(x)) // 2
            for y in range(1, 27):
                colour = self.pixel(cx, sum(row_span(y)) // 2)
                codes[(x, y)] = 0 if colour == BLACK else COLOUR_KINDS.get(colour)
        return codes

    def well_black(self):
        return self.all_black(WELL)

    def preview(self):
        """The kind in the preview box, 0 when empty, None when it shows no kind's shape."""
        if self.all_black(PREVIEW):
            return 0
        x0, y0, x1, y1 = PREVIEW
        colours = {self.pixel(x, y) for y in range(y0, y1, 4) for x in range(x0, x1, 4)} - {BLACK}
        if len(colours) != 1 or not colours <= set(COLOUR_KINDS):
            return None
        kind = COLOUR_KINDS[colours.pop()]
        boxes = [tuple(round(t / 15) for t in box) for box in PREVIEW_BOXES[kind]]
        for y in range(y0, y1):
            if y in PREVIEW_Y_EDGES or y + 1 in PREVIEW_Y_EDGES:
                continue
            for x in range(x0, x1):
                if x in PREVIEW_X_EDGES or x + 1 in PREVIEW_X_EDGES:
                    continue
                inside = any(bx0 <= x < bx1 and by0 <= y < by1 for bx0, by0, bx1, by1 in boxes)
                if self.pixel(x, y) != (KIND_COLOURS[kind] if inside else BLACK):
                    return None
        return kind

    def score_row(self):
        """The fifteen places of the score row as text: digits, ',' separators, ' ' blank,
        '#' all segments, '?' no glyph."""
        text = ""
        for left in DIGIT_LEFTS:
            lit, unsure = set(), False
            for name, points in SEGMENT_POINTS.items():
                seen = [self._lit_near(left + px, DIGIT_TOP + py) for px, py in points]
                if all(seen):
                    lit.add(name)
                elif any(seen):
                    unsure = True
            text += "?" if unsure else GLYPHS.get(frozenset(lit), "?")
        return text

    def _lit_near(self, x, y):
        return any(sum(self.pixel(x + dx, y + dy)) > 384 for dx in (-1, 0, 1) for dy in (-1, 0, 1))

    def save_png(self, path):
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
        stride = 3 * self.width
        raw = b"".join(b"\0" + self.rgb[y * stride:(y + 1) * stride] for y in range(self.height))
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n"
                      + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                      + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def changed_cells(shot, stack):
    """Well cells whose colour is not what the settled stack showed: the falling piece."""
    return {pos: code for pos, code in shot.cells().items() if code != stack.get(pos, 0)}


def falling_piece(shot, stack):
    """(kind, cells) when the changes against the stack are four cells of one kind, else None."""
    changes = changed_cells(shot, stack)
    kinds = set(changes.values())
    if len(changes) != 4 or len(kinds) != 1 or not kinds <= set(KIND_COLOURS):
        return None
    return kinds.pop(), frozenset(changes)


def offset_from(cells, placement):
    """(dx, dy) when cells are the placement moved by it, else None."""
    first, moved = min(placement), min(cells)
    dx, dy = moved[0] - first[0], moved[1] - first[1]
    return (dx, dy) if {(x + dx, y + dy) for x, y in placement} == set(cells) else None


def piece_offset(shot, stack, kind, placement):
    """Offset of the falling piece from a placement, when it is of that kind and shape."""
    piece = falling_piece(shot, stack)
    return offset_from(piece[1], placement) if piece and piece[0] == kind else None


def show_score(shot):
    return f"score row {shot.score_row()!r}"


def show_changes(stack):
    """Describes what differs from the stack in a shot: (column, row): kind."""
    return lambda shot: "cells " + ", ".join(
        f"{pos}: {code}" for pos, code in sorted(changed_cells(shot, stack).items()))


def settled(shot):
    return {pos: code for pos, code in shot.cells().items() if code}


def end_process(process):
    """Asks a process that is still running to end, and kills it if it has not within 3 s."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(3)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def _end_with_the_test():
    """Runs in each child before it starts: the child gets SIGTERM when the test process dies,
    also when it is killed outright (a CTest timeout)."""
    ctypes.CDLL(None).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


class Session:
    """One X server with one running game; use with `with`."""

    POLL = 0.02  # seconds between screenshots, besides the ~40 ms a screenshot takes

    def __init__(self, game, name):
        self.game_path, self.name = game, name
        self.xvfb = self.game = None
        self.last = None

    # Start and end

    def __enter__(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="kelmora-e2e-")
        self.xvfb_log = open(os.path.join(self.tmp.name, "xvfb.log"), "wb")
        self.game_log = open(os.path.join(self.tmp.name, "game.log"), "wb")
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start(self):
        display = self._start_xvfb("1024x768x24")
        runtime = os.path.join(self.tmp.name, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = {key: value for key, value in os.environ.items()
                    if not key.startswith("QT_") and key not in ("WAYLAND_DISPLAY", "XAUTHORITY")}
        self.env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime)
        self.game = subprocess.Popen([self.game_path], env=self.env, stdin=subprocess.DEVNULL,
                                     stdout=self.game_log, stderr=self.game_log, preexec_fn=_end_with_the_test)

        deadline = time.monotonic() + 10
        while True:
            self._check_alive()
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + TITLE + "$"],
                                   env=self.env, capture_output=True, text=True).stdout.split()
            if len(found) == 1:
                self.window = found[0]
                break
            if len(found) > 1:
                raise CheckFailed(f"{len(found)} visible windows are titled {TITLE!r}")
            if time.monotonic() > deadline:
                raise CheckFailed(f"no visible window titled {TITLE!r} within 10 s")
            time.sleep(0.05)
        self._wait_first_paint()

    def _wait_first_paint(self):
        # Something shows once the first paint has begun; the rest of it follows at once.
        self.wait_for("anything drawn in the window", lambda s: s.rgb.count(0) < len(s.rgb), 5)
        time.sleep(0.3)

    def _start_xvfb(self, screen):
        """Starts the X server with one screen of that size; returns its DISPLAY."""
        read_end, write_end = os.pipe()
        # -displayfd: the server takes a free display and tells its number, so parallel runs
        # never share one.
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-dpi", "96",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=self.xvfb_log, stderr=self.xvfb_log,
            preexec_fn=_end_with_the_test)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 10
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            data = os.read(read_end, 64) if ready else b""
            if not data:
                os.close(read_end)
                raise CheckFailed("Xvfb did not start: " + self._log_tail(self.xvfb_log))
            number += data
        os.close(read_end)
        return ":" + number.decode().strip()

    def __exit__(self, *exc):
        for process in (self.game, self.xvfb):
            end_process(process)
        self.xvfb_log.close()
        self.game_log.close()
        self.tmp.cleanup()
        return False

    def _log_tail(self, log):
        log.flush()
        with open(log.name, "rb") as f:
            return f.read()[-2000:].decode(errors="replace")

    def _check_alive(self):
        if self.game.poll() is not None:
            raise CheckFailed(f"the game exited with status {self.game.returncode}: "
                              + self._log_tail(self.game_log))

    # Looking

    def shot(self):
        self.last = self.import_window("the window")
        return self.last

    def import_window(self, what):
        """A screenshot of self.window, stamped with the middle of the time it took."""
        self._check_alive()
        before = time.monotonic()
        ppm = subprocess.run(["import", "-window", self.window, "-depth", "8", "ppm:-"],
                             env=self.env, capture_output=True).stdout
        after = time.monotonic()
        try:
            return Shot(ppm, (before + after) / 2)
        except (ValueError, IndexError):
            self._check_alive()
            raise CheckFailed(f"import gave no screenshot of {what}")

    def wait_for(self, what, test, timeout, since=None, seen=None):
        """Screenshots until test(shot) is truthy; (shot, value). Fails after the timeout,
        counted from `since` (default now), telling seen(last shot); a shot begun before the
        deadline still counts."""
        deadline = (time.monotonic() if since is None else since) + timeout
        while True:
            begun = time.monotonic()
            shot = self.shot()
            value = test(shot)
            if value:
                return shot, value
            if begun > deadline:
                self.fail(f"not seen within {timeout:.2f} s: {what}"
                          + (f"; last seen: {seen(shot)}" if seen else ""), shot)
            time.sleep(self.POLL)

    def check(self, condition, message, shot=None):
        if not condition:
            self.fail(message, shot)

    def fail(self, message, shot=None):
        shot = shot or self.last
        if shot is not None:
            path = os.path.join(os.getcwd(), f"{self.name}-failure.png")
            shot.save_png(path)
            message += f"\n  screenshot: {path}"
        raise CheckFailed(message)

    # Acting

    def _xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True)

    def click_start(self):
        """Clicks inside the Start button; returns the time of the click."""
        self._xdotool("mousemove", "--window", self.window, "56", "528", "click", "1")
        clicked = time.monotonic()
        # Away from the button, still over the window: keys go where the pointer is.
        self._xdotool("mousemove", "--window", self.window, "650", "520")
        return clicked

    def keys(self, *names):
        self._xdotool("key", "--delay", "30", *names)

    def key_down(self, name):
        self._xdotool("keydown", name)

    def key_up(self, name):
        self._xdotool("keyup", name)

    def focus(self, window):
        """Gives the keyboard focus to an X window and waits until it has it. No window manager
        runs, so nothing else moves the focus; without this, keys go to the window under the
        pointer."""
        self._xdotool("windowfocus", "--sync", str(window))


# Game steps shared by the tests

def soft_drop(session, timeout=2.0):
    """Holds K until the well stands still, then releases it; returns the last shot and the
    settled cells. K is released before the keyboard's auto-repeat could reach the next piece."""
    session.key_down("k")
    pressed = time.monotonic()
    try:
        previous = None
        while True:
            shot = session.shot()
            cells = shot.cells()
            if previous is not None and cells == previous[1] and previous[0] - pressed > 0.05:
                break
            previous = (shot.when, cells)
            if time.monotonic() - pressed > timeout:
                session.fail(f"the piece still moved {timeout} s after K was pressed", shot)
    finally:
        session.key_up("k")
    return shot, settled(shot)


def piece_or_game_over(stack):
    def test(shot):
        if shot.text_shown(3):
            return "over"
        return "piece" if changed_cells(shot, stack) else None
    return test


def play_to_game_over(session, stack, timeout=45.0):
    """Drops every piece with a held K until GAME OVER shows; returns the shot that shows it."""
    started = time.monotonic()
    while True:
        shot, state = session.wait_for("a new piece or GAME OVER", piece_or_game_over(stack), 2.0,
                                       seen=show_changes(stack))
        if state == "over":
            return shot
        if time.monotonic() - started > timeout:
            session.fail(f"no GAME OVER after {timeout} s of dropped pieces", shot)
        shot, stack = soft_drop(session)


X_TOOLS = {"Xvfb": "xvfb", "xdotool": "xdotool", "import": "imagemagick"}


def run(test, name, session_class=None, tools=X_TOOLS):
    """The body of a test script: the game's path is the one argument. The session class
    (default Session) starts what the test plays on; tools maps the programs it needs to
    their packages."""
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, lambda number, frame: sys.exit(128 + number))
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} <path of the built game>")
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print("SKIPPED: not installed: " + ", ".join(missing)
              + " (packages " + ", ".join(sorted({tools[tool] for tool in missing})) + ")")
        sys.exit(SKIPPED)
    started = time.monotonic()
    try:
        with (session_class or Session)(os.path.abspath(sys.argv[1]), name) as session:
            test(session)
    except CheckFailed as failure:
        print(f"FAILED after {time.monotonic() - started:.1f} s: {failure}")
        sys.exit(1)
    print(f"passed in {time.monotonic() - started:.1f} s")
