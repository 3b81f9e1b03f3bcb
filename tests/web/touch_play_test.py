#!/usr/bin/env python3
"""A game played by touch on an emulated phone, upright (390x844 CSS px at ratio 3), with real
touch events: Start tapped beside its small face, within its touch target; each touch key
tapped; a held key repeating to the wall; the pause key; a held drop that reaches the floor and
scores as a soft drop; J tapped by a second finger while the drop is held; a finger slid off the
drop key, which ends the soft drop; and none of it scrolls, zooms, selects or opens a menu.
Then, from what the keys post for the game, on the page's own clock: a held move key waits the
delay, then repeats at its steady rate; the pause key acts once however long it is held; and a
held key is released, its repeat ended, when its finger lifts, its touch is cancelled, it loses
the pointer's capture, the page loses the keyboard, and once neither of two fingers on it holds
it."""

import time

import page_focus
import play
from game_design import SPAWN, TURNED_I, TURNED_O
from device import KEY_NAMES, run
from pieces import falling_piece, offset_from

POINTS_SOFT, POINTS_GRAVITY = 10, 2  # a row at level 0, with the drop held or without
ATTEMPTS = 3  # a second finger that comes only after the piece has landed tells nothing: again

# A point of Start's touch target outside its drawn face: where a finger that misses the face
# by a little still starts the game.
BESIDE_START_SCRIPT = """
const button = document.getElementById('cmdStart'), r = button.getBoundingClientRect();
for (let d = 30; d >= 1; d -= 0.5) {
  for (const [x, y] of [[r.left + r.width / 2, r.top - d], [r.left + r.width / 2, r.bottom + d],
                        [r.left - d, r.top + r.height / 2], [r.right + d, r.top + r.height / 2]]) {
    if (document.elementFromPoint(x, y) === button) return [x, y, d, [r.left, r.top, r.width, r.height]];
  }
}
return null;
"""


def wait_at(page, placement, dx, what, stack):
    return page.wait_for(what, play.piece_at(stack, placement, dx), 1.0, seen=play.show_changes(stack))


def gravity_row(page, stack):
    """Waits until the piece has just fallen a row by gravity; returns (shot, piece)."""
    start = falling_piece(page.shot(), stack)
    shot, piece = page.wait_for("a row of gravity", lambda sh: (p := falling_piece(sh, stack)) and p != start and p,
                                2.0, seen=play.show_changes(stack))
    return shot, piece


def at_rest(page, stack, kind, rest, timeout):
    return page.wait_for(f"the kind-{kind} piece at rest at {sorted(rest)}",
                         lambda sh: all(sh.cell(*c) == kind for c in rest), timeout, seen=play.show_changes(stack))[0]


# The test's own record of menus the page let the browser open.
MENUS_SCRIPT = """
window.menusSeen = 0;
addEventListener('contextmenu', (e) => { if (!e.defaultPrevented) ++menusSeen; });
"""


