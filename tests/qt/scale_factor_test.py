"""The built game started at a scale it cannot be drawn at.

    scale_factor_test.py KELMORA SCALE

With QT_SCALE_FACTOR=SCALE, where the window would be no size at all (not a number, infinite,
zero, negative) or larger than the 32767 device pixels a side that Qt's windows reach, the game
must say so in one line on stderr and exit with 1: no abort, and no memory beyond a limit a
plain start stays far below. It runs on the offscreen platform, under that memory limit and a
timeout, and is ended by its PID if it outlives the timeout.
"""

import os
import resource
import subprocess
import sys
import tempfile

MEMORY_LIMIT = 2 << 30  # bytes of address space; a plain start maps a few hundred megabytes
TIMEOUT = 20  # seconds; the game exits at once, before its window shows


def limit_child():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def main():
    game, scale = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as runtime:
        env = {key: value for key, value in os.environ.items()
               if not key.startswith("QT_") and key not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(QT_QPA_PLATFORM="offscreen", QT_SCALE_FACTOR=scale, XDG_RUNTIME_DIR=runtime)
        child = subprocess.Popen([game], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 text=True, preexec_fn=limit_child)
        try:
            out, err = child.communicate(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            child.kill()
            child.communicate()
            print(f"FAIL: still running after {TIMEOUT} s at QT_SCALE_FACTOR={scale}")
            return 1
    failures = []
    if child.returncode < 0:
        failures.append(f"ended by signal {-child.returncode}")
    elif child.returncode != 1:
        failures.append(f"exit status {child.returncode}, not 1")
    lines = err.splitlines()
    if len(lines) != 1 or not lines[0].startswith("kelmora: ") or "QT_SCALE_FACTOR" not in lines[0]:
        failures.append("stderr is not one line from kelmora that names QT_SCALE_FACTOR")
    if out:
        failures.append("something on stdout")
    if failures:
        print(f"FAIL at QT_SCALE_FACTOR={scale}: " + "; ".join(failures))
        print(f"stdout: {out!r}\nstderr: {err!r}")
        return 1
    print(f"ok: QT_SCALE_FACTOR={scale}: {lines[0]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
