#!/usr/bin/env python3
"""Figures of the game's page in Debian's headless Chromium, beside the bare page of the same
size (bench/web/bare_page.html), printed as "name value" lines for bench/run.sh:

  page_bench.py SITE first-frame ROUNDS   navigation start to the first frame with the picture
  page_bench.py SITE soft-drop FALLS      rows per second with K held, from the key-down
  page_bench.py SITE soft-drop-cpu SECONDS  the CPU that a held K costs, beside the bare page
  page_bench.py SITE key-to-pixels PRESSES  a key's event to the frame that shows its move
  page_bench.py SITE first-frame-phone ROUNDS  the first frame on an emulated phone
  page_bench.py SITE soft-drop-touch FALLS  the same with the drop's touch key held, on the phone,
                                          from the pointerdown
  page_bench.py SITE first-visit ROUNDS   what a first visit fetches (its weight, gzip -9), and
                                          the first frame of a second visit from the page's
                                          offline set with the server stopped, beside the first
  page_bench.py SITE soak MINUTES         random play, with the JS heap after a collection and
                                          the .wasm memory each minute

Nothing is added to either page. What is measured is read from outside: the browser's own
clocks, and the drawing calls the pages make, seen through a wrapper of the canvas API that the
browser installs in every new document before the page's scripts run (DevTools protocol,
Page.addScriptToEvaluateOnNewDocument). Both pages set data-state="ready" once their first
picture is drawn; the frame that shows it is the next animation frame."""

import gzip
import os
import re
import statistics
import sys
import time
import traceback

TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests")
sys.path[:0] = [os.path.join(TESTS, "web"), os.path.join(TESTS, "pylib")]

import browser  # noqa: E402  the web tests' browser: server, chromedriver, keys, screenshots
import device  # noqa: E402  the web tests' emulated phone: its viewport, touches, window shots
import device_pixels  # noqa: E402
import game_design  # noqa: E402
import play  # noqa: E402
import random_play  # noqa: E402  the random-input test's player
from harness import CheckFailed, Harness  # noqa: E402  its processes and their logs

BARE = os.path.dirname(os.path.abspath(__file__))
SERVE_SITE = os.path.join(BARE, "..", "..", "scripts", "serve_site.py")

# Installed before any script of each new document. It records, on the browser's clock
# (milliseconds from navigation start): every fill of canvas#surface with its colour and
# rectangle, every key-down, and the first animation frame after data-state turns "ready".
WATCH = """
(() => {
  const seen = window.benchSeen = {fills: [], keys: [], frames: [], firstFrame: null};
  const fillRect = CanvasRenderingContext2D.prototype.fillRect;
  CanvasRenderingContext2D.prototype.fillRect = function (x, y, w, h) {
    // The well's own canvas in the phone layout is a window onto the whole surface at its ratio,
    // from the device pixel where the part starts: its fills are counted as the surface's.
    const origin = this.canvas.id === 'surface' ? [0, 0] : this.canvas.id === 'wellPart' ? Kelmora.parts[1].origin : null;
    if (origin) seen.fills.push([performance.now(), this.fillStyle, x + origin[0], y + origin[1], w, h]);
    return fillRect.call(this, x, y, w, h);
  };
  // Each with when the page got it: the event's time is when the browser did.
  seen.handled = [];
  addEventListener('keydown', (e) => {
    seen.keys.push([e.timeStamp, e.code]);
    seen.handled.push([e.timeStamp, performance.now()]);
  }, true);
  // A finger on a touch key, by the key's accessible name.
  addEventListener('pointerdown', (e) => {
    seen.keys.push([e.timeStamp, 'touch:' + e.target.getAttribute('aria-label')]);
    seen.handled.push([e.timeStamp, performance.now()]);
  }, true);
  // A frame's callbacks run once its picture is about to be painted: their time, not the
  // frame's nominal start, tells when what was drawn before them reaches the screen.
  const frame = () => {
    const now = performance.now();
    seen.frames.push(now);
    if (seen.frames.length > 2000) seen.frames.shift();
    const root = document.documentElement;
    if (seen.firstFrame === null && root && root.dataset.state === 'ready') seen.firstFrame = now;
    requestAnimationFrame(frame);
  };
  new MutationObserver(() => {
    if (seen.readyAt === undefined && document.documentElement.dataset.state === 'ready') seen.readyAt = performance.now();
  }).observe(document, {attributes: true, subtree: true, attributeFilter: ['data-state']});
  requestAnimationFrame(frame);
})();
"""


