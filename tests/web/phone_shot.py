"""The page's phone layout as the tests read it: the well, the preview and the score row each on
a canvas of its own at its own ratio, each a window onto the whole surface at that ratio. One
screenshot of the page, cut into the parts, each read as a shot of the whole window would be,
at its own ratio, through its offset on the whole surface; the labels and Start are read from
the page at the same moment (their text, shown or not), so the tests that read a window's shot
read this one too."""

import base64
import time

from harness import CheckFailed
from shot import Shot, decode_png

# The parts, their canvases and where they start on the whole surface at their ratio; the labels'
# text as shown, Start shown or not.
PHONE_SCRIPT = """
const rect = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
const parts = Kelmora.parts.map((p) => p.canvas && p.canvas.width ? {rect: rect(p.canvas), backing:
  [p.canvas.width, p.canvas.height], origin: p.origin,
  ratio: p.ratio} : null);
const labels = {};
for (const label of document.querySelectorAll('.label')) {
  labels[label.id] = getComputedStyle(label).visibility === 'visible' ? label.textContent : '';
}
const button = document.getElementById('cmdStart');
return {layout: Kelmora.layout, client: rect(document.getElementById('client')), parts, labels,
        start: !!button && !button.hidden && getComputedStyle(button).display !== 'none'};
"""


class PartShot(Shot):
    """A part's pixels read as the whole surface's at its ratio: (x, y) of the whole is
    (x - left, y - top) of the part."""

    def __init__(self, width, height, rgb, when, ratio, origin):
        super().__init__(width, height, rgb, when, ratio)
        self.origin = origin

    def pixel(self, x, y):
        return super().pixel(x - self.origin[0], y - self.origin[1])

    def rows(self, rect):
        x0, y0, x1, y1 = rect
        ox, oy = self.origin
        return super().rows((x0 - ox, y0 - oy, x1 - ox, y1 - oy))


class PhoneShot:
    """A shot of the phone layout: the well's part answers for the window, the preview's and the
    score row's for theirs, the page for the labels and Start."""

    def __init__(self, well, preview, score, labels, start):
        self.well_part, self._parts = well, {2: preview, 3: score}
        self.labels, self.start, self.when = labels, start, well.when
        self.ratio = well.ratio

    def __getattr__(self, name):
        return getattr(self.well_part, name)

    def part(self, index):
        """The preview's (2) or the score row's (3) part."""
        return self._parts[index]

    def preview(self):
        return self.part(2).preview()

    def preview_kinds(self):
        return self.part(2).preview_kinds()

    def score_row(self):
        return self.part(3).score_row()

    def score(self):
        return self.part(3).score()

    def text_shown(self, name):
        return self.labels.get(name, "").strip() != ""

    def label_empty(self, name):
        return not self.text_shown(name)

    def start_visible(self):
        return self.start

    def start_hidden(self):
        return not self.start


def phone_state(page):
    return page.script(PHONE_SCRIPT)


def phone_shot(page):
    """One screenshot of the room, cut into the parts: one capture, so that the well, the preview
    and the score row are read at the same moment (a gravity row and its points together); None
    where the page is in its window layout. The layout is read before the capture and after it:
    a turn or a resize between the two moves the parts, or a part's canvas is being made anew,
    and the capture is taken again."""

    def grab():
        before = time.monotonic()
        data = page.cdp("Page.captureScreenshot", format="png", optimizeForSpeed=True)["data"]
        return decode_png(base64.b64decode(data)), (before + time.monotonic()) / 2

    def cut(index, picture):
        (width, _, rgb), when = picture
        part = state["parts"][index]
        left, top, _, _ = part["rect"]
        w, h = part["backing"]
        x0, y0 = round(left * page.ratio), round(top * page.ratio)
        rows = [rgb[((y0 + y) * width + x0) * 3:((y0 + y) * width + x0 + w) * 3] for y in range(h)]
        return PartShot(w, h, b"".join(rows), when, part["ratio"], part["origin"])

    def layout(state):
        return state["client"], state["parts"]

    for _ in range(50):
        state = phone_state(page)
        if state["layout"] != "phone":
            return None
        if any(state["parts"][i] is None for i in (1, 2, 3)):
            time.sleep(0.01)
            continue
        if not state["start"]:
            picture = grab()
        else:
            # Start stands over the well while it shows: the well is read as if it were not there, as
            # the tests read a window's well beside it (a frame is drawn without it, then with it again).
            page.script("document.getElementById('cmdStart').style.opacity = '0'")
            try:
                picture = grab()
            finally:
                page.script("document.getElementById('cmdStart').style.opacity = ''")
        if layout(phone_state(page)) == layout(state):
            return PhoneShot(cut(1, picture), cut(2, picture), cut(3, picture), state["labels"], state["start"])
    raise CheckFailed("the phone layout moved, or a part of it had no canvas, at each of 50 captures")
