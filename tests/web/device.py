"""The page on an emulated device: a viewport of any size and ratio set through the DevTools
protocol (Emulation.setDeviceMetricsOverride, with `mobile` for a phone's or a tablet's browser),
a touch screen (Emulation.setTouchEmulationEnabled) and real touch events
(Input.dispatchTouchEvent). Screenshots hold the game's window alone, wherever the page put it,
read at the window's own ratio of device pixels to the layout's CSS pixels, so that what the
tests read from a shot at ratio 1 they read here as well."""

import base64
import time

from browser import MODULES, TOOLS, Page, site_argument
from harness import main
from phone_shot import phone_shot
from shot import Shot

# Where the page put its parts, in CSS pixels of the viewport.
_PARTS_SCRIPT = """
const rect = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
const root = document.documentElement, surface = document.getElementById('surface');
const keys = [...document.querySelectorAll('#touchKeys button')].filter((k) => k.offsetParent !== null);
return {
  viewport: [root.clientWidth, root.clientHeight, root.scrollWidth, root.scrollHeight, innerWidth, innerHeight],
  visual: [visualViewport.width, visualViewport.height],
  ratio: devicePixelRatio,
  client: rect(document.getElementById('client')),
  backing: [surface.width, surface.height],
  drawn: Kelmora.parts.length && Kelmora.drawnKey === Kelmora.layoutKey() ? Kelmora.parts[0].ratio : 0,
  surface: rect(surface),
  keys: keys.map((k) => [k.getAttribute('aria-label'), k.textContent, rect(k)]),
  layout: root.dataset.layout,
  canvases: [...document.querySelectorAll('canvas')].map((c) => [c.id, c.width, c.height]),
};
"""

# Choice: the labels the keys go by for assistive technology, and the game key each one is.
KEY_NAMES = {"KeyJ": "move left", "KeyL": "move right", "KeyK": "drop", "KeyI": "turn",
             "KeyO": "turn the other way", "KeyP": "pause"}


