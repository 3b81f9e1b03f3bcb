"""What the scripts that run the built program share: the processes a test starts, its own X
server and Wayland compositor, screenshots, and the report when a check fails.

Every process is started through a Harness, in a process group of its own, with its output
in a log file of the test's folder; it is ended by that group, while its leader is still
unreaped, so nothing but what the test started can be hit. A process that one of them leaves
behind (a browser whose driver ended first) comes to the test process, which ends it by its
PID at the end. When the test fails, the logs of every process it started are printed with the
failure. Several runs at once on one machine never share an X display, a Wayland socket or a
runtime folder.
"""

import ctypes
import importlib.util
import json
import os
import pwd
import random
import re
import resource
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

SKIPPED = 77  # CTest's SKIP_RETURN_CODE for these tests
LOG_TAIL = 3000  # characters of each log shown with a failure
PR_SET_PDEATHSIG, PR_SET_CHILD_SUBREAPER = 1, 36


class CheckFailed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise CheckFailed(what)


def _tail(text):
    return ("…" + text[-LOG_TAIL:]) if len(text) > LOG_TAIL else text or "(nothing written)"


def child_setup():
    """Runs in each child before it starts its program: SIGTERM when the test process dies,
    also when it is killed outright (a CTest timeout); no core file if it aborts; no signal
    left blocked by the test."""
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    signal.pthread_sigmask(signal.SIG_SETMASK, [])


def plain_environment(runtime, **settings):
    """This environment without any display, Qt setting or session, as on a plain terminal
    login, with a runtime folder of the test's own; `settings` are added."""
    env = {key: value for key, value in os.environ.items()
           if not key.startswith("QT_") and key not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY",
                                                        "WAYLAND_SOCKET", "XDG_SESSION_TYPE", "SWAYSOCK")}
    env["XDG_RUNTIME_DIR"] = runtime
    env.update(settings)
    return env


class User:
    """Who runs what refuses root (sway, and the game beside it): as root the user nobody,
    through setpriv, else the user running the test."""

    def __init__(self):
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            self.uid, self.gid = nobody.pw_uid, nobody.pw_gid
            # --pdeathsig after the change of user: a change of user clears the one set before.
            self.prefix = ["setpriv", f"--reuid={self.uid}", f"--regid={self.gid}", "--clear-groups",
                           "--pdeathsig", "TERM", "--"]
        else:
            self.uid, self.gid, self.prefix = os.geteuid(), os.getegid(), []

    def folder(self, prefix):
        """A new folder outside the test's own that belongs to this user."""
        path = tempfile.mkdtemp(prefix=prefix)
        os.chown(path, self.uid, self.gid)
        return path

    def reachable(self, program, folder):
        """The program, or when this user cannot run it where it lies (a build tree under /root,
        say) a copy in `folder`: the game holds everything but the system's libraries."""
        if subprocess.run(self.prefix + ["test", "-x", program]).returncode == 0:
            return program
        copy = os.path.join(folder, os.path.basename(program))
        shutil.copy(program, copy)
        os.chmod(copy, 0o755)
        return copy


def _stat_fields(pid):
    """The fields of /proc/<pid>/stat after the command's name (state, ppid, pgrp, ...), or None
    when the process is gone."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()
    except (OSError, IndexError):
        return None


def _processes(field, value):
    """The processes whose stat field (1 ppid, 2 process group) is `value`, zombies too."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            fields = _stat_fields(entry)
            if fields and int(fields[field]) == value:
                found.append(int(entry))
    return found


