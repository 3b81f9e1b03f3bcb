"""The built program at its edges: the command line, starting without a display, and losing it.

    cli_test.py KELMORA VERSION CASE

Each CASE runs the program as a user would, in an environment with no display unless the
case makes one, and checks its exit status, its output and that no signal ended it (an abort
would dump a core). The processes, X servers and compositors are the harness's
(tests/pylib/harness.py).
"""

import os
import resource
import socket
import subprocess
import sys
import threading
import time

from harness import CheckFailed, DeadDisplay, User, check, child_setup, main, plain_environment

KEYS = ("J  move left", "L  move right", "K  soft drop while held", "I  turn one way",
        "O  turn the other way", "P  pause and resume")
PAD = ("move left           d-pad left, or the left stick left",
       "move right          d-pad right, or the left stick right",
       "soft drop           d-pad down, or the left stick down",
       "turn one way        bottom or left face button",
       "turn the other way  right or top face button",
       "pause and resume    Start")
NO_DISPLAY_ADVICE = "set DISPLAY or WAYLAND_DISPLAY"
X_TOOLS = {"Xvfb": "xvfb", "xdotool": "xdotool"}
SWAY_TOOLS = {"sway": "sway", "swaymsg": "sway", **({"setpriv": "util-linux"} if os.geteuid() == 0 else {})}


MEMORY_LIMIT = 2 << 30  # bytes of address space; a plain start maps a few hundred megabytes


def _close_stdout():
    child_setup()
    os.close(1)


def _limit_memory():
    child_setup()
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


class Run:
    """The program's result: exit status, stdout and stderr. stdout is read, or the file
    `stdout` names, or with stdout="closed" no file at all; stdout="memory limited" reads it
    from a program held to MEMORY_LIMIT."""

    def __init__(self, harness, kelmora, args, env, stdout=None, timeout=20):
        argv = [kelmora, *args]
        if stdout == "memory limited":
            process = harness.start("kelmora", argv, env, pipe=True, preexec_fn=_limit_memory)
        elif stdout == "closed":
            process = harness.start("kelmora", argv, env, pipe=True, preexec_fn=_close_stdout)
        elif stdout is not None:
            with open(stdout, "w") as out:
                process = harness.start("kelmora", argv, env, pipe=True, stdout=out)
        else:
            process = harness.start("kelmora", argv, env, pipe=True)
        try:
            self.out, self.err = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            harness.end(process)
            raise CheckFailed(f"{args} still ran after {timeout} s (did a window open?)")
        self.out = self.out or ""
        self.status = process.returncode
        print(f"$ kelmora {' '.join(args)}\nexit {self.status}\n--- stdout\n{self.out}--- stderr\n{self.err}---")
        check(self.status >= 0, f"ended by signal {-self.status}")

    def expect(self, status, out=None, err_lines=None):
        check(self.status == status, f"exit status {self.status}, expected {status}")
        if out is not None:
            check(self.out == out, f"stdout {self.out!r}, expected {out!r}")
        if err_lines is not None:
            lines = self.err.splitlines()
            check(len(lines) == err_lines, f"{len(lines)} lines on stderr, expected {err_lines}")


def usage_error(run, named):
    """One line on stderr that names the offending argument and points to --help; no window."""
    run.expect(2, out="", err_lines=1)
    check(f"'{named}'" in run.err, f"the error does not name '{named}'")
    check("kelmora --help" in run.err, "the error does not point to --help")
    # One sentence of the game's own, whatever Qt's parser said: no full stop before the pointer.
    check(run.err.startswith("kelmora: ") and run.err[9:10].islower() and ".;" not in run.err,
          f"the error is not one plain sentence: {run.err!r}")