class Emulated:
    """What a browser (browser.Browser) on an emulated device adds: set `size`, `ratio`,
    `mobile` and `touch`, and `fingers` = {}, before it starts."""

    def _size_viewport(self):
        self.emulate(self.size, self.ratio)

    def emulate(self, size, ratio):
        """Makes the device's screen that size and ratio, as a turn of it or a zoom does."""
        width, height = size
        orientation = ({"type": "portraitPrimary", "angle": 0} if height >= width
                       else {"type": "landscapePrimary", "angle": 90})
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio,
                 mobile=self.mobile, screenWidth=width, screenHeight=height, screenOrientation=orientation)
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=self.touch, maxTouchPoints=5)
        self.size, self.ratio, self.inner = tuple(size), ratio, tuple(size)

    def parts(self):
        return self.script(_PARTS_SCRIPT)

    def window_ratio(self):
        """The window's device pixels per CSS pixel of the layout: the ratio the page made its
        surface at. Its backing store's width over the layout's 792 can be half a pixel off it."""
        return self.parts()["drawn"]

    def shot(self):
        """A screenshot of the window alone, in device pixels: a phone's whole viewport is
        three times as many to read. In the phone layout, the well's, the preview's and the score
        row's canvases each read at their own ratio (phone_shot.py)."""
        parts = self.parts()
        if parts["layout"] == "phone":
            self.last = phone_shot(self)
            if self.last is not None:
                return self.last
            parts = self.parts()  # the window layout since
        left, top, _, _ = parts["surface"]
        width, height = parts["backing"]
        clip = {"x": left, "y": top, "width": width / self.ratio, "height": height / self.ratio, "scale": 1}
        before = time.monotonic()
        data = self.cdp("Page.captureScreenshot", format="png", optimizeForSpeed=True, clip=clip)["data"]
        after = time.monotonic()
        self.last = Shot.from_png(base64.b64decode(data), parts["drawn"], (before + after) / 2)
        return self.last

    def key_rect(self, code):
        """A touch key's rectangle in CSS pixels."""
        name = KEY_NAMES[code]
        # The pause key is named "resume" while the game is paused.
        names = (name, "resume") if code == "KeyP" else (name,)
        found = [rect for label, _, rect in self.parts()["keys"] if label in names]
        self.check(len(found) == 1, f"{len(found)} touch keys named {name!r}")
        return found[0]

    def key_centre(self, code):
        left, top, width, height = self.key_rect(code)
        return left + width / 2, top + height / 2

    # Touch: a start or a move gives the browser every finger down, an end the fingers lifted.

    def _touch(self, kind, fingers):
        points = [{"x": x, "y": y, "id": finger, "radiusX": 4, "radiusY": 4, "force": 1}
                  for finger, (x, y) in sorted(fingers.items())]
        self.cdp("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def finger_down(self, finger, x, y):
        self.fingers[finger] = (x, y)
        self._touch("touchStart", self.fingers)

    def fingers_down(self, points):
        """Several fingers down in one event, {finger: (x, y)}: the browser sends their
        pointerdowns one by one, in the fingers' order."""
        self.fingers.update(points)
        self._touch("touchStart", self.fingers)

    def finger_move(self, finger, x, y):
        self.fingers[finger] = (x, y)
        self._touch("touchMove", self.fingers)

    def finger_up(self, finger):
        self._touch("touchEnd", {finger: self.fingers.pop(finger)})

    def tap(self, x, y, finger=0):
        self.finger_down(finger, x, y)
        self.finger_up(finger)

    def tap_key(self, code, finger=0):
        self.tap(*self.key_centre(code), finger)

    def hold_key(self, code, finger=0):
        self.finger_down(finger, *self.key_centre(code))

    def named_score(self):
        """The score as assistive technology reads it from the page: a quick read, where a
        phone's screenshot is slow."""
        label = self.script("const s = document.getElementById('score'); return s && s.getAttribute('aria-label')")
        digits = (label or "").removeprefix("Score:").replace(",", "").strip()
        return int(digits) if digits.isdigit() else None

    def hold_drop(self, tap=None, timeout=1.0):
        """Holds the drop's touch key until the piece is down, then lifts the finger: held, the
        piece falls a row a millisecond and scores each, so the score grows and then stands still;
        it stands still for 0.1 s at the rest, well inside the 330 ms before the next piece
        enters. With `tap`, the key of that code is tapped by a second finger while the drop is
        held: down in the same event, just after the first, as the fall takes only 30 ms.
        Returns the score."""
        start = self.named_score()
        points = {0: self.key_centre("KeyK")}
        if tap:
            points[1] = self.key_centre(tap)
        self.fingers_down(points)
        try:
            if tap:
                self.finger_up(1)
            last, since = start, time.monotonic()
            deadline = since + timeout
            while True:
                score, now = self.named_score(), time.monotonic()
                if score != last:
                    last, since = score, now
                elif last != start and now - since > 0.1:
                    return last
                if now > deadline:
                    self.fail(f"the score went from {start} to {last} while the drop key was held for {timeout} s")
                time.sleep(0.002)
        finally:
            self.finger_up(0)

    def tap_start(self, mouse=False):
        """A tap (or a click) on the middle of Start's face; returns when it was made."""
        left, top, width, height = self.script(
            "const r = document.getElementById('cmdStart').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]")
        if mouse:
            return self.click(left + width / 2, top + height / 2)
        tapped = time.monotonic()
        self.tap(left + width / 2, top + height / 2)
        return tapped


class Device(Emulated, Page):
    """The page on a device of `size` CSS pixels at `ratio`; `mobile` a phone's or a tablet's
    browser, `touch` a touch screen."""

    def __init__(self, harness, name, site, size, ratio, mobile=True, touch=True):
        super().__init__(harness, name, site, ratio)
        self.size, self.mobile, self.touch = tuple(size), mobile, touch
        self.fingers = {}


def run(test, name, size=None, ratio=1, mobile=True, touch=True):
    """The body of a test script on a device: its one argument is the site folder. With a size,
    test(page) runs on that device; without, test(device) runs, where device(size, ratio,
    mobile, touch) opens a new browser on such a device, for use with `with`: a browser keeps the
    ratio it was opened at, as screenshots after an emulated change of ratio are scaled."""
    site = site_argument()

    def body(harness):
        def device(size, ratio, mobile=True, touch=True):
            return Device(harness, name, site, size, ratio, mobile, touch)
        if size is None:
            test(device)
            return
        with device(size, ratio, mobile, touch) as page:
            test(page)
    main(name, body, TOOLS, MODULES)