class Harness:
    """One test's folder, processes and failure report; use with `with`."""

    def __init__(self, name):
        self.name = name
        self.started = []  # (name, Popen, log path or None) in the order they started
        self.folders = []  # made for other users, removed at the end
        self.notes = []  # (title, a function that gives text) shown with a failure after the logs

    def __enter__(self):
        self._tmp = tempfile.TemporaryDirectory(prefix=f"kelmora-{self.name}-")
        self.folder = self._tmp.name
        # Orphans of what the test starts come to this process instead of init, so that none
        # outlives the test: a browser's helpers, say, once its driver has ended.
        ctypes.CDLL(None).prctl(PR_SET_CHILD_SUBREAPER, 1)
        return self

    def __exit__(self, *exc):
        # The last started first: the game before its compositor, the compositor before its X server.
        for _, process, _ in reversed(self.started):
            self.end(process)
        self._end_orphans()
        for path in self.folders:
            shutil.rmtree(path, ignore_errors=True)
        self._tmp.cleanup()
        return False

    def runtime(self):
        """A new XDG_RUNTIME_DIR in the test's folder."""
        path = tempfile.mkdtemp(prefix="runtime-", dir=self.folder)
        os.chmod(path, 0o700)
        return path

    def other_user_folder(self, user, prefix):
        path = user.folder(prefix)
        self.folders.append(path)
        return path

    # Processes

    def start(self, name, argv, env, user=None, pipe=False, **popen):
        """Starts argv in a process group of its own, as `user` if given. Its stdout and stderr go
        to the log `name`.log, or with pipe=True to pipes the caller reads (as text); `popen`
        goes to subprocess.Popen (stdout=..., a preexec_fn that calls child_setup first)."""
        argv = (user.prefix if user else []) + list(argv)
        log = None
        if pipe:
            process = self._popen(argv, env, {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE, "text": True, **popen})
        else:
            log = os.path.join(self.folder, f"{name}.log")
            with open(log, "ab") as out:
                process = self._popen(argv, env, {"stdout": out, "stderr": subprocess.STDOUT, **popen})
        self.started.append((name, process, log))
        return process

    @staticmethod
    def _popen(argv, env, options):
        options.setdefault("preexec_fn", child_setup)
        try:
            return subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, start_new_session=True, **options)
        except OSError as error:
            raise CheckFailed(f"cannot start {argv[0]}: {error}")

    def end(self, process, grace=5):
        """Ends a process this test started, and everything in its process group: SIGTERM, then
        SIGKILL after `grace` seconds. Its group is signalled only while the process is not yet
        reaped, so that the group's number is still its own."""
        if process.returncode is not None:
            return
        for signum in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(process.pid, signum)
            except ProcessLookupError:
                pass
            try:
                process.wait(grace)
                return
            except subprocess.TimeoutExpired:
                pass
        process.wait()

    def _end_orphans(self, grace=5):
        """Ends the processes that came to this one when their parents ended, by their PIDs: as
        its unreaped children they keep their PIDs until it reaps them. Their own orphans come
        here in turn."""
        while orphans := _processes(1, os.getpid()):
            for signum in (signal.SIGTERM, signal.SIGKILL):
                for pid in orphans:
                    os.kill(pid, signum)
                deadline = time.monotonic() + grace
                while orphans and time.monotonic() < deadline:
                    orphans = [pid for pid in orphans if os.waitpid(pid, os.WNOHANG)[0] == 0]
                    time.sleep(0.01)
                if not orphans:
                    break
            for pid in orphans:
                os.waitpid(pid, 0)

    def group(self, process):
        """The PIDs of the processes in a started process's group: it and what it started."""
        return _processes(2, process.pid) if process.returncode is None else []

    def forget(self, process):
        """Leaves an ended process out of the report."""
        self.started = [entry for entry in self.started if entry[1] is not process]

    def log(self, process):
        """What a process started with its log has written so far."""
        for _, started, path in self.started:
            if started is process and path:
                with open(path, "rb") as f:
                    return f.read().decode(errors="replace")
        return ""

    def check_running(self, process, name):
        if process.poll() is not None:
            raise CheckFailed(f"{name} exited with status {process.returncode}")

    def until(self, what, test, timeout, process=None, poll=0.05):
        """Tries test() until it gives something truthy, and returns that; fails after `timeout`
        seconds, or as soon as `process` has exited."""
        deadline = time.monotonic() + timeout
        while not (value := test()):
            if process is not None and process.poll() is not None:
                raise CheckFailed(f"{what}: {process.args[0]} exited with status {process.returncode}")
            if time.monotonic() > deadline:
                raise CheckFailed(f"{what}: not within {timeout} s")
            time.sleep(poll)
        return value

    def note(self, title, text):
        """Adds a section to the failure report: text() is called when the test fails."""
        self.notes.append((title, text))

    def report(self):
        """The exit status and the end of the log of every process the test started, and the
        notes."""
        lines = []
        for name, process, path in self.started:
            status = process.poll()
            lines.append(f"--- {name} (pid {process.pid}, " + ("running" if status is None else f"exit {status}") + ")")
            if path:
                lines.append(_tail(self.log(process)))
        for title, text in self.notes:
            try:
                lines += [f"--- {title}", _tail(text())]
            except Exception as error:  # a note about a browser that died, say
                lines += [f"--- {title}: not available: {error}"]
        return "\n".join(lines)

    def print_failure(self, message, started, out=sys.stdout):
        print(f"FAILED after {time.monotonic() - started:.1f} s: {message}", file=out)
        print("Processes this test started, and what they wrote:\n" + self.report(), file=out)
        out.flush()

    # Servers

    def xvfb(self, screen="1024x768x24"):
        """An X server of this test's own with one screen of that size; returns its Xvfb."""
        return Xvfb(self, screen)

    def sway(self, config, env, user):
        return Sway(self, config, env, user)


