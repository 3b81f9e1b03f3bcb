"""The built page in Debian's headless Chromium, driven as a player drives it.

A threaded HTTP server in this process serves the site folder on a free port of 127.0.0.1;
chromedriver listens on a port it chooses and starts the browser, with a profile of its own, in
its own process group. The test's harness (tests/pylib/harness.py) starts and ends them, and on
a failure prints their log (chromedriver's, with the browser's output), the page's console and
the requests the server answered. Keys and clicks are the browser's own input events (the
DevTools protocol's Input domain, reached through chromedriver), and what the page shows is
read from screenshots in device pixels."""

import base64
import functools
import http.server
import io
import json
import os
import re
import shutil
import socket
import sys
import tempfile
import threading
import time

import device_pixels
import game_design
from harness import CheckFailed, Watch, main
from shot import Shot

CHROMIUM = "/usr/lib/chromium/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
TOOLS = {CHROMIUM: "chromium", CHROMEDRIVER: "chromium-driver"}
MODULES = {"selenium": "python3-selenium"}

# Keys by KeyboardEvent.code: the key a US layout gives, its key code and the text it types.
KEY_INFO = {
    **{f"Key{c}": (c.lower(), ord(c), c.lower()) for c in "IJKLOP"},
    "Space": (" ", 32, " "),
    "Enter": ("Enter", 13, "\r"),
    "Tab": ("Tab", 9, ""),
}


class SiteServer:
    """The site folder over HTTP on 127.0.0.1, in a thread of this process. Files named in
    `withheld` answer 404, as from a server that lacks them; those in `replaced` (name: bytes)
    answer those bytes. Port 0 is a free one; a given port is the origin of an earlier server
    on it again."""

    def __init__(self, folder, withheld=(), port=0):
        self.log, self.withheld, self.replaced = [], set(withheld), {}
        server_log, missing, replaced = self.log, self.withheld, self.replaced

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".js": "text/javascript", ".html": "text/html"}

            def send_head(self):
                name = self.path.split("?")[0].lstrip("/")
                if name in missing:
                    self.send_error(404)
                    return None
                if name in replaced:
                    self.send_response(200)
                    self.send_header("Content-Type", self.guess_type(name))
                    self.send_header("Content-Length", str(len(replaced[name])))
                    self.end_headers()
                    return io.BytesIO(replaced[name])
                return super().send_head()

            def end_headers(self):
                self.send_header("Cache-Control", "no-store")
                super().end_headers()

            def log_message(self, format, *args):
                server_log.append(f"{time.monotonic():.3f} {format % args}")

        connections = self.connections = set()

        class Server(http.server.ThreadingHTTPServer):
            def get_request(self):
                connection, address = super().get_request()
                connections.add(connection)
                return connection, address

            def shutdown_request(self, request):
                connections.discard(request)
                super().shutdown_request(request)

        self.httpd = Server(("127.0.0.1", port), functools.partial(Handler, directory=folder))
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        """Stops the server, and ends the connections it accepted: the browser opens some before
        it has a request for them, and one left open would be answered from this folder by a
        server stopped, after another took its port."""
        self.httpd.shutdown()
        self.httpd.server_close()
        for connection in list(self.connections):
            try:
                connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass  # closed meanwhile