def no_display(run, *mentioned):
    """One plain line saying what to set, exit 1; none of Qt's advice to reinstall."""
    run.expect(1, out="", err_lines=1)
    check(run.err.startswith("kelmora: cannot open a display"), "the line does not say there is no display")
    check(NO_DISPLAY_ADVICE in run.err, "the line does not say what to set")
    for text in mentioned:
        check(text in run.err, f"the line does not mention {text}")
    check("einstall" not in run.err, "advice to reinstall")


def unknown_platform(run, named, setting, platforms=("eglfs", "linuxfb", "offscreen", "wayland", "xcb")):
    """One line that names the platform asked for, where it was asked for and the ones there
    are, exit 1; not taken for a missing display."""
    run.expect(1, out="", err_lines=1)
    check(run.err.startswith(f"kelmora: no platform {named} ({setting})"),
          f"the line does not name {named} from {setting}")
    listed = run.err.split("the platforms there are: ")[-1].strip().split(", ")
    check(set(platforms) <= set(listed), f"the line lists {listed}, not all of {platforms}")
    check(listed == sorted(listed), f"the line lists the platforms as Qt found them, not in order: {listed}")
    check(NO_DISPLAY_ADVICE not in run.err and "einstall" not in run.err, "advice for another fault")


def wait_for_window(harness, game, seconds, found):
    """Waits until found() sees the game's window while the game runs."""
    deadline = time.monotonic() + seconds
    while not found():
        harness.check_running(game, "the game")
        check(time.monotonic() < deadline, f"no game window within {seconds} s")
        time.sleep(0.05)


def x_window_shown(env):
    return lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Kelmora version"],
                                  env=env, capture_output=True, text=True).stdout.split()


def sway_window_shown(sway):
    return lambda: sway.windows(os.environ["KELMORA_APP_ID"])


def expect_exit_after_display_loss(harness, game, message):
    try:
        game.wait(15)
    except subprocess.TimeoutExpired:
        raise CheckFailed("the game still ran 15 s after its display ended")
    err = harness.log(game)
    print(f"exit {game.returncode}\n--- output\n{err}---")
    check(game.returncode >= 0, f"ended by signal {-game.returncode}")
    check(game.returncode == 1, f"exit status {game.returncode}, expected 1")
    check(message in err, f"no message {message!r}")


class PassedOnDisplay(DeadDisplay):
    """A display number of the test's own whose connections are passed on to the X server `x`,
    descriptors and all, until cut(): from then on this end reads nothing more (it is shut for
    reading, so a client's next write fails with EPIPE), while it stays open the other way, so
    that the client learns of it only by writing, as when a server dies while the client writes
    to it. Use with `with`; `display` is ':n'."""

    def __init__(self, x):
        self.server = f"\0/tmp/.X11-unix/X{x.number}"
        self.clients = []

    def __enter__(self):
        super().__enter__()
        self.socket.listen()
        threading.Thread(target=self._accept, daemon=True).start()
        return self

    def _accept(self):
        while True:
            try:
                client, _ = self.socket.accept()
            except OSError:
                return
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(self.server)
            self.clients.append(client)
            for source, sink in ((client, server), (server, client)):
                threading.Thread(target=self._pass, args=(source, sink), daemon=True).start()

    @staticmethod
    def _pass(source, sink):
        # X11 clients pass descriptors too (MIT-SHM's shared memory, for one).
        while True:
            try:
                data, fds, _, _ = socket.recv_fds(source, 1 << 16, 16)
                if not data:
                    return
                if fds:
                    socket.send_fds(sink, [data], fds)
                else:
                    sink.sendall(data)
                for fd in fds:
                    os.close(fd)
            except OSError:
                return

    def cut(self):
        for client in self.clients:
            client.shutdown(socket.SHUT_RD)

    def __exit__(self, *exc):
        for client in self.clients:
            client.close()
        return super().__exit__(*exc)


