#!/usr/bin/env python3
"""Writes the game's script for the page: the page's scripts that come with the game, then the
.wasm as base64 (Kelmora.wasm, read by page/page.js), then emcc's loader, so that the page starts
the game in the script's own task (docs/web.md, "Its files"). Choice: the touch keys' and the
gamepads' scripts travel inside it rather than as files of their own, which the page's first
frame would wait for.

  embed_wasm.py LOADER.js GAME.wasm OUT.js [FIRST.js ...]"""

import base64
import sys

loader, wasm, out, *first = sys.argv[1:]
with open(wasm, "rb") as f:
    encoded = base64.b64encode(f.read()).decode("ascii")
with open(loader, encoding="utf-8") as f:
    script = f.read()
with open(out, "w", encoding="utf-8") as f:
    for name in first:
        with open(name, encoding="utf-8") as part:
            f.write(part.read().rstrip("\n") + "\n")
    f.write(f"Kelmora.wasm='{encoded}';\n{script}")
