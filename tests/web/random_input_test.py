#!/usr/bin/env python3
"""A few thousand random keys, with clicks on Start, the player's pauses, focus losses and
moves between screens of two ratios among them: the page never throws (no uncaught error, no
unhandled rejection, no policy violation, nothing in the console), the score never falls within
a game, and afterwards the game still answers its keys: a held K scores as a soft drop."""

import time

from browser import run
from random_play import SCREENS, RandomPlayer

KEYS = 2000
SEED = 25


def soft_drop_scores(page, player):
    """Whatever state random play left (over, paused, running): at most a click on Start and a
    P, then K held for half a second makes the score rise."""
    for attempt in range(4):
        if page.script("return !document.getElementById('cmdStart').hidden"):
            page.click_start()
            time.sleep(0.3)  # the first piece enters
        before = player.score()
        page.key_down("KeyK")
        time.sleep(0.5)
        page.key_up("KeyK")
        time.sleep(0.1)
        if (player.score() or 0) > (before or 0):
            return
        page.press("KeyP")  # paused by the random keys, it is resumed; or the other way round
    page.fail("after random play, neither Start, P nor a held K make the score rise")


def test(page):
    player = RandomPlayer(page, SEED)
    player.install()
    page.open()
    started = time.monotonic()
    player.play(keys=KEYS)
    player.settle()
    print(f"random play for {time.monotonic() - started:.1f} s: "
          + ", ".join(f"{what} {count}" for what, count in sorted(player.counts.items())))
    scores = [s for s in page.script("return window.randomSeen.scores") if s != "start"]
    print(f"scores named: {len(scores)}, the last {player.score()}")
    faults = player.faults()
    page.check(not faults, "the page went wrong under random play:\n  " + "\n  ".join(faults[:10]))
    soft_drop_scores(page, player)
    faults = player.faults()
    page.check(not faults, "the page went wrong after random play:\n  " + "\n  ".join(faults[:10]))


if __name__ == "__main__":
    run(test, "web_random_input", screens=SCREENS)