# X displays. An X server holds its display number by two claims: the lock file
# /tmp/.X<n>-lock, made atomically with the server's PID in it and removed when it ends, and
# the listening socket @/tmp/.X11-unix/X<n> in the abstract namespace, which only one process
# can bind. A server started with -displayfd writes no lock file, so another server can start
# on its number as long as the socket is free; a server started on :n stops when either claim
# is taken. So the tests start Xvfb on :n and take the number only once the server has said it
# is ready and its lock holds its PID.

DISPLAY_NUMBERS = range(1000, 30000)  # far above the numbers desktops and -displayfd take first


def _lock_path(number):
    return f"/tmp/.X{number}-lock"


def _display_claimed(number):
    """Whether a lock, a socket file or a bound abstract socket claims the number: read only,
    so that looking never stands in a starting server's way."""
    if os.path.exists(_lock_path(number)) or os.path.exists(f"/tmp/.X11-unix/X{number}"):
        return True
    with open("/proc/net/unix") as sockets:
        return any(line.split()[-1] == f"@/tmp/.X11-unix/X{number}" for line in sockets if len(line.split()) > 7)


def _candidate_numbers():
    first = random.randrange(len(DISPLAY_NUMBERS))
    for k in range(len(DISPLAY_NUMBERS)):
        number = DISPLAY_NUMBERS[(first + k) % len(DISPLAY_NUMBERS)]
        if not _display_claimed(number):
            yield number


class Xvfb:
    """An X server on a display number that is its own for as long as it runs."""

    ATTEMPTS = 20

    def __init__(self, harness, screen):
        self.harness = harness
        self.last_attempt = ""
        for attempt, number in enumerate(_candidate_numbers()):
            if self._try(number, screen):
                self.number, self.display = number, f":{number}"
                return
            if attempt + 1 == self.ATTEMPTS:
                break
        raise CheckFailed(f"Xvfb did not start on any of {self.ATTEMPTS} free display numbers; the last said:\n"
                          + self.last_attempt)

    def _try(self, number, screen):
        """Starts Xvfb on :number; whether it holds that display. An X server whose SIGUSR1 is
        ignored from its start signals its parent once it accepts connections (and again at
        each reset): this process catches it from then on, and its children start with the
        default again."""
        signal.signal(signal.SIGUSR1, lambda number, frame: None)
        watched = {signal.SIGUSR1, signal.SIGCHLD}
        blocked = signal.pthread_sigmask(signal.SIG_BLOCK, watched)

        def ready_signal_setup():
            child_setup()
            signal.signal(signal.SIGUSR1, signal.SIG_IGN)

        try:
            # No -auth: the user nobody's sway and game must reach it too. -noreset: a server
            # resets when its last client leaves, and a client that connects meanwhile (the game,
            # just after an xdotool that looked for its window) is dropped.
            self.process = self.harness.start(
                f"xvfb-{number}",
                ["Xvfb", f":{number}", "-screen", "0", screen, "-dpi", "96", "-nolisten", "tcp", "-noreset"],
                os.environ, preexec_fn=ready_signal_setup)
            deadline = time.monotonic() + 10
            while True:
                left = deadline - time.monotonic()
                got = signal.sigtimedwait(watched, max(0.0, left)) if left > 0 else None
                if got is None:
                    raise CheckFailed(f"Xvfb on :{number} neither started nor ended within 10 s:\n"
                                      + self.harness.log(self.process))
                if got.si_signo == signal.SIGUSR1 and got.si_pid == self.process.pid:
                    break
                if self.process.poll() is not None:
                    # The number was taken meanwhile: this attempt is no part of the report.
                    self.last_attempt = self.harness.log(self.process)
                    self.harness.forget(self.process)
                    return False
        finally:
            signal.pthread_sigmask(signal.SIG_SETMASK, blocked)
        try:
            with open(_lock_path(number)) as lock:
                holder = int(lock.read().strip() or 0)
        except (OSError, ValueError):
            holder = None
        check(holder == self.process.pid, f"Xvfb on :{number} is ready, but the lock names PID {holder}")
        return True

    def end(self):
        self.harness.end(self.process)


