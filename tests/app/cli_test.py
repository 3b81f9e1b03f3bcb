"""The built program at its edges: the command line, starting without a display, and losing it.

    cli_test.py KELMORA VERSION CASE

Each CASE runs the program as a user would, in an environment with no display unless the
case makes one, and checks its exit status, its output and that no signal ended it (an abort
would dump a core). Every process started here is ended by its PID.
"""

import ctypes
import glob
import os
import pwd
import shutil
import resource
import select
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77  # CTest's SKIP_RETURN_CODE for these tests
KEYS = ("J  move left", "L  move right", "K  soft drop while held", "I  turn one way",
        "O  turn the other way", "P  pause and resume")
NO_DISPLAY_ADVICE = "set DISPLAY or WAYLAND_DISPLAY"


class CheckFailed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise CheckFailed(what)


def _child_setup():
    """In each child: no core file if it aborts after all, and SIGTERM when this test dies."""
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    ctypes.CDLL(None).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def bare_environment(runtime):
    """This environment without any display, Qt setting or session: a plain terminal login."""
    env = {key: value for key, value in os.environ.items()
           if not key.startswith("QT_") and key not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY",
                                                        "WAYLAND_SOCKET", "XDG_SESSION_TYPE")}
    env["XDG_RUNTIME_DIR"] = runtime
    return env


def unused_display():
    """An X display number that no server has: no socket and no lock for it."""
    for number in range(170, 400):
        if not any(os.path.exists(path) for path in (f"/tmp/.X11-unix/X{number}", f"/tmp/.X{number}-lock")):
            return f":{number}"
    raise CheckFailed("no unused display number")


class Run:
    """The program's result: exit status, stdout and stderr."""

    def __init__(self, kelmora, args, env, timeout=20):
        try:
            done = subprocess.run([kelmora, *args], env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                  text=True, timeout=timeout, preexec_fn=_child_setup)
        except subprocess.TimeoutExpired:
            raise CheckFailed(f"{args} still ran after {timeout} s (did a window open?)")
        self.status, self.out, self.err = done.returncode, done.stdout, done.stderr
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


def no_display(run, *mentioned):
    """One plain line saying what to set, exit 1; none of Qt's advice to reinstall."""
    run.expect(1, out="", err_lines=1)
    check(run.err.startswith("kelmora: cannot open a display"), "the line does not say there is no display")
    check(NO_DISPLAY_ADVICE in run.err, "the line does not say what to set")
    for text in mentioned:
        check(text in run.err, f"the line does not mention {text}")
    check("einstall" not in run.err, "advice to reinstall")


