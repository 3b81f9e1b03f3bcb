"""Random play in the page, for the random-input test and the page's soak (bench/web): keys
of the game and others, pressed, held and repeated, clicks on Start, the player's pauses, focus
losses (another tab in front, the window minimised) and moves between screens of two ratios,
in an order drawn from a seeded generator. What the page went through is recorded by a script
the browser runs in each new document before the page's own: every uncaught error, unhandled
rejection and policy violation, every score the page names, and each click on Start."""

import random
import re
import time

import page_focus

# Installed before any script of each new document (DevTools protocol,
# Page.addScriptToEvaluateOnNewDocument), so that nothing the page does is missed.
WATCH = """
(() => {
  const seen = window.randomSeen = {errors: [], scores: []};
  addEventListener('error', (e) => {
    if (e instanceof ErrorEvent) seen.errors.push('uncaught: ' + e.message + ' at ' + e.filename + ':' + e.lineno);
  });
  addEventListener('unhandledrejection', (e) => seen.errors.push('unhandled rejection: ' + e.reason));
  document.addEventListener('securitypolicyviolation', (e) =>
    seen.errors.push('policy violation: ' + e.violatedDirective + ' ' + e.blockedURI + ' ' + e.sample));
  // A click on Start begins a new game: the score is read game by game.
  document.addEventListener('click', (e) => {
    if (e.target && e.target.id === 'cmdStart') seen.scores.push('start');
  }, true);
  new MutationObserver((records) => {
    for (const r of records) {
      if (r.target.id === 'score') seen.scores.push(r.target.getAttribute('aria-label'));
    }
  }).observe(document, {attributes: true, subtree: true, attributeFilter: ['aria-label']});
})();
"""

GAME_KEYS = ("KeyJ", "KeyL", "KeyK", "KeyI", "KeyO", "KeyP")
OTHER_KEYS = ("Space", "Enter", "Tab")

# Two screens side by side, of ratios 1 and 1.5: the window opens on the first.
SCREENS = [(0, 0, 1600, 1200, 1), (1600, 0, 1600, 1200, 1.5)]


def score_value(label):
    """The score an aria-label names ("Score: 1,234"), None for the empty row."""
    digits = re.sub(r"\D", "", label or "")
    return int(digits) if digits else None


class RandomPlayer:
    """Drives a Page made with screens=SCREENS; install() before the page opens."""

    def __init__(self, page, seed):
        self.page, self.random = page, random.Random(seed)
        self.held, self.counts = set(), {}
        self.window = None
        self.screen = 0

    def install(self):
        self.page.cdp("Page.enable")
        self.page.cdp("Page.addScriptToEvaluateOnNewDocument", source=WATCH)

    def _count(self, what):
        self.counts[what] = self.counts.get(what, 0) + 1

    def _key(self):
        page, rng = self.page, self.random
        code = rng.choice(GAME_KEYS[:5]) if rng.random() < 0.9 else rng.choice(GAME_KEYS[5:] + OTHER_KEYS)
        if code == "Tab" and rng.random() < 0.7:
            code = "KeyK"  # a Tab takes the keys from the page: fewer of them
        if code in self.held:
            if rng.random() < 0.5:
                page.key_down(code, repeat=True)
            else:
                page.key_up(code)
                self.held.discard(code)
        elif rng.random() < 0.15:
            page.key_down(code)  # held for a while
            self.held.add(code)
        else:
            page.press(code)
        self._count("keys")
        if code == "Tab":  # the focus went on to the browser's controls: a click on the page brings it back
            time.sleep(self.random.uniform(0.02, 0.2))
            page.click(650, 500)  # beside the well, away from the button
            self.held.clear()
            self._count("focus to the browser's controls")

    def _lose_focus(self):
        page = self.page
        if self.random.random() < 0.5:
            other = page_focus.OtherTab()
            other.prepare(page)
            other.to_front(page)
            time.sleep(self.random.uniform(0.02, 0.15))
            other.back(page)
            self._count("other tab in front")
        else:
            if self.window is None:
                self.window = page.cdp("Browser.getWindowForTarget")["windowId"]
            page.cdp("Browser.setWindowBounds", windowId=self.window, bounds={"windowState": "minimized"})
            time.sleep(self.random.uniform(0.02, 0.15))
            page.cdp("Browser.setWindowBounds", windowId=self.window, bounds={"windowState": "normal"})
            self._count("minimised")
        self.held.clear()  # their key-ups went elsewhere

    def _move_screen(self):
        self.screen = 1 - self.screen
        left, top = SCREENS[self.screen][:2]
        self.page.move_to(left + 100, top + 100)
        self._count("ratio changes")

    def step(self):
        rng = self.random.random()
        if rng < 0.93:
            self._key()
        elif rng < 0.955:
            self.page.click_start()
            self._count("Start clicks")
        elif rng < 0.985:
            time.sleep(self.random.uniform(0.01, 0.2))
            self._count("pauses")
        elif rng < 0.993:
            self._lose_focus()
        else:
            self._move_screen()

    def play(self, keys=None, seconds=None):
        """Random steps until that many keys were sent, or for that many seconds."""
        deadline = None if seconds is None else time.monotonic() + seconds
        while (keys is None or self.counts.get("keys", 0) < keys) and (deadline is None or time.monotonic() < deadline):
            self.step()

    def settle(self):
        """Every held key up, the window back on the first screen."""
        for code in sorted(self.held):
            self.page.key_up(code)
        self.held.clear()
        if self.screen != 0:
            self._move_screen()

    def faults(self):
        """What the page did wrong so far: errors, rejections and violations, and every fall of
        the score within one game."""
        seen = self.page.script("return window.randomSeen")
        faults = list(seen["errors"])
        last = None
        for entry in seen["scores"]:
            if entry == "start":
                last = None
                continue
            score = score_value(entry)
            if score is None:
                continue
            if last is not None and score < last:
                faults.append(f"the score fell from {last} to {score} within a game")
            last = score
        for entry in self.page.driver.get_log("browser"):
            if entry["level"] == "SEVERE":
                faults.append(f"console: {entry['message']}")
        return faults

    def take_faults(self):
        """What faults() says, and the page's record emptied but for its last score, so that a long
        run's own record does not grow the heap it measures."""
        faults = self.faults()
        self.page.script("const s = window.randomSeen; s.errors.length = 0; s.scores.splice(0, s.scores.length - 1);")
        return faults

    def score(self):
        seen = self.page.script("return window.randomSeen.scores")
        values = [score_value(s) for s in seen if s != "start"]
        return next((v for v in reversed(values) if v is not None), None)