def test(page):
    page.open()
    page.script(MENUS_SCRIPT)
    beside = page.script(BESIDE_START_SCRIPT)
    if beside is None:  # the phone layout: the face is the target, at least 48 px high
        left, top, width, height = page.script("const r = document.getElementById('cmdStart')"
                                               ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]")
        page.check(width >= 48 and height >= 48, f"Start's face is {width}x{height} and no target reaches beside it")
        x, y, distance, face = left + width / 2, top + height / 2, 0, [left, top, width, height]
    else:
        x, y, distance, face = beside
    page.tap(x, y)
    shot, kind, cells = play.new_piece(page, {}, 1.0)
    page.check(offset_from(cells, SPAWN[kind]) == (0, 0), f"kind {kind} entered at {sorted(cells)}", shot)
    print(f"Start's face {face}: tapped {distance} CSS px beside it")

    # Each key: the moves, the turns both ways, a held J that repeats to the wall.
    stack = {}
    for code, placement, dx in (("KeyJ", SPAWN, -1), ("KeyL", SPAWN, 0), ("KeyO", TURNED_O, 0), ("KeyI", SPAWN, 0),
                                ("KeyI", TURNED_I, 0), ("KeyO", SPAWN, 0)):
        page.tap_key(code)
        wait_at(page, placement[kind], dx, f"the kind-{kind} piece after a tap of {code}'s touch key", stack)
    page.hold_key("KeyJ")
    try:
        wait_at(page, SPAWN[kind], 1 - min(x for x, _ in SPAWN[kind]), "the piece at the left wall while J is held",
                stack)
    finally:
        page.finger_up(0)
    page.tap_key("KeyL")
    shot, _ = wait_at(page, SPAWN[kind], 2 - min(x for x, _ in SPAWN[kind]), "the piece a column from the wall after"
                      " the held J was lifted and L tapped", stack)

    # The pause key: the well covered, then the same piece again.
    before = falling_piece(shot, stack)
    page.tap_key("KeyP")
    page.wait_for("the well covered after a tap of the pause key", lambda sh: sh.well_black(), 1.0)
    page.tap_key("KeyP")
    shot, after = page.wait_for("the piece again after the second tap", lambda sh: falling_piece(sh, stack), 1.0)
    page.check(after[0] == before[0] and offset_from(after[1], before[1]) in ((0, 0), (0, -1)),
               f"after the pause the piece is {after}, before it was {before}", shot)

    # A held drop: the piece to the floor, ten points a row.
    shot, piece = gravity_row(page, stack)
    score, rest = shot.score(), play.landing(piece[1], stack)
    page.check(score is not None, f"the score row reads {shot.score_row()!r}", shot)
    page.hold_drop()
    at_rest(page, stack, kind, rest, 0.5)
    rows = min(y for _, y in piece[1]) - min(y for _, y in rest)
    expected = score + POINTS_SOFT * rows
    page.wait_for(f"a score of {expected} after {rows} rows of a held drop from {score}",
                  lambda sh: sh.score() == expected, 1.0, seen=lambda sh: f"score row {sh.score_row()!r}")
    stack = {c: kind for c in rest}

    # J tapped by a second finger while the first holds the drop.
    for attempt in range(1, ATTEMPTS + 1):
        shot, kind, cells = play.new_piece(page, stack)
        moved = play.landing({(x - 1, y) for x, y in cells}, stack)
        straight = play.landing(cells, stack)
        page.hold_drop(tap="KeyJ")
        shot, where = page.wait_for("the piece at rest, held down", lambda sh: (
            "moved" if all(sh.cell(*c) == kind for c in moved) else
            "straight" if all(sh.cell(*c) == kind for c in straight) else None), 0.5, seen=play.show_changes(stack))
        stack = {**stack, **{c: kind for c in (moved if where == "moved" else straight)}}
        if where == "moved":
            break
        page.check(attempt < ATTEMPTS, f"in {ATTEMPTS} pieces the tap of J never moved a piece held down")
    print(f"J tapped while the drop was held: the piece moved a column, at attempt {attempt}")

    # A finger that slides off the drop key lets it go, and stays down off it: the piece falls on
    # by gravity, two points a row, or, when it was down before the finger slid, the next one
    # does. A drop still held would score ten a row, and its repeats would plunge the piece.
    shot, kind, cells = play.new_piece(page, stack)
    x, y = page.key_centre("KeyK")
    left, top, width, height = page.key_rect("KeyK")
    page.finger_down(0, x, y)
    page.finger_move(0, x, top - 40)  # up, off the key, onto the page beside the window
    away = page.shot()
    in_air = bool(falling_piece(away, stack)) and play.falling_moves(away, stack)
    if not in_air:  # down already: it lies where it entered, straight below
        stack = {**stack, **{c: kind for c in play.landing(cells, stack)}}
        shot, kind, cells = play.new_piece(page, stack)
    base, _ = gravity_row(page, stack)
    shot, piece = gravity_row(page, stack)
    points = (shot.score() or 0) - (base.score() or 0)
    page.check(points == POINTS_GRAVITY, f"with the finger slid off the drop key a row of gravity scored {points} "
               f"points, not {POINTS_GRAVITY}: the soft drop went on", shot)
    page.finger_up(0)
    rest = play.landing(piece[1], stack)
    page.hold_drop()
    at_rest(page, stack, kind, rest, 0.5)
    print("the finger slid off the drop key: the soft drop ended, for " + ("that piece" if in_air else "the next"))
    scrolled, scale, selected, menus = page.script(
        "return [scrollX + scrollY, visualViewport.scale, getSelection().toString(), menusSeen]")
    page.check(scrolled == 0 and scale == 1 and selected == "" and menus == 0,
               f"the touches scrolled the page by {scrolled}, zoomed it to {scale}, selected {selected!r}, "
               f"opened {menus} menus")
    held_keys(page)