class Pages(browser.Browser):
    """One browser with both pages, each served by a server of its own. Unless told to keep
    it, the game's page loads past its service worker each time, from the server as on a first
    visit: the figures beside the bare page are those of the page itself, not of its offline
    set (first-visit measures that)."""

    def __init__(self, harness, site, watch=True, worker=False):
        super().__init__(harness, "bench")
        self.site = site
        self.game = browser.SiteServer(site)
        self.bare = browser.SiteServer(BARE)
        self.watch, self.worker = watch, worker

    def _start(self):
        super()._start()
        if not self.worker:
            self.cdp("Network.enable")
            self.cdp("Network.setBypassServiceWorker", bypass=True)
        if self.watch:
            self.cdp("Page.enable")
            self.cdp("Page.addScriptToEvaluateOnNewDocument", source=WATCH)

    def close(self):
        super().close()
        self.game.close()
        self.bare.close()

    def load(self, url, timeout=10):
        """Navigates there and waits for the first frame; returns its time from navigation
        start in milliseconds."""
        self.driver.get(url)
        deadline = time.monotonic() + timeout
        while (first := self.script("return window.benchSeen && window.benchSeen.firstFrame")) is None:
            if time.monotonic() > deadline:
                raise CheckFailed(f"no first frame of {url} within {timeout} s")
            time.sleep(0.005)
        return first

    def seen(self):
        return self.script("return window.benchSeen")


class PhonePages(device.Emulated, Pages):
    """Both pages on the web tests' emulated phone, upright: 390x844 CSS px at ratio 3, touch."""

    def __init__(self, harness, site, watch=True):
        super().__init__(harness, site, watch)
        self.size, self.ratio, self.mobile, self.touch, self.fingers = (390, 844), 3, True, True, {}


def _check_first_frame(pages, what):
    """What the page shows now is a game's first frame: the empty well and the score row."""
    shot = pages.shot()
    if not (shot.well_black() and shot.score_row().strip() == "0"):
        raise CheckFailed(f"{what} shows no empty well and score row")


def first_frame(pages, rounds, prefix="first_frame"):
    """Rounds of one load of each page, the game's first in every other round: a page loads a
    little faster after one page than after the other, so the rounds that start with the game
    and those that start with the bare page are reported apart, each by the median of its
    rounds' ratios, and the figure is the larger of the two."""
    urls = {"game": pages.game.url, "bare": pages.bare.url + "bare_page.html"}
    for url in urls.values():  # the browser's own start-up costs count for neither
        pages.load(url)
    times = {"game": [], "bare": []}
    ratios = {"game": [], "bare": []}  # by the page that went first
    for i in range(rounds):
        order = ("game", "bare") if i % 2 == 0 else ("bare", "game")
        for who in order:
            pages.driver.get("about:blank")
            times[who].append(pages.load(urls[who]))
        ratios[order[0]].append(times["game"][-1] / times["bare"][-1])
    # The last load of the game: its first frame showed the empty well and the score row.
    pages.load(urls["game"])
    _check_first_frame(pages, "the game's first frame")
    game_first, bare_first = statistics.median(ratios["game"]), statistics.median(ratios["bare"])
    print(f"{prefix}_game_ms {statistics.median(times['game']):.1f}")
    print(f"{prefix}_bare_ms {statistics.median(times['bare']):.1f}")
    print(f"{prefix}_ratio {max(game_first, bare_first):.3f}")
    print(f"{prefix}_ratio_game_first {game_first:.3f}")
    print(f"{prefix}_ratio_bare_first {bare_first:.3f}")
    print(f"{prefix}_rounds {rounds}")


def first_frame_phone(pages, rounds):
    first_frame(pages, rounds, "first_frame_phone")


