"""The built page in Debian's headless Chromium, driven as a player drives it.

A threaded HTTP server in this process serves the site folder on a free port of 127.0.0.1;
chromedriver runs on another free port and starts the browser with a profile of its own. Keys
and clicks are the browser's own input events (the DevTools protocol's Input domain, reached
through chromedriver), and what the page shows is read from screenshots in device pixels. Every
process started here is ended by its PID, also when a check fails; on a failure the logs of all
of them are printed."""

import base64
import ctypes
import functools
import http.server
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import urllib.request

import design
from shot import Shot

CHROMIUM = "/usr/lib/chromium/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
SKIPPED = 77  # CTest's SKIP_RETURN_CODE for these tests

# Keys by KeyboardEvent.code: the key a US layout gives, its key code and the text it types.
KEY_INFO = {
    **{f"Key{c}": (c.lower(), ord(c), c.lower()) for c in "IJKLOP"},
    "Space": (" ", 32, " "),
    "Enter": ("Enter", 13, "\r"),
    "Tab": ("Tab", 9, ""),
}


class CheckFailed(Exception):
    pass


def _end_with_the_test():
    """Runs in a child before it starts: it gets SIGTERM when the test process dies, also when
    a CTest timeout kills it outright."""
    ctypes.CDLL(None).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def _free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def _end(pid):
    """Ends one process: SIGTERM, then SIGKILL after 3 s."""
    for sig, wait in ((signal.SIGTERM, 3.0), (signal.SIGKILL, 3.0)):
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            return
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            try:
                if os.waitpid(pid, os.WNOHANG)[0] == pid:
                    return
            except ChildProcessError:  # not ours to reap: watch /proc instead
                if not os.path.exists(f"/proc/{pid}") or _state(pid) == "Z":
                    return
            time.sleep(0.02)