class Browser(Watch):
    """chromedriver and the headless Chromium it starts, in a harness, with a viewport of the
    client area's size in CSS pixels at the given device pixel ratio; use with `with`."""

    POLL = float(os.environ.get("KELMORA_TEST_POLL", "0.01"))  # see Watch.POLL

    def __init__(self, harness, name, ratio=1, viewport=game_design.CLIENT_SIZE, screens=None):
        """`screens`, a list of (left, top, width, height, ratio), gives the browser those
        screens instead of one screen at the ratio; the window opens on the first."""
        self.harness, self.name, self.ratio, self.viewport, self.screens = harness, name, ratio, viewport, screens
        self.driver = self.chromedriver = None
        self.console = "(none read)"  # the page's console, read as the browser closes

    def __enter__(self):
        from selenium.common.exceptions import TimeoutException

        # Seen once in some thousand starts, with seven browsers at once on a loaded machine: the
        # new browser's first tab never answered the first command, before any page was asked
        # for. Such a start is made once more; any other fault, or a second such start, fails.
        for attempt in (1, 2):
            try:
                self._start()
                return self
            except TimeoutException as error:
                self.close()
                if attempt == 2 or "receiving message from renderer" not in str(error):
                    raise
                print(f"the browser's first tab did not answer ({error.msg.strip()}): starting it again")
            except BaseException:
                self.close()
                raise

    def __exit__(self, *exc):
        self.close()
        return False

    def _start(self):
        from selenium import webdriver
        from selenium.webdriver.chromium.remote_connection import ChromiumRemoteConnection

        # Port 0: chromedriver takes a free port itself and says which, so no other process can
        # take it first. At INFO, its log holds every command and the browser's answer.
        # A log of its own for each browser of a test, so that the port read is this one's.
        # It takes the free port on one loopback address (::1) and then binds the same number on
        # the other (127.0.0.1), where another socket, this test's site server say, may hold it:
        # then it exits with "IPv4 port not available", and a new start draws another port.
        count = getattr(self.harness, "browsers", 0) + 1
        self.harness.browsers = count
        name = "chromedriver" + (f"-{count}" if count > 1 else "")
        for attempt in range(1, 6):
            self.chromedriver = self.harness.start(name if attempt == 1 else f"{name}-attempt-{attempt}",
                                                   [CHROMEDRIVER, "--port=0", "--log-level=INFO"], os.environ)

            def started(driver=self.chromedriver):
                log = self.harness.log(driver)
                return (re.search(r"started successfully on port (\d+)", log)
                        or driver.poll() is not None and attempt < 5 and "port not available" in log)
            found = self.harness.until("chromedriver's port", started, 10, self.chromedriver)
            if found is not True:
                break
            self.harness.forget(self.chromedriver)
        port = found[1]
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in self.arguments():
            options.add_argument(argument)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        connection = ChromiumRemoteConnection(f"http://127.0.0.1:{port}", "goog", "chrome", keep_alive=True)
        self.driver = webdriver.Remote(command_executor=connection, options=options)
        self.harness.note("the page's console", lambda: self.console)
        self.driver.set_page_load_timeout(20)
        self._size_viewport()

    def arguments(self):
        profile = tempfile.mkdtemp(prefix="profile-", dir=self.harness.folder)
        arguments = ["--headless=new", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     f"--user-data-dir={profile}", f"--window-size={self.viewport[0]},{self.viewport[1]}"]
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

    def move_to(self, left, top):
        """Moves the window to that place of the screens, and gives it the wanted viewport on
        the screen it lands on."""
        window = self.cdp("Browser.getWindowForTarget")["windowId"]
        self.cdp("Browser.setWindowBounds", windowId=window, bounds={"left": left, "top": top})
        # The page takes the new screen's ratio a moment later, later still on a loaded machine:
        # a viewport sized before that would be sized for the old screen.
        landed = [ratio for x, y, width, height, ratio in self.screens or ()
                  if x <= left < x + width and y <= top < y + height]
        if landed:
            self.harness.until(f"devicePixelRatio {landed[0]} on the screen the window moved to",
                               lambda: self.script("return devicePixelRatio") == landed[0], 10, poll=0.01)
        self._size_viewport()
        self.ratio = self.script("return devicePixelRatio")

    def _size_viewport(self):
        """Makes the viewport the wanted size: the headless window has a frame of its own. On
        a screen of a fractional ratio the frame can leave only sizes a pixel off: then the
        viewport is a pixel larger, and `self.inner` says what it is."""
        read = lambda: self.script("return [innerWidth, innerHeight]")
        fractional = self.script("return devicePixelRatio % 1 !== 0")
        inner = read()
        for attempt in range(6):
            over = fractional and attempt >= 3
            if all(i == v or (over and v <= i <= v + 1) for i, v in zip(inner, self.viewport)):
                self.inner = tuple(inner)
                return
            wanted = [v + 1 if over and i != v else v for i, v in zip(inner, self.viewport)]
            outer = self.driver.get_window_size()
            self.driver.set_window_size(outer["width"] + wanted[0] - inner[0], outer["height"] + wanted[1] - inner[1])
            # The page sees its new size a moment after the window has it, later on a loaded
            # machine; a size read before that would size the window again from the old one.
            before, deadline = inner, time.monotonic() + 2
            resized = self.driver.get_window_size() != outer
            while (inner := read()) == before and resized and time.monotonic() < deadline:
                time.sleep(0.01)
        raise CheckFailed(f"the viewport is {inner[0]}x{inner[1]}, not {self.viewport[0]}x{self.viewport[1]}")

    def close(self):
        """Quits the browser, then ends chromedriver's process group, which holds the browser's
        processes."""
        if self.driver is not None:
            try:
                self.console = "\n".join(f"{entry['level']} {entry['message']}"
                                         for entry in self.driver.get_log("browser")[-40:])
                self.driver.quit()
            except Exception as error:  # the browser may have died: its processes end below
                print(f"closing the browser: {error}")
            self.driver = None
        if self.chromedriver is not None:
            self.harness.end(self.chromedriver)
            self.chromedriver = None

    # Talking to the browser

    def cdp(self, command, **params):
        return self.driver.execute("executeCdpCommand", {"cmd": command, "params": params})["value"]

    # Scripts run through the DevTools protocol, not chromedriver's executeScript, which keeps
    # about 100 bytes of the page's heap for every script it ever ran: a soak that reads the page
    # each second would see it as the page's own growth.
    SCRIPT_TIMEOUT_MS = 10000

    def _evaluate(self, expression, awaited):
        answer = self.cdp("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=awaited,
                          timeout=self.SCRIPT_TIMEOUT_MS)
        if "exceptionDetails" in answer:
            details = answer["exceptionDetails"]
            raise CheckFailed("a script in the page threw: "
                              + details.get("exception", {}).get("description", details.get("text", "")))
        return answer["result"].get("value")

    def script(self, source, *args):
        """Runs source as the body of a function of those arguments (each one JSON makes), and
        gives the value it returns, as JSON makes it."""
        return self._evaluate(f"(function () {{\n{source}\n}}).apply(null, {json.dumps(list(args))})", False)

    def script_async(self, source, *args):
        """Runs source as the body of a function whose last argument is the callback that
        gives its value."""
        return self._evaluate(f"Promise.race([new Promise((done) => (function () {{\n{source}\n}})"
                              f".apply(null, {json.dumps(list(args))}.concat([done]))), "
                              f"new Promise((_, no) => setTimeout(() => no(new Error('no answer within "
                              f"{self.SCRIPT_TIMEOUT_MS} ms')), {self.SCRIPT_TIMEOUT_MS}))])", True)

    def shot(self):
        """A screenshot of the viewport in device pixels, stamped with the middle of the time it
        took."""
        before = time.monotonic()
        data = self.cdp("Page.captureScreenshot", format="png", optimizeForSpeed=True)["data"]
        after = time.monotonic()
        self.last = Shot.from_png(base64.b64decode(data), self.ratio, (before + after) / 2)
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