def _rows_by_top(ratio=1):
    """The well's rows by the device y of their top edge."""
    return {device_pixels.device(game_design.row_edge(y), ratio): y for y in range(1, game_design.ROWS + 1)}


def _falls(seen, ratio=1, key="KeyK"):
    """Each held K's fall (or a finger down on that touch key): (the event's time, the rows the
    piece fell, when the first row was drawn, when the last, when the page got the event), from
    the kind-coloured fills of the well's columns on the surface (drawn at `ratio`). A fall
    starts where the piece was last drawn before the event (its entry, a burst of fills of its
    four cells); nothing draws between the event and the first row. A move draws its changed
    cells column by column, so each row is the fall's lowest cell going one lower; a cell drawn
    further down is the lock's drawing of the well, and the fall has ended."""
    rows_by_top = _rows_by_top(ratio)
    well_left = device_pixels.device(game_design.column_edge(0), ratio)
    cells = [(t, rows_by_top[y]) for t, colour, x, y, w, h in seen["fills"]
             if colour != "#000000" and x >= well_left and y in rows_by_top]
    downs = [t for t, code in seen["keys"] if code == key]
    falls = []
    for start, end in zip(downs, downs[1:] + [float("inf")]):
        before = [(t, row) for t, row in cells if start - 250 <= t < start]
        if not before:
            continue
        entry = lowest = min(row for t, row in before if t >= before[-1][0] - 1)
        steps = []
        for t, row in cells:
            if not start <= t < end or row >= lowest:
                continue
            if row < lowest - 1:
                break
            lowest = row
            steps.append(t)
        if len(steps) > 5:
            handled = next((h for t, h in seen["handled"] if t == start), start)
            falls.append((start, entry - lowest, steps[0], steps[-1], handled))
    return falls


def _print_falls(prefix, falls):
    """From the event a player makes to the fall's last row: the rows it fell over that time,
    at most 1000 a second where a row falls due a millisecond after the last; how long after the
    event the first row came; and how long after the event the page's handler ran, which no page
    can shorten."""
    rows, span = sum(f[1] for f in falls), sum(last - start for start, _, _, last, _ in falls)
    first = [first - start for start, _, first, _, _ in falls]
    print(f"{prefix}_rows_per_s {1000 * rows / span:.0f}")
    print(f"{prefix}_slowest_rows_per_s {min(1000 * rows / (last - start) for start, rows, _, last, _ in falls):.0f}")
    print(f"{prefix}_first_row_ms {statistics.median(first):.2f}")
    print(f"{prefix}_first_row_max_ms {max(first):.2f}")
    print(f"{prefix}_first_row_from_handler_ms {statistics.median(first - h for _, _, first, _, h in falls):.2f}")
    print(f"{prefix}_event_to_handler_ms {statistics.median(h - start for start, _, _, _, h in falls):.2f}")
    print(f"{prefix}_falls {len(falls)}")


def _cpu_ns(pids):
    """CPU time of every thread of these processes, by the scheduler's own account."""
    total = {}
    for pid, kind in pids.items():
        for task in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                    total[kind] = total.get(kind, 0) + int(stat.read().split()[0])
            except OSError:
                pass
    return total


def _browser_processes(pages):
    """The browser's processes by kind: renderer, gpu-process, utility, or browser."""
    kinds = {}
    for pid in pages.harness.group(pages.chromedriver):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                arguments = cmdline.read().replace(b"\0", b" ").split()  # helpers rewrite theirs as one string
        except OSError:
            continue
        if not arguments or not arguments[0].endswith(b"chromium"):
            continue
        kind = next((a[7:].decode() for a in arguments if a.startswith(b"--type=")), "browser")
        kinds[pid] = kind
    return kinds


def _click_start(pages):
    pages.click(*(device_pixels.css(t) for t in (240 + 1215 / 2, 7680 + 495 / 2)))
    return play.new_piece(pages, {})


def _start_game(pages):
    pages.load(pages.game.url)
    return _click_start(pages)


