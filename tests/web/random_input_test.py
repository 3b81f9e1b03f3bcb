#!/usr/bin/env python3
"""A few thousand random keys, with clicks on Start, the player's pauses, focus losses and
moves between screens of two ratios among them: the page never throws (no uncaught error, no
unhandled rejection, no policy violation, nothing in the console), the score never falls within
a game, and afterwards the game still answers its keys: a held K scores as a soft drop."""

import time

import play
from browser import run
from random_play import SCREENS, RandomPlayer

KEYS = 2000
SEED = 25
RISE_TIMEOUT = 2.5  # seconds for a held K to score: past a lock's grey second, if one is under way


def soft_drop_scores(page, player):
    """Whatever state random play left (over, paused, running): at most a click on Start and a
    P, then a held K makes the score rise."""
    for attempt in range(3):
        if page.script("return !document.getElementById('cmdStart').hidden"):
            play.new_piece(page, {}, since=page.click_start())
        before = player.score() or 0
        page.key_down("KeyK")
        try:
            deadline = time.monotonic() + RISE_TIMEOUT
            while time.monotonic() < deadline:
                if (player.score() or 0) > before:
                    return
                time.sleep(0.02)
        finally:
            page.key_up("KeyK")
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