class Page(Browser):
    """The game's page in the browser, served from the site folder."""

    def __init__(self, harness, name, site, ratio=1, withheld=(), screens=None):
        super().__init__(harness, name, ratio, screens=screens)
        self.site, self.withheld = site, withheld
        self.server = None

    def _start(self):
        self.server = SiteServer(self.site, self.withheld)
        self.harness.note("the site's server", lambda: "\n".join(self.server.log[-40:]))
        super()._start()

    def close(self):
        super().close()
        if self.server is not None:
            self.server.close()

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
        left, top, width, height = game_design.START_TWIPS
        return self.click(device_pixels.css(left + width / 2), device_pixels.css(top + height / 2))


def site_argument():
    """A test script's one argument, the site folder; a missing site fails the test."""
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} <site folder>")
    site = os.path.abspath(sys.argv[1])
    if not os.path.isfile(os.path.join(site, "index.html")):
        print(f"FAILED: no page at {site}/index.html (scripts/web.sh --build-only builds it)")
        sys.exit(1)
    return site


def run(test, name, **page_options):
    """The body of a test script: its one argument is the site folder. A missing browser skips
    the test; a missing site fails it."""
    site = site_argument()

    def body(harness):
        with Page(harness, name, site, **page_options) as page:
            test(page)
    main(name, body, TOOLS, MODULES)