def soft_drop(pages, count):
    # Rows per second: K held on each piece, one key-down, for 0.2 s, with no screenshot
    # meanwhile (one makes the page draw a frame then); six pieces a game, well before the
    # dropped pieces fill the spawn area. A piece falls its 26 rows in 30 ms, and the next one
    # comes 330 ms after it lands.
    falls = []
    while len(falls) < count:
        shot, kind, cells = _start_game(pages)
        stack = {}
        for _ in range(6):
            pages.key_down("KeyK")
            time.sleep(0.2)
            pages.key_up("KeyK")
            stack = {**stack, **{c: kind for c in play.landing(cells, stack)}}
            shot, kind, cells = play.new_piece(pages, stack)
        falls += _falls(pages.seen())
    _print_falls("soft_drop", falls)



def soft_drop_touch(pages, count):
    # As soft_drop, with a finger held on the drop's touch key of the phone.
    falls = []
    for game in range(count):  # six falls a game: a game that shows none is a fault of the bench
        if len(falls) >= count:
            break
        pages.load(pages.game.url)
        pages.tap_start()
        shot, kind, cells = play.new_piece(pages, {})
        # The ratio the well is drawn at: its own canvas's in the phone layout, the surface's else.
        ratio = pages.script("const p = Kelmora.parts; return p[1].ratio || p[0].ratio")
        stack = {}
        for _ in range(6):
            # Held for 0.2 s, with no screenshot meanwhile: a phone's screenshot holds the page's
            # timers back by a tenth of a second. A piece falls its 26 rows in 30 ms, and the
            # next one comes 330 ms after it lands.
            pages.hold_key("KeyK")
            time.sleep(0.2)
            pages.finger_up(0)
            stack = {**stack, **{c: kind for c in play.landing(cells, stack)}}
            shot, kind, cells = play.new_piece(pages, stack)
        falls += _falls(pages.seen(), ratio, "touch:drop")
    if len(falls) < count:
        raise CheckFailed(f"{len(falls)} falls seen in {count} games of held touch drops, not {count}")
    _print_falls("soft_drop_touch", falls)


def _cpu_with_k_held(pages, seconds):
    """The CPU of each kind of browser process, in percent of a core, while K is held as a
    keyboard holds it: repeating after 660 ms at 25 a second (an X server's defaults)."""
    processes = _browser_processes(pages)
    before, began = _cpu_ns(processes), time.monotonic()
    pages.key_down("KeyK")
    next_repeat = began + 0.66
    while (now := time.monotonic()) < began + seconds:
        if now >= next_repeat:
            pages.key_down("KeyK", repeat=True)
            next_repeat += 0.04
        time.sleep(max(0.0, min(next_repeat, began + seconds) - time.monotonic()))
    after, ended = _cpu_ns(processes), time.monotonic()
    pages.key_up("KeyK")
    return {kind.replace("-", "_"): 100 * (after.get(kind, 0) - before.get(kind, 0)) / ((ended - began) * 1e9)
            for kind in sorted(set(processes.values()))}


def _wait_ready(pages, url):
    pages.driver.get(url)
    while pages.script("return document.documentElement.dataset.state") != "ready":
        time.sleep(0.01)


CPU_ROUNDS = 5


def soft_drop_cpu(pages, seconds):
    """CPU while K is held, from a fresh game's first piece on, beside the bare page's, whose box
    falls a row a millisecond while K is held, as a piece does: what any page costs the browser
    for drawing at that rhythm. Medians of interleaved rounds, as one round varies by a fifth.
    Nothing watches either page here: the watch's frame callbacks would make the browser draw
    every frame."""
    rounds = {"game": [], "bare": []}
    for i in range(CPU_ROUNDS):
        for who in (("game", "bare") if i % 2 == 0 else ("bare", "game")):
            if who == "game":
                _wait_ready(pages, pages.game.url)
                _click_start(pages)
            else:
                _wait_ready(pages, pages.bare.url + "bare_page.html")
            rounds[who].append(_cpu_with_k_held(pages, seconds))
    for who, prefix in (("game", "soft_drop_cpu_"), ("bare", "soft_drop_cpu_bare_")):
        for kind in rounds[who][0]:
            print(f"{prefix}{kind}_percent {statistics.median(r.get(kind, 0) for r in rounds[who]):.2f}")
        # The page's share: its renderer and the GPU process that composites its frames.
        page = statistics.median(r.get("renderer", 0) + r.get("gpu_process", 0) for r in rounds[who])
        print(f"{prefix}page_percent {page:.2f}")
    print(f"soft_drop_cpu_rounds {CPU_ROUNDS}")