class DeadDisplay:
    """A display number no X server can take while the test holds it: its lock names this test
    (a live PID) and its abstract socket is bound but never listens, so a client trying it is
    refused at once. Use with `with`; `display` is ':n'."""

    def __enter__(self):
        for number in _candidate_numbers():
            try:
                fd = os.open(_lock_path(number), os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except FileExistsError:
                continue
            os.write(fd, b"%10d\n" % os.getpid())
            os.close(fd)
            self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                self.socket.bind(f"\0/tmp/.X11-unix/X{number}")
            except OSError:
                self.socket.close()
                os.unlink(_lock_path(number))
                continue
            self.number, self.display = number, f":{number}"
            return self
        raise CheckFailed("no free display number")

    def __exit__(self, *exc):
        self.socket.close()
        os.unlink(_lock_path(self.number))
        return False


# Wayland

class Sway:
    """sway as `user` (see User), with a runtime folder of its own and the given config; `env`
    chooses its backend (WLR_BACKENDS and what that needs). `env` afterwards is a client's:
    XDG_RUNTIME_DIR and WAYLAND_DISPLAY, and SWAYSOCK for swaymsg."""

    def __init__(self, harness, config, env, user):
        self.harness, self.user = harness, user
        self.runtime = harness.other_user_folder(user, "kelmora-sway-")
        path = os.path.join(self.runtime, "sway.conf")
        with open(path, "w") as out:
            out.write(config)
        os.chmod(path, 0o644)
        self.env = {"PATH": "/usr/bin:/bin", "HOME": self.runtime, "XDG_RUNTIME_DIR": self.runtime}
        self.process = harness.start("sway", ["sway", "--config", path],
                                     {**self.env, "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1", **env},
                                     user=user)

        def sockets():
            names = os.listdir(self.runtime)
            wayland = [n for n in names if re.fullmatch(r"wayland-\d+", n)]
            ipc = [n for n in names if n.startswith("sway-ipc.") and n.endswith(".sock")]
            return wayland and ipc and (wayland[0], ipc[0])
        wayland, ipc = harness.until("sway's Wayland and IPC sockets", sockets, 10, self.process)
        self.env.update(WAYLAND_DISPLAY=wayland, SWAYSOCK=os.path.join(self.runtime, ipc))

    def message(self, kind, command=""):
        """swaymsg's raw reply, as the compositor's user."""
        done = subprocess.run(self.user.prefix + ["swaymsg", "--raw", "-t", kind, *([command] if command else [])],
                              env=self.env, capture_output=True, text=True)
        return done.stdout, done.stderr

    def windows(self, app_id):
        """The nodes of sway's tree that show a window of that app_id."""
        out, err = self.message("get_tree")
        try:
            tree = json.loads(out)
        except json.JSONDecodeError:
            raise CheckFailed(f"swaymsg -t get_tree: {out} {err}")

        def walk(node):
            if node.get("app_id") == app_id:
                yield node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                yield from walk(child)
        return list(walk(tree))

    def end(self):
        self.harness.end(self.process)


# Screenshots

class Screenshot:
    """Pixels as 8-bit RGB rows, with the time they were taken."""

    def __init__(self, width, height, rgb, when):
        if len(rgb) != 3 * width * height:
            raise ValueError("a screenshot cut short")
        self.width, self.height, self.rgb, self.when = width, height, rgb, when

    @classmethod
    def from_ppm(cls, ppm, when):
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        if header is None:
            raise ValueError("not an 8-bit PPM screenshot")
        width, height = int(header[1]), int(header[2])
        return cls(width, height, ppm[header.end():header.end() + 3 * width * height], when)

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.rgb[at:at + 3])

    def rows(self, rect):
        x0, y0, x1, y1 = rect
        for y in range(y0, y1):
            yield self.rgb[3 * (y * self.width + x0):3 * (y * self.width + x1)]

    def save_png(self, path):
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
        stride = 3 * self.width
        raw = b"".join(b"\0" + self.rgb[y * stride:(y + 1) * stride] for y in range(self.height))
        partial = f"{path}.{os.getpid()}"
        with open(partial, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n"
                      + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                      + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))
        os.replace(partial, path)  # runs of the same test at once never leave half a picture


