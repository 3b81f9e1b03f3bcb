#!/usr/bin/env python3
"""Serves the built site on 127.0.0.1 for scripts/web.sh, with the headers that only a server
can send, as any real server of the page should:

  serve_site.py SITE [PORT]      (no PORT, or 0: a free one; the address is printed)

The page's own policy (a <meta> in index.html) cannot say these: a browser reads them only
from the response.

A file with a precompressed sibling that the build made beside it (FILE.br, FILE.gz) is sent as
that sibling, with Content-Encoding, to a browser whose Accept-Encoding takes it; every answer
for a file says Vary: Accept-Encoding. HTTP/1.1, so that a visit's files come on a few
connections kept open, each with TCP_NODELAY: without it Nagle's algorithm and the browser's
delayed acknowledgements hold a response's last bytes back some 40 ms."""

import email.utils
import functools
import http.server
import os
import socket
import sys

HEADERS = {
    # No other site may show the page inside a frame of its own, where a click meant for that
    # site could land on the page (or the other way round).
    "Content-Security-Policy": "frame-ancestors 'none'",
    # A window of another origin that opened the page, or that the page opens, gets no handle
    # to it, and the page gets a browsing context group, and a process, of its own.
    "Cross-Origin-Opener-Policy": "same-origin",
    # Each file is only what its Content-Type says: a script is never taken from a file served
    # as something else.
    "X-Content-Type-Options": "nosniff",
    # Kept, but asked about on each visit: the server answers "not modified", without the file,
    # until a new build is served.
    "Cache-Control": "no-cache",
}

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
}


# Best first: each an encoding and the suffix of its sibling.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header, encoding):
    """Whether an Accept-Encoding header takes that encoding: named, or by "*", with a q above 0."""
    named, star = None, None
    for item in (header or "").split(","):
        name, *parameters = [part.strip() for part in item.split(";")]
        q = 1.0
        for parameter in parameters:
            key, _, value = parameter.partition("=")
            if key.strip().lower() == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name.lower() == encoding:
            named = q
        elif name == "*":
            star = q
    q = named if named is not None else star
    return q is not None and q > 0


class Counted:
    """A connection's writer that counts the bytes written through it."""

    def __init__(self, stream):
        self.stream, self.count = stream, 0

    def write(self, data):
        self.count += len(data)
        return self.stream.write(data)

    def __getattr__(self, name):
        return getattr(self.stream, name)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    protocol_version = "HTTP/1.1"

    def setup(self):
        super().setup()
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.wfile = Counted(self.wfile)

    def handle_one_request(self):
        # Each answer's bytes on the wire, its status line and headers with its body, logged
        # after the answer's own line: what a first visit costs (bench/web/page_bench.py).
        before = self.wfile.count
        super().handle_one_request()
        if self.wfile.count > before:
            self.log_message('"%s" sent %d bytes', self.requestline, self.wfile.count - before)

    def send_head(self):
        # translate_path keeps the path inside the site folder, as for any other answer.
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?")[0].split("#")[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()
        for encoding, suffix in ENCODINGS:
            if accepted(self.headers.get("Accept-Encoding"), encoding) and os.path.isfile(path + suffix):
                return self.send_sibling(path, path + suffix, encoding)
        return super().send_head()

    def send_sibling(self, path, sibling, encoding):
        """The file as its precompressed sibling; "not modified" by the file's own time."""
        try:
            file = open(sibling, "rb")
        except OSError:
            return super().send_head()
        status = os.fstat(file.fileno())
        modified = int(os.stat(path).st_mtime)
        since = self.headers.get("If-Modified-Since")
        if since and "If-None-Match" not in self.headers:
            try:
                if modified <= email.utils.parsedate_to_datetime(since).timestamp():
                    file.close()
                    self.send_response(304)
                    self.end_headers()
                    return None
            except (TypeError, ValueError, IndexError, OverflowError):
                pass
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(status.st_size))
        self.send_header("Last-Modified", self.date_time_string(modified))
        self.end_headers()
        return file

    def end_headers(self):
        for name, value in HEADERS.items():
            self.send_header(name, value)
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()


def main():
    if not 2 <= len(sys.argv) <= 3:
        sys.exit(f"usage: {sys.argv[0]} SITE [PORT]")
    site, port = sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 0
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=site)) as server:
        print(f"Kelmora: open http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops the server)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