def key_to_pixels(pages, presses):
    """From a key's event to the first frame after the fill it caused, on both pages."""
    results = {}
    for who, url in (("game", None), ("bare", pages.bare.url + "bare_page.html")):
        if url is None:
            _start_game(pages)
        else:
            pages.load(url)
        for i in range(presses):
            pages.press("KeyJ" if i % 2 == 0 else "KeyL")
            time.sleep(0.05)
        seen = pages.seen()
        delays = []
        for t, code in seen["keys"]:
            fill = next((f[0] for f in seen["fills"] if f[0] >= t), None)
            frame = next((f for f in seen["frames"] if fill is not None and f >= fill), None)
            if frame is not None:
                delays.append(frame - t)
        results[who] = statistics.median(delays)
        print(f"key_to_pixels_{who}_ms {results[who]:.2f}")
        print(f"key_to_pixels_{who}_presses {len(delays)}")


# ---- Offline: a first visit's weight, a second visit from the offline set ----------------------

def _serve(pages, site):
    """scripts/serve_site.py on a free port of its own, the server scripts/web.sh runs, with the
    caching a real server has: (process, its URL)."""
    server = pages.harness.start("serve_site", [sys.executable, SERVE_SITE, site], os.environ)
    url = pages.harness.until("the site's server", lambda: re.search(r"open (http://\S+)", pages.harness.log(server)),
                              10, server)[1]
    return server, url


def _offline_set_ready(pages, timeout=10):
    """Waits until a service worker controls the page and nothing more is on its way."""
    pages.harness.until("the offline set", lambda: pages.script(
        "return navigator.serviceWorker.controller !== null"), timeout, poll=0.02)


def _first_visit_weight(pages, site, log):
    """Every answer the server gave to a first visit with a body (status 200), each file's size
    gzip -9; the answers "not modified" carry no file; and the bytes the server sent for all of
    them, headers and all, as it logs them (scripts/serve_site.py): what the browser received."""
    fetched, revalidated = [], 0
    for path, status in re.findall(r'"GET (\S+) HTTP/[\d.]+" (\d+)', log):
        name = path.split("?")[0].lstrip("/") or "index.html"
        if status == "200":
            with open(os.path.join(site, name), "rb") as file:
                fetched.append((name, len(gzip.compress(file.read(), 9))))
        elif status == "304":
            revalidated += 1
    sent = sum(int(n) for n in re.findall(r'" sent (\d+) bytes', log))
    return fetched, revalidated, sent


def _received(pages):
    """The bytes the page received over the network, by the browser's own resource timing
    (transferSize: the headers and the encoded body; 0 for what came from its cache). Its
    worker's fetches are not among them: the server's count has those too."""
    return pages.script("return performance.getEntriesByType('navigation').concat("
                        "performance.getEntriesByType('resource')).reduce((s, e) => s + e.transferSize, 0)")


def first_visit(pages, rounds):
    """Each round on an origin the browser has never seen (a server on a new port): the first
    visit, until the offline set is kept; the server stopped; the second visit from the set.
    The first round's server log gives the first visit's weight."""
    site = os.path.abspath(pages.site)
    times = {"first": [], "offline": []}
    for i in range(rounds):
        server, url = _serve(pages, site)
        pages.driver.get("about:blank")
        times["first"].append(pages.load(url))
        _offline_set_ready(pages)
        if i == 0:
            received = _received(pages)
            fetched, revalidated, sent = _first_visit_weight(pages, site, pages.harness.log(server))
        pages.harness.end(server)
        pages.harness.forget(server)
        pages.driver.get("about:blank")
        # As on a visit another day: the worker starts anew for it.
        pages.cdp("ServiceWorker.enable")
        pages.cdp("ServiceWorker.stopAllWorkers")
        times["offline"].append(pages.load(url))
        _check_first_frame(pages, "the second visit's first frame")
    ratios = [o / f for o, f in zip(times["offline"], times["first"])]
    print(f"first_visit_kb {sum(size for _, size in fetched) / 1024:.2f}")
    print(f"first_visit_wire_kb {sent / 1024:.2f}")
    print(f"first_visit_page_received_kb {received / 1024:.2f}")
    print(f"first_visit_requests {len(fetched) + revalidated}")
    print(f"first_visit_files {len(fetched)}")
    print(f"first_visit_not_modified {revalidated}")
    print("first_visit_fetched " + ",".join(f"{name}:{size}" for name, size in fetched))
    print(f"first_visit_first_frame_ms {statistics.median(times['first']):.1f}")
    print(f"offline_visit_first_frame_ms {statistics.median(times['offline']):.1f}")
    print(f"offline_visit_ratio {statistics.median(ratios):.3f}")
    print(f"offline_visit_rounds {rounds}")