def cases(kelmora, version):
    """Each case: (programs it needs, body(harness, run)); run(*args, extra=, without=, stdout=)
    runs the program in a plain environment."""
    def help_out(r):
        r.expect(0, err_lines=0)
        check(r.out.startswith("Usage: kelmora [options]\n"), "no usage line first")

    version_line = f"kelmora {version}\n"

    def help_(h, run, option):
        r = run(option)
        help_out(r)
        for text in (*KEYS, *PAD, "-h, --help", "-v, --version", "-platform", "-display", "Exit status"):
            check(text in r.out, f"the help lacks {text!r}")

    def wins_over_a_display(h, run):
        # With a display that is not there, the command line is still read first.
        with DeadDisplay() as dead:
            help_out(run("--help", extra={"DISPLAY": dead.display}))
            run("--version", extra={"DISPLAY": dead.display}).expect(0, out=version_line, err_lines=0)

    def unwritable_output(h, run):
        # A full disk and a closed stdout: a line on stderr and exit 1, not a silent success.
        for option, what in (("--help", "help"), ("-h", "help"), ("--version", "version"), ("-v", "version")):
            for stdout, why in (("/dev/full", "No space left on device"), ("closed", "Bad file descriptor")):
                r = run(option, stdout=stdout)
                r.expect(1, err_lines=1)
                check(r.err == f"kelmora: cannot write the {what} to standard output: {why}\n",
                      f"{option} to {stdout}: the line does not say it cannot write the {what} ({why})")

    def dead(h, run, make_args):
        with DeadDisplay() as display:
            args, extra, mentioned = make_args(display.display)
            no_display(run(*args, extra=extra), mentioned)

    def unknown_platforms(h, run):
        # With a display that works, a mistyped platform is named, not taken for a missing display.
        display = h.xvfb().display
        unknown_platform(run("-platform", "wayand", extra={"DISPLAY": display}), "'wayand'", "-platform wayand")
        unknown_platform(run(extra={"DISPLAY": display, "QT_QPA_PLATFORM": "nonsense"}), "'nonsense'",
                         "QT_QPA_PLATFORM=nonsense")
        # Each name of a list, with its options after the colon, is looked up on its own.
        unknown_platform(run(extra={"DISPLAY": display, "QT_QPA_PLATFORM": "nonsense;wayand:fb=x"}),
                         "'nonsense', 'wayand'", "QT_QPA_PLATFORM=nonsense;wayand:fb=x")
        # -platform wins over the environment, as in Qt.
        unknown_platform(run("-platform", "wayand", extra={"DISPLAY": display, "QT_QPA_PLATFORM": "xcb"}),
                         "'wayand'", "-platform wayand")

    def platform_without_screen(h, run):
        # linuxfb loads, but on a framebuffer that is not there it finds no screen.
        no_fb = os.path.join(h.folder, "no-framebuffer")
        r = run(extra={"QT_QPA_PLATFORM": f"linuxfb:fb={no_fb}"})
        r.expect(1, out="", err_lines=1)
        check(r.err.startswith("kelmora: the platform 'linuxfb' found no screen"), "the line does not say so")
        check(f"QT_QPA_PLATFORM=linuxfb:fb={no_fb}" in r.err, "the line does not say where the platform came from")

    def unusable_scale(h, run):
        # A scale at which the window has no size at all, at which a row of the well (19 logical
        # pixels) is less than one device pixel high, or at which the window passes the 32767
        # device pixels a side that Qt's windows reach (41.4 is the first tenth past it across):
        # one line naming the setting and the reason, that reason only, and exit 1; no abort, and
        # no memory past a limit a plain start stays far below. Qt takes QT_SCALE_FACTOR as it is,
        # and the screen's own factors only above 0.
        reasons = {"no number": "is not a number above 0",
                   "below a pixel": "a cell of the well would be smaller than one device pixel",
                   "too large": "as Qt shows at most 32767 device pixels a side"}
        for setting, scale, reason in (
                ("QT_SCALE_FACTOR", "nan", "no number"), ("QT_SCALE_FACTOR", "0", "no number"),
                ("QT_SCALE_FACTOR", "-1", "no number"), ("QT_SCALE_FACTOR", "-0", "no number"),
                ("QT_SCALE_FACTOR", "0.01", "below a pixel"), ("QT_SCALE_FACTOR", "1e-9", "below a pixel"),
                ("QT_SCALE_FACTOR", "0.05", "below a pixel"), ("QT_SCREEN_SCALE_FACTORS", "0.01", "below a pixel"),
                ("QT_SCALE_FACTOR", "inf", "too large"), ("QT_SCALE_FACTOR", "1e9", "too large"),
                ("QT_SCALE_FACTOR", "1000", "too large"), ("QT_SCALE_FACTOR", "41.4", "too large")):
            r = run(extra={"QT_QPA_PLATFORM": "offscreen", setting: scale}, stdout="memory limited")
            r.expect(1, out="", err_lines=1)
            check(r.err.startswith("kelmora: ") and f"{setting}={scale}" in r.err,
                  f"at {setting}={scale} the line does not name the setting")
            if reason == "no number":
                check(f"{setting}={scale} is not a number above 0" in r.err, f"{setting}={scale} is not named so")
            # The ends rounded inwards: 15 / (7400 / 26) is about 0.0527, 32767 * 15 / 11880 about 41.373.
            check(r.err.endswith("the window is drawn at device pixel ratios from 0.053 to 41.37\n"),
                  f"at {setting}={scale} the line does not end with the ratios the window is drawn at: {r.err!r}")
            for other, words in reasons.items():
                check((words in r.err) == (other == reason),
                      f"at {setting}={scale} the line {'lacks' if other == reason else 'also gives'} {words!r}")

    def qt_options_reach_qt(h, run):
        # No display in the environment: only -platform, handed on to Qt, lets the window open.
        game = h.start("game", [kelmora, "-platform", "offscreen", "-style", "Fusion", "-reverse",
                                "-geometry", "792x566+0+0", "-stylesheet=", "--session", "s1"], run.env)
        time.sleep(1.5)
        h.check_running(game, "the game")

    def display_goes_away(h, run):
        # The window opens on the display -display names; when that server dies mid-game, the
        # game says so and exits with 1.
        x = h.xvfb()
        game = h.start("game", [kelmora, "-display", x.display], run.env)
        wait_for_window(h, game, 15, x_window_shown({**run.env, "DISPLAY": x.display}))
        x.end()
        expect_exit_after_display_loss(h, game, "The X11 connection broke")

    def display_stops_reading(h, run):
        # A game runs when its X server stops reading from it: the game's next write finds the
        # connection closed, and the game says so and exits with 1, as when the server dies. (An
        # idle window that loses its server reads the end of the connection first and writes
        # nothing more: display_goes_away never writes to a closed connection.)
        x = h.xvfb()
        x_env = {**run.env, "DISPLAY": x.display}
        with PassedOnDisplay(x) as passed:
            game = h.start("game", [kelmora, "-display", passed.display], run.env)
            wait_for_window(h, game, 15, x_window_shown(x_env))
            window = x_window_shown(x_env)()[0]
            check(passed.clients, "the game did not connect through the display passed on")
            # The click on Start still reaches the game after the cut, and the game it starts draws.
            subprocess.run(["xdotool", "mousemove", "--window", window, "56", "528", "click", "1"], env=x_env,
                           check=True)
            passed.cut()
            expect_exit_after_display_loss(h, game, "The X11 connection broke")

    def compositor_goes_away(h, run):
        # The same on Wayland: the compositor ends mid-game, and the game says so and exits 1.
        user = User()
        sway = h.sway("xwayland disable\n", {"WLR_BACKENDS": "headless"}, user)
        program = user.reachable(kelmora, sway.runtime)
        game = h.start("game", [program, "-platform", "wayland"], sway.env, user=user)
        wait_for_window(h, game, 15, sway_window_shown(sway))
        sway.end()
        expect_exit_after_display_loss(h, game, "The Wayland connection broke")

    return {
        "help": ({}, lambda h, run: help_(h, run, "--help")),
        "help_short": ({}, lambda h, run: help_(h, run, "-h")),
        "version": ({}, lambda h, run: run("--version").expect(0, out=version_line, err_lines=0)),
        "version_short": ({}, lambda h, run: run("-v").expect(0, out=version_line, err_lines=0)),
        "help_wins_over_a_display": ({}, wins_over_a_display),
        "unwritable_output": ({}, unwritable_output),
        "unknown_option": ({}, lambda h, run: usage_error(run("--bogus"), "--bogus")),
        "unknown_single_dash_option": ({}, lambda h, run: usage_error(run("-bogus"), "-bogus")),
        "unknown_option_with_three_dashes": ({}, lambda h, run: usage_error(run("---help"), "---help")),
        "unknown_option_among_good_ones": ({}, lambda h, run: usage_error(run("-style", "Fusion", "-x"), "-x")),
        "stray_argument": ({}, lambda h, run: usage_error(run("extra"), "extra")),
        "value_after_a_flag": ({}, lambda h, run: usage_error(run("--version=2"), "--version")),
        "qt_option_without_its_value": ({}, lambda h, run: usage_error(run("-platform"), "-platform")),
        "no_display": ({}, lambda h, run: [
            no_display(run(), "DISPLAY not set", "WAYLAND_DISPLAY not set"),
            # Set but empty, as a login may leave them, they name no display either.
            no_display(run(extra={"DISPLAY": "", "WAYLAND_DISPLAY": ""}),
                       "DISPLAY not set", "WAYLAND_DISPLAY not set")]),
        "dead_display": ({}, lambda h, run: dead(h, run, lambda d: ((), {"DISPLAY": d}, f"DISPLAY={d}"))),
        # -display reaches Qt: it names a display that is not there, so no display opens.
        "dead_display_option": ({}, lambda h, run: dead(h, run, lambda d: (("-display", d), {}, f"-display {d}"))),
        "wayland_without_compositor": ({}, lambda h, run: no_display(run(extra={"QT_QPA_PLATFORM": "wayland"}),
                                                                    "QT_QPA_PLATFORM=wayland")),
        "wayland_socket_not_there": ({}, lambda h, run: no_display(
            run("--platform", "wayland", extra={"WAYLAND_DISPLAY": "wayland-kelmora-none"}),
            "-platform wayland", "WAYLAND_DISPLAY=wayland-kelmora-none")),
        # As on a bare root login: the Wayland library writes its own line, held back too.
        "wayland_without_runtime_dir": ({}, lambda h, run: no_display(
            run(extra={"QT_QPA_PLATFORM": "wayland"}, without=("XDG_RUNTIME_DIR",)))),
        "unknown_platform": ({"Xvfb": "xvfb"}, unknown_platforms),
        "platform_without_screen": ({}, platform_without_screen),
        "unusable_scale": ({}, unusable_scale),
        "qt_options_reach_qt": ({}, qt_options_reach_qt),
        "display_goes_away": (X_TOOLS, display_goes_away),
        "display_stops_reading": (X_TOOLS, display_stops_reading),
        "compositor_goes_away": (SWAY_TOOLS, compositor_goes_away),
    }


def run_case(kelmora, body):
    def test(h):
        env = plain_environment(h.runtime())

        def run(*args, extra=None, without=(), stdout=None):
            return Run(h, kelmora, list(args), {key: value for key, value in {**env, **(extra or {})}.items()
                                                if key not in without}, stdout)
        run.env = env
        body(h, run)
    return test


if __name__ == "__main__":
    kelmora, version, case = sys.argv[1:4]
    tools, body = cases(kelmora, version)[case]
    main(f"cli.{case}", run_case(kelmora, body), tools)