# Choice: a held key repeats as a keyboard's does; typed here, not read from the page.
REPEAT_DELAY_MS, REPEAT_INTERVAL_MS = 400, 40
EARLY_MS = 2  # a timer never fires early; the page's clock is coarsened by a little
REPEATS = 11  # the mean gap between the first repeat and the last: a late beat costs it a tenth
# The mean gap may be this far from the interval: the repeat keeps to its beats, so a late one is
# followed by a short one, and a beat lost on a slow machine adds a tenth of an interval.
STEADY_MS = (30, 70)

# The test's own record of what the touch keys post for the game, through Kelmora.post as they
# reach it: [the page's clock in ms, 'down' or 'up', the key's letter]; and each key's last
# pointer, by the key's name.
POSTS_SCRIPT = """
if (!window.postsSeen) {
  window.postsSeen = [];
  window.pointersSeen = {};
  const post = Kelmora.post, input = Kelmora.INPUT;
  Kelmora.post = function (kind, key) {
    if (kind === input.KEY_DOWN || kind === input.KEY_UP)
      postsSeen.push([performance.now(), kind === input.KEY_DOWN ? 'down' : 'up', String.fromCharCode(key)]);
    return post(kind, key);
  };
  addEventListener('pointerdown', (e) => {
    const key = e.target.closest('.touchKey');
    if (key) pointersSeen[key.getAttribute('aria-label')] = e.pointerId;
  }, true);
}
"""


def posts(page, letter):
    """What the touch keys posted of the key of that letter: [(time in ms, 'down' or 'up')]."""
    return [(when, kind) for when, kind, key in page.script("return postsSeen") if key == letter]


def wait_posts(page, letter, what, test, timeout=2.0):
    """Reads the record until test(posts of the letter) is truthy; returns the posts."""
    deadline = time.monotonic() + timeout
    while True:
        begun = time.monotonic()
        seen = posts(page, letter)
        if test(seen):
            return seen
        if begun > deadline:
            page.fail(f"not seen within {timeout:.2f} s: {what}; {letter} posted {kinds(seen)}")
        time.sleep(page.POLL)


def kinds(seen):
    return " ".join(kind for _, kind in seen) or "nothing"


def repeating(page, letter, since=0, count=2, timeout=2.0):
    """Waits until the key has posted `count` key-downs after the first `since` posts, with no
    key-up among them: held, and repeating."""
    def test(seen):
        later = [kind for _, kind in seen[since:]]
        page.check("up" not in later, f"a held {letter} posted a key-up: {kinds(seen[since:])}, after "
                   f"{kinds(seen[:since])}")
        return later.count("down") >= count
    return wait_posts(page, letter, f"{count} key-downs of a held {letter} after {since} posts", test, timeout)


def page_span(page, ms):
    """Returns once the page's clock has gone on by `ms`, by a timer of its own: a repeat due
    before it, also late on a slow machine, runs first."""
    page.script_async("const done = arguments[arguments.length - 1]; setTimeout(done, arguments[0]);", ms)


def released(page, letter, what):
    """The key posted its key-up, and then nothing more for five intervals of the repeat on the
    page's clock: a repeat left running would have posted by then."""
    seen = wait_posts(page, letter, f"the key-up of {letter} {what}", lambda s: s and s[-1][1] == "up")
    page_span(page, 5 * REPEAT_INTERVAL_MS)
    after = posts(page, letter)[len(seen):]
    page.check(not after, f"{what}: {letter} posted {kinds(after)} after its key-up: its repeat never stopped")


# The ways a held key ends, each for a key held and repeating: each must post its key-up and end
# its repeat. Choice: a key follows the finger that went down on it first; a second finger on
# it posts nothing, and lifting that one keeps the key held by the first.

def lifted(page, code):
    page.finger_up(0)