class Xvfb:
    """An X server of this test's own, on a display it picks itself."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, preexec_fn=_child_setup)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 10
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            data = os.read(read_end, 64) if ready else b""
            if not data:
                os.close(read_end)
                self.__exit__()
                raise CheckFailed("Xvfb did not start")
            number += data
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        return self

    def end(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)

    def __exit__(self, *exc):
        self.end()
        return False


class Sway:
    """A Wayland compositor of this test's own, headless. sway refuses to run as root, so as
    root it and the game run as the user nobody, in a runtime folder of their own."""

    def __enter__(self):
        self.process = None
        self.runtime = tempfile.mkdtemp(prefix="kelmora-cli-wayland-")
        self.as_user = []
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chown(self.runtime, nobody.pw_uid, nobody.pw_gid)
            self.as_user = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}", "--clear-groups",
                            "--pdeathsig", "TERM", "--"]
        config = os.path.join(self.runtime, "sway.conf")
        with open(config, "w") as out:
            out.write("xwayland disable\n")
        os.chmod(config, 0o644)
        self.env = {"PATH": "/usr/bin:/bin", "HOME": self.runtime, "XDG_RUNTIME_DIR": self.runtime}
        self.process = subprocess.Popen(
            self.as_user + ["sway", "--config", config],
            env={**self.env, "WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1"},
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=_child_setup)
        deadline = time.monotonic() + 10
        while not (glob.glob(os.path.join(self.runtime, "wayland-*[0-9]")) and self.ipc_socket()):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.__exit__()
                raise CheckFailed("sway did not start")
            time.sleep(0.05)
        self.env["WAYLAND_DISPLAY"] = os.path.basename(glob.glob(os.path.join(self.runtime, "wayland-*[0-9]"))[0])
        return self

    def ipc_socket(self):
        found = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
        return found[0] if found else None

    def has_window(self, app_id):
        tree = subprocess.run(self.as_user + ["swaymsg", "-s", self.ipc_socket(), "-t", "get_tree"],
                              env=self.env, capture_output=True, text=True).stdout
        return f'"app_id": "{app_id}"' in tree

    def end(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)

    def __exit__(self, *exc):
        self.end()
        shutil.rmtree(self.runtime, ignore_errors=True)
        return False


def check_running(game):
    if game.poll() is not None:
        raise CheckFailed(f"the game exited with {game.returncode}: {game.stderr.read()}")


def wait_for_window(display, game, seconds=15):
    env = dict(os.environ, DISPLAY=display)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        check_running(game)
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Kelmora version"],
                               env=env, capture_output=True, text=True).stdout.split()
        if found:
            return
        time.sleep(0.05)
    raise CheckFailed(f"no game window on {display} within {seconds} s")


def expect_exit_after_display_loss(game, message):
    try:
        game.wait(15)
    except subprocess.TimeoutExpired:
        raise CheckFailed("the game still ran 15 s after its display ended")
    err = game.stderr.read()
    print(f"exit {game.returncode}\n--- stderr\n{err}---")
    check(game.returncode >= 0, f"ended by signal {-game.returncode}")
    check(game.returncode == 1, f"exit status {game.returncode}, expected 1")
    check(message in err, f"no message {message!r}")


def end_game(game):
    if game.poll() is None:
        game.terminate()
        game.wait(10)


def main():
    kelmora, version, case = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix="kelmora-cli-") as tmp:
        runtime = os.path.join(tmp, "runtime")
        os.mkdir(runtime, 0o700)
        env = bare_environment(runtime)

        def run(*args, extra=None, without=()):
            return Run(kelmora, list(args), {key: value for key, value in {**env, **(extra or {})}.items()
                                             if key not in without})

        if case in ("help", "help_short"):
            r = run("--help" if case == "help" else "-h")
            r.expect(0, err_lines=0)
            check(r.out.startswith("Usage: kelmora [options]\n"), "no usage line first")
            for text in (*KEYS, "-h, --help", "-v, --version", "-platform", "-display", "Exit status"):
                check(text in r.out, f"the help lacks {text!r}")
        elif case in ("version", "version_short"):
            run("--version" if case == "version" else "-v").expect(0, out=f"kelmora {version}\n", err_lines=0)
        elif case == "help_wins_over_a_display":
            # With a display that is not there, the command line is still read first.
            run("--version", extra={"DISPLAY": unused_display()}).expect(0, out=f"kelmora {version}\n", err_lines=0)
        elif case == "unknown_option":
            usage_error(run("--bogus"), "--bogus")
        elif case == "unknown_single_dash_option":
            usage_error(run("-bogus"), "-bogus")
        elif case == "unknown_option_among_good_ones":
            usage_error(run("-style", "Fusion", "-x"), "-x")
        elif case == "stray_argument":
            usage_error(run("extra"), "extra")
        elif case == "value_after_a_flag":
            usage_error(run("--version=2"), "--version")
        elif case == "qt_option_without_its_value":
            usage_error(run("-platform"), "-platform")
        elif case == "no_display":
            no_display(run(), "DISPLAY not set", "WAYLAND_DISPLAY not set")
        elif case == "dead_display":
            dead = unused_display()
            no_display(run(extra={"DISPLAY": dead}), f"DISPLAY={dead}")
        elif case == "dead_display_option":
            # -display reaches Qt: it names a display that is not there, so no display opens.
            dead = unused_display()
            no_display(run("-display", dead), f"-display {dead}")
        elif case == "wayland_without_compositor":
            no_display(run(extra={"QT_QPA_PLATFORM": "wayland"}), "QT_QPA_PLATFORM=wayland")
        elif case == "wayland_socket_not_there":
            no_display(run("--platform", "wayland", extra={"WAYLAND_DISPLAY": "wayland-kelmora-none"}),
                       "-platform wayland", "WAYLAND_DISPLAY=wayland-kelmora-none")
        elif case == "wayland_without_runtime_dir":
            # As on a bare root login: the Wayland library writes its own line, held back too.
            no_display(run(extra={"QT_QPA_PLATFORM": "wayland"}, without=("XDG_RUNTIME_DIR",)))
        elif case == "qt_options_reach_qt":
            # No display in the environment: only -platform, handed on to Qt, lets the window open.
            game = subprocess.Popen([kelmora, "-platform", "offscreen", "-style", "Fusion", "-reverse",
                                     "-geometry", "792x566+0+0", "-stylesheet=", "--session", "s1"],
                                    env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True, preexec_fn=_child_setup)
            try:
                time.sleep(1.5)
                check_running(game)
            finally:
                end_game(game)
        elif case == "display_goes_away":
            # The window opens on the display -display names; when that server dies mid-game, the
            # game says so and exits with 1.
            with Xvfb() as x:
                game = subprocess.Popen([kelmora, "-display", x.display], env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                        preexec_fn=_child_setup)
                try:
                    wait_for_window(x.display, game)
                    x.end()
                    expect_exit_after_display_loss(game, "The X11 connection broke")
                finally:
                    end_game(game)
        elif case == "compositor_goes_away":
            # The same on Wayland: the compositor ends mid-game, and the game says so and exits 1.
            needed = ["sway", "swaymsg"] + (["setpriv"] if os.geteuid() == 0 else [])
            if not all(shutil.which(tool) for tool in needed):
                print(f"SKIPPED: needs {', '.join(needed)}")
                sys.exit(SKIPPED)
            with Sway() as sway:
                if sway.as_user:
                    # nobody may not reach the build tree (under /root, say): a copy of the program,
                    # which holds everything but the system's libraries, in sway's own folder.
                    program = os.path.join(sway.runtime, "kelmora")
                    shutil.copy(kelmora, program)
                    os.chmod(program, 0o755)
                else:
                    program = kelmora
                game = subprocess.Popen(sway.as_user + [program, "-platform", "wayland"], env=sway.env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True, preexec_fn=_child_setup)
                try:
                    deadline = time.monotonic() + 15
                    while not sway.has_window(os.environ["KELMORA_APP_ID"]):
                        check_running(game)
                        check(time.monotonic() < deadline, "no game window on sway within 15 s")
                        time.sleep(0.05)
                    sway.end()
                    expect_exit_after_display_loss(game, "The Wayland connection broke")
                finally:
                    end_game(game)
        else:
            raise CheckFailed(f"unknown case {case}")
    print(f"{case}: ok")


if __name__ == "__main__":
    try:
        main()
    except CheckFailed as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