# ---- Soak: random play, memory each minute ------------------------------------------------------

MEMORY_SCRIPT = "return [Module.HEAP8.length, document.getElementsByTagName('*').length]"


def _memory(page):
    """The JS heap in use after a full collection, the .wasm memory, the page's elements."""
    page.cdp("HeapProfiler.collectGarbage")
    heap = page.cdp("Runtime.getHeapUsage")["usedSize"]
    wasm, elements = page.script(MEMORY_SCRIPT)
    return heap, wasm, elements


def _spread(samples):
    """The largest distance from the first sample, in percent of it."""
    return max(abs(s - samples[0]) for s in samples) * 100 / samples[0]


def soak(harness, site, minutes):
    """Random play in the page for that many minutes (the random-input test's player, seeded
    anew each minute), memory sampled at the end of each; what must be flat is every sample
    beside the first, taken once the first minute has warmed the page up."""
    with browser.Page(harness, "soak", site, screens=random_play.SCREENS) as page:
        player = random_play.RandomPlayer(page, 0)
        player.install()
        page.open()
        samples, faults = [], []
        for minute in range(1, minutes + 1):
            player.random.seed(minute)
            player.play(seconds=60)
            player.settle()
            faults += player.take_faults()
            samples.append(_memory(page))
            print(f"soak_minute_{minute} heap {samples[-1][0]} B, .wasm {samples[-1][1]} B, elements {samples[-1][2]}")
        faults += player.faults()
        if faults:
            raise CheckFailed("the page went wrong in the soak:\n  " + "\n  ".join(faults[:10]))
    print(f"soak_minutes {minutes}")
    print(f"soak_keys {player.counts.get('keys', 0)}")
    print(f"soak_heap_first_kb {samples[0][0] / 1024:.0f}")
    print(f"soak_heap_last_kb {samples[-1][0] / 1024:.0f}")
    print(f"soak_heap_spread_percent {_spread([s[0] for s in samples]):.1f}")
    print(f"soak_wasm_kb {samples[-1][1] / 1024:.0f}")
    print(f"soak_wasm_spread_percent {_spread([s[1] for s in samples]):.1f}")
    print(f"soak_elements_spread_percent {_spread([s[2] for s in samples]):.1f}")


def main():
    site, what, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    figures = {"first-frame": first_frame, "soft-drop": soft_drop, "soft-drop-cpu": soft_drop_cpu,
               "key-to-pixels": key_to_pixels, "first-frame-phone": first_frame_phone,
               "soft-drop-touch": soft_drop_touch, "first-visit": first_visit}
    on_phone = what in ("first-frame-phone", "soft-drop-touch")
    started = time.monotonic()
    with Harness("page_bench") as harness:
        try:
            if what == "soak":
                soak(harness, os.path.abspath(site), count)
                return
            if on_phone:
                pages = PhonePages(harness, os.path.abspath(site))
            else:
                pages = Pages(harness, os.path.abspath(site), watch=what != "soft-drop-cpu",
                              worker=what == "first-visit")
            with pages:
                figures[what](pages, count)
        except Exception:
            traceback.print_exc()
            harness.print_failure(f"page_bench.py {what}", started, sys.stderr)
            sys.exit(1)


if __name__ == "__main__":
    main()
