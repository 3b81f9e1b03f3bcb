#!/usr/bin/env python3
"""Serves the built site on 127.0.0.1 for scripts/web.sh, with the headers that only a server
can send, as any real server of the page should:

  serve_site.py SITE [PORT]      (no PORT, or 0: a free one; the address is printed)

The page's own policy (a <meta> in index.html) cannot say these: a browser reads them only
from the response."""

import functools
import http.server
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


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        for name, value in HEADERS.items():
            self.send_header(name, value)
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
