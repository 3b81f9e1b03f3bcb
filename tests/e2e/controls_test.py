#!/usr/bin/env python3
"""The player's keys, pressed for real: moves against the walls, turns, pause, soft drop and
its points, play to GAME OVER and a new game after it."""

from game_session import play_controls, run

if __name__ == "__main__":
    run(play_controls, "e2e_controls")