def cancelled(page, code):
    # The browser took the touch (a gesture, a palm, a call): a pointercancel.
    page.cdp("Input.dispatchTouchEvent", type="touchCancel", touchPoints=[])
    page.fingers.clear()


def capture_lost(page, code):
    # The key loses its hold on the pointer, the finger still down on it. The browser puts a
    # capture into effect, and tells of its loss (a lostpointercapture), before the pointer's
    # next event: here moves of the finger on the key.
    name = KEY_NAMES[code]
    x, y = page.fingers[0]
    page.finger_move(0, x + 12, y + 12)
    page.script("const name = arguments[0];"
                " const key = [...document.querySelectorAll('.touchKey')].find((k) => k.ariaLabel === name);"
                " key.releasePointerCapture(pointersSeen[name]);", name)
    page.finger_move(0, x + 6, y + 6)


def blurred(page, code):
    # The page loses the keyboard and still shows: a blur without a visibilitychange.
    page_focus.focus_browser_controls(page)


def second_finger_lifted_first(page, code):
    x, y = page.key_centre(code)
    seen = posts(page, code[-1])
    page.finger_down(1, x + 6, y + 6)
    page.finger_up(1)
    # The first finger still holds it: its repeats go on, with no key-up.
    repeating(page, code[-1], len(seen))
    page.finger_up(0)


def first_finger_lifted_first(page, code):
    x, y = page.key_centre(code)
    page.finger_down(1, x + 6, y + 6)
    page.finger_up(0)
    page.finger_up(1)


HOLD_ENDS = (
    ("the finger lifted", lifted),
    ("the touch cancelled", cancelled),
    ("the pointer capture lost", capture_lost),
    ("the page blurred", blurred),
    ("two fingers, the second lifted first", second_finger_lifted_first),
    ("two fingers, the first lifted first", first_finger_lifted_first),
)


def held_keys(page):
    """A held move key waits the delay, then repeats at the steady rate; the pause key acts
    once a press however long it is held; every way a hold ends releases the key."""
    page.open()
    page.script(POSTS_SCRIPT)
    page.hold_key("KeyJ")
    try:
        seen = repeating(page, "J", count=1 + REPEATS, timeout=8.0)
    finally:
        page.finger_up(0)
    downs = [when for when, kind in seen if kind == "down"][:1 + REPEATS]
    first, steady = downs[1] - downs[0], (downs[-1] - downs[1]) / (REPEATS - 1)
    page.check(first >= REPEAT_DELAY_MS - EARLY_MS, f"a held J repeated {first:.1f} ms after it went down, before "
               f"the delay of {REPEAT_DELAY_MS} ms")
    gaps = ", ".join(f"{b - a:.0f}" for a, b in zip(downs[1:], downs[2:]))
    page.check(STEADY_MS[0] <= steady <= STEADY_MS[1], f"a held J repeated at gaps of {gaps} ms, a mean of "
               f"{steady:.1f}, not every {REPEAT_INTERVAL_MS} ms")
    released(page, "J", "when the finger was lifted")
    print(f"a held J: its first repeat {first:.1f} ms after the press, then a mean gap of {steady:.1f} ms")

    # The pause key, held beside a held J: by J's third repeat a repeat of P, down earlier,
    # would have come. A game is paused once and stays paused.
    page.tap_start()
    play.new_piece(page, {})
    page.hold_key("KeyP")
    page.finger_down(1, *page.key_centre("KeyJ"))
    try:
        repeating(page, "J", len(posts(page, "J")), count=4)
    finally:
        page.finger_up(1)
        page.finger_up(0)
    presses = kinds(posts(page, "P"))
    page.check(presses == "down up", f"a held pause key posted {presses}, not one key-down and its key-up")
    page.wait_for("the well covered after the held pause key", lambda sh: sh.well_black(), 1.0)
    print("the pause key held through three repeats of J: one key-down, the game paused")

    for what, end in HOLD_ENDS:
        page.open()
        page.script(POSTS_SCRIPT)
        page.hold_key("KeyJ")
        try:
            repeating(page, "J")
            end(page, "KeyJ")
            released(page, "J", f"when {what}")
        finally:
            for finger in list(page.fingers):
                page.finger_up(finger)
        print(f"J held, then {what}: released")


if __name__ == "__main__":
    run(test, "web_touch_play", (390, 844), 3)