def screenshot(env, window, cls=Screenshot):
    """A screenshot of an X window (ImageMagick's import), stamped with the middle of the time it
    took; None when import gave none (the window went away)."""
    before = time.monotonic()
    ppm = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], env=env,
                         capture_output=True).stdout
    after = time.monotonic()
    try:
        return cls.from_ppm(ppm, (before + after) / 2)
    except (ValueError, IndexError):
        return None


def interval(a, b):
    """The time from one change on the screen to another, each known as a span of the
    screenshots around it (Watch.came): (least, most)."""
    return b[0] - a[1], b[1] - a[0]


def interval_within(a, b, low, high):
    """True unless the screenshots rule out an interval from a to b within [low, high]."""
    least, most = interval(a, b)
    return most >= low and least <= high


def show_interval(a, b):
    least, most = interval(a, b)
    return f"{b[1] - a[1]:.3f} s (between {least:.3f} and {most:.3f} s by the shots around them)"


class Watch:
    """What a test that reads its screen from screenshots does with them: waits for what it
    expects, and leaves the last one beside the message of a failure. A subclass gives `name`
    and shot(), which keeps what it took in `last`."""

    # Seconds between screenshots, besides the time a screenshot takes. KELMORA_TEST_POLL sets
    # it, so that the tests can be proved against a screen read as fast as the machine can (0)
    # and against a slow one (0.25, say): a wait must hold at any pace.
    POLL = float(os.environ.get("KELMORA_TEST_POLL", "0.02"))
    last = None
    before = None  # the shot taken just before the one the last wait_for returned, or None

    def wait_for(self, what, test, timeout, since=None, seen=None):
        """Screenshots until test(shot) is truthy; (shot, value). Fails after the timeout,
        counted from `since` (default now), telling seen(last shot); a shot begun before the
        deadline still counts. The shot taken before that one, in this wait or earlier, is
        kept in `before`: what the test saw came to show between the two (see `came`)."""
        deadline = (time.monotonic() if since is None else since) + timeout
        previous = self.last
        while True:
            begun = time.monotonic()
            shot = self.shot()
            value = test(shot)
            if value:
                self.before = previous
                return shot, value
            previous = shot
            if begun > deadline:
                self.fail(f"not seen within {timeout:.2f} s: {what}"
                          + (f"; last seen: {seen(shot)}" if seen else ""), shot)
            time.sleep(self.POLL)

    def came(self, shot, test, after=float("-inf")):
        """When what test(shot) sees came to show, as far as the screenshots tell: (the time of
        the shot before it, when that one did not show it yet, or `after`, whichever is later;
        shot.when). A slow screen read widens the span, so that a test that times the game
        compares spans, at any pace of reads."""
        before = self.before
        if before is not None and not test(before):
            after = max(after, before.when)
        return after, shot.when

    def check(self, condition, message, shot=None):
        if not condition:
            self.fail(message, shot)

    def fail(self, message, shot=None):
        shot = shot or self.last
        if shot is not None:
            path = os.path.join(os.getcwd(), f"{self.name}-failure.png")
            shot.save_png(path)
            message += f"\n  screenshot: {path}"
        raise CheckFailed(message)


# The body of a test script

def skip_unless_installed(tools, modules=None):
    """Exits as skipped (77) when a program of `tools` ({program or path: its Debian package})
    or a Python module of `modules` ({module: package}) is missing."""
    missing = {tool: package for tool, package in tools.items() if shutil.which(tool) is None}
    missing.update((module, package) for module, package in (modules or {}).items()
                   if importlib.util.find_spec(module) is None)
    if missing:
        print("SKIPPED: not installed: " + ", ".join(missing)
              + " (packages " + ", ".join(sorted(set(missing.values()))) + ")")
        sys.exit(SKIPPED)


def main(name, body, tools, modules=None):
    """Runs body(harness) for the test `name`: skipped (exit 77) when a program of `tools` or a
    module of `modules` is missing (see skip_unless_installed); on a failed check, or any other
    error, its message and the logs of every process started, exit 1."""
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, lambda number, frame: sys.exit(128 + number))
    skip_unless_installed(tools, modules)
    started = time.monotonic()
    with Harness(name) as harness:
        try:
            body(harness)
        except CheckFailed as failure:
            harness.print_failure(failure, started)
            failed = True
        except Exception:
            traceback.print_exc(file=sys.stdout)
            harness.print_failure("an error in the test (above)", started)
            failed = True
        else:
            failed = False
    if failed:
        sys.exit(1)
    print(f"{name}: passed in {time.monotonic() - started:.1f} s")