def _state(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return None


def _descendants(pid):
    """Every process below pid now, from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(parent, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


class SiteServer:
    """The site folder over HTTP on 127.0.0.1, in a thread of this process. Files named in
    `withheld` answer 404, as from a server that lacks them."""

    def __init__(self, folder, withheld=()):
        self.log, self.withheld = [], set(withheld)
        server_log, missing = self.log, self.withheld

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".js": "text/javascript", ".html": "text/html"}

            def send_head(self):
                if self.path.split("?")[0].lstrip("/") in missing:
                    self.send_error(404)
                    return None
                return super().send_head()

            def end_headers(self):
                self.send_header("Cache-Control", "no-store")
                super().end_headers()

            def log_message(self, format, *args):
                server_log.append(f"{time.monotonic():.3f} {format % args}")

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=folder))
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    """chromedriver and the headless Chromium it starts, with a viewport of the client area's
    size in CSS pixels at the given device pixel ratio; use with `with`."""

    def __init__(self, name, ratio=1, viewport=design.CLIENT_SIZE, screens=None):
        """`screens`, a list of (left, top, width, height, ratio), gives the browser those
        screens instead of one screen at the ratio; the window opens on the first."""
        self.name, self.ratio, self.viewport, self.screens = name, ratio, viewport, screens
        self.driver = self.chromedriver = None
        self.last = None

    def __enter__(self):
        self.tmp = tempfile.mkdtemp(prefix="kelmora-web-")
        try:
            self._start()
        except BaseException:
            self.print_logs()
            self.close()
            raise
        return self

    def __exit__(self, kind, value, tb):
        if kind is not None and not issubclass(kind, SystemExit):
            self.print_logs()
        self.close()
        return False

    def _start(self):
        from selenium import webdriver
        from selenium.webdriver.chromium.remote_connection import ChromiumRemoteConnection

        self.driver_log = os.path.join(self.tmp, "chromedriver.log")
        self.output_log = open(os.path.join(self.tmp, "chromium.out"), "wb")
        port = self._start_chromedriver()
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in self.arguments():
            options.add_argument(argument)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        connection = ChromiumRemoteConnection(f"http://127.0.0.1:{port}", "goog", "chrome", keep_alive=True)
        self.driver = webdriver.Remote(command_executor=connection, options=options)
        self.driver.set_script_timeout(10)
        self.driver.set_page_load_timeout(20)
        self._size_viewport()

    def arguments(self):
        arguments = ["--headless=new", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     f"--user-data-dir={os.path.join(self.tmp, 'profile')}",
                     f"--window-size={self.viewport[0]},{self.viewport[1]}"]
        if self.screens:
            arguments.append("--screen-info=" + "".join(
                f"{{{left},{top} {width}x{height} devicePixelRatio={ratio}}}"
                for left, top, width, height, ratio in self.screens))
        else:
            arguments.append(f"--force-device-scale-factor={self.ratio}")
        if os.geteuid() == 0:
            arguments.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
        if shutil.disk_usage("/dev/shm").free < 1 << 30:
            arguments.append("--disable-dev-shm-usage")  # a small /dev/shm (a container) crashes it
        return arguments

    def _start_chromedriver(self):
        for _ in range(3):  # another process can take the free port first
            port = _free_port()
            self.chromedriver = subprocess.Popen(
                [CHROMEDRIVER, f"--port={port}", f"--log-path={self.driver_log}"], stdin=subprocess.DEVNULL,
                stdout=self.output_log, stderr=self.output_log, preexec_fn=_end_with_the_test)
            deadline = time.monotonic() + 10
            while self.chromedriver.poll() is None and time.monotonic() < deadline:
                try:
                    with urllib.request.urlopen(f"http://127.0.0.1:{port}/status", timeout=1) as answer:
                        if json.load(answer)["value"]["ready"]:
                            return port
                except OSError:
                    time.sleep(0.05)
            _end(self.chromedriver.pid)
        raise CheckFailed("chromedriver did not start")

    def move_to(self, left, top):
        """Moves the window to that place of the screens, and gives it the wanted viewport on
        the screen it lands on."""
        window = self.cdp("Browser.getWindowForTarget")["windowId"]
        self.cdp("Browser.setWindowBounds", windowId=window, bounds={"left": left, "top": top})
        self._size_viewport()
        self.ratio = self.script("return devicePixelRatio")

    def _size_viewport(self):
        """Makes the viewport the wanted size: the headless window has a frame of its own. On
        a screen of a fractional ratio the frame can leave only sizes a pixel off: then the
        viewport is a pixel larger, and `self.inner` says what it is."""
        for attempt in range(6):
            inner = self.script("return [innerWidth, innerHeight]")
            over = attempt >= 3
            if all(i == v or (over and v <= i <= v + 1) for i, v in zip(inner, self.viewport)):
                self.inner = tuple(inner)
                return
            wanted = [v + 1 if over and i != v else v for i, v in zip(inner, self.viewport)]
            outer = self.driver.get_window_size()
            self.driver.set_window_size(outer["width"] + wanted[0] - inner[0], outer["height"] + wanted[1] - inner[1])
        raise CheckFailed(f"the viewport is {inner[0]}x{inner[1]}, not {self.viewport[0]}x{self.viewport[1]}")

    def close(self):
        browsers = _descendants(self.chromedriver.pid) if self.chromedriver else []
        if self.driver is not None:
            try:
                self.driver.quit()
            except Exception as error:  # the browser may have died: end it by its PIDs below
                print(f"closing the browser: {error}")
            self.driver = None
        if self.chromedriver is not None:
            _end(self.chromedriver.pid)
            self.chromedriver = None
        for pid in browsers:
            _end(pid)
        self.output_log.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def print_logs(self):
        for path in (self.driver_log, self.output_log.name):
            try:
                self.output_log.flush()
                with open(path, "rb") as log:
                    text = log.read()[-4000:].decode(errors="replace")
                print(f"---- {os.path.basename(path)} (end) ----\n{text}")
            except (OSError, AttributeError, ValueError):
                pass
        if self.driver is not None:
            try:
                entries = self.driver.get_log("browser")
                print("---- the page's console ----")
                for entry in entries[-40:]:
                    print(f"{entry['level']} {entry['message']}")
            except Exception as error:
                print(f"no console log: {error}")

    # Talking to the browser

    def cdp(self, command, **params):
        return self.driver.execute("executeCdpCommand", {"cmd": command, "params": params})["value"]

    def script(self, source, *args):
        return self.driver.execute_script(source, *args)

    def shot(self):
        """A screenshot of the viewport in device pixels, stamped with the middle of the time it
        took."""
        before = time.monotonic()
        data = self.cdp("Page.captureScreenshot", format="png", optimizeForSpeed=True)["data"]
        after = time.monotonic()
        self.last = Shot(base64.b64decode(data), self.ratio, (before + after) / 2)
        return self.last

    def key_down(self, code, key=None, repeat=False):
        """A key-down of the key at that position; `key` is what the layout makes of it."""
        default_key, key_code, text = KEY_INFO[code]
        key = default_key if key is None else key
        text = key if text and key != default_key else text
        event = {"type": "keyDown" if text else "rawKeyDown", "code": code, "key": key,
                 "windowsVirtualKeyCode": key_code, "nativeVirtualKeyCode": key_code, "autoRepeat": repeat}
        if text:
            event.update(text=text, unmodifiedText=text)
        self.cdp("Input.dispatchKeyEvent", **event)

    def key_up(self, code, key=None):
        default_key, key_code, _ = KEY_INFO[code]
        self.cdp("Input.dispatchKeyEvent", type="keyUp", code=code, key=default_key if key is None else key,
                 windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code)

    def press(self, *codes):
        for code in codes:
            self.key_down(code)
            self.key_up(code)

    def click(self, x, y):
        """A click of the left button at CSS pixel (x, y); returns when it was made."""
        self.cdp("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        self.cdp("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button="left", clickCount=1)
        clicked = time.monotonic()
        self.cdp("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button="left", clickCount=1)
        return clicked

    # Checking

    def wait_for(self, what, test, timeout, since=None, seen=None):
        """Screenshots until test(shot) is truthy; returns (shot, value). Fails after the
        timeout, counted from `since` (default now), telling seen(last shot); a shot begun
        before the deadline still counts."""
        deadline = (time.monotonic() if since is None else since) + timeout
        while True:
            begun = time.monotonic()
            shot = self.shot()
            value = test(shot)
            if value:
                return shot, value
            if begun > deadline:
                self.fail(f"not seen within {timeout:.2f} s: {what}" + (f"; last seen: {seen(shot)}" if seen else ""),
                          shot)
            time.sleep(0.01)

    def check(self, condition, message, shot=None):
        if not condition:
            self.fail(message, shot)

    def fail(self, message, shot=None):
        shot = shot or self.last
        if shot is not None:
            path = os.path.join(os.getcwd(), f"{self.name}-failure.png")
            shot.save(path)
            message += f"\n  screenshot: {path}"
        raise CheckFailed(message)


class Page(Browser):
    """The game's page in the browser, served from the site folder."""

    def __init__(self, name, site, ratio=1, withheld=(), screens=None):
        super().__init__(name, ratio, screens=screens)
        self.site, self.withheld = site, withheld
        self.server = None

    def _start(self):
        self.server = SiteServer(self.site, self.withheld)
        super()._start()

    def close(self):
        super().close()
        if self.server is not None:
            self.server.close()

    def print_logs(self):
        super().print_logs()
        if self.server is not None:
            print("---- the site's server ----\n" + "\n".join(self.server.log[-40:]))

    def state(self):
        return self.script("return document.documentElement.dataset.state")

    def open(self, path="", until=("ready",), timeout=10):
        """Loads the page and waits until it says it has drawn its first frame (or failed)."""
        self.driver.get(self.server.url + path)
        deadline = time.monotonic() + timeout
        while (state := self.state()) not in until:
            if state in ("ready", "failed") or time.monotonic() > deadline:
                self.fail(f"the page's state is {state!r}, not {' or '.join(until)}, {timeout} s after loading")
            time.sleep(0.02)

    def click_start(self):
        left, top, width, height = design.START_TWIPS
        return self.click(design.css(left + width / 2), design.css(top + height / 2))


def run(test, name, **page_options):
    """The body of a test script: its one argument is the site folder. A missing browser skips
    the test; a missing site fails it."""
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, lambda number, frame: sys.exit(128 + number))
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} <site folder>")
    site = os.path.abspath(sys.argv[1])
    if not os.path.isfile(os.path.join(site, "index.html")):
        print(f"FAILED: no page at {site}/index.html (scripts/web.sh --build-only builds it)")
        sys.exit(1)
    missing = [package for path, package in ((CHROMIUM, "chromium"), (CHROMEDRIVER, "chromium-driver"))
               if not os.access(path, os.X_OK)]
    try:
        import selenium  # noqa: F401
    except ImportError:
        missing.append("python3-selenium")
    if missing:
        print("SKIPPED: not installed: " + ", ".join(missing))
        sys.exit(SKIPPED)
    started = time.monotonic()
    try:
        with Page(name, site, **page_options) as page:
            test(page)
    except CheckFailed as failure:
        print(f"FAILED after {time.monotonic() - started:.1f} s: {failure}")
        sys.exit(1)
    except Exception:
        traceback.print_exc()
        print(f"FAILED after {time.monotonic() - started:.1f} s")
        sys.exit(1)
    print(f"passed in {time.monotonic() - started:.1f} s")
