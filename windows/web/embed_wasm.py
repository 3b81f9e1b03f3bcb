#!/usr/bin/env python3
"""Writes the game's script for the page: the .wasm as base64 (Kelmora.wasm, read by
page/page.js), then emcc's loader, so that the page starts the game in the script's own task
(docs/web.md, "Its files"). The page's own scripts are inside the page itself (page_html.py).

  embed_wasm.py LOADER.js GAME.wasm OUT.js"""

import base64
import sys

if len(sys.argv) != 4:
    sys.exit(f"usage: {sys.argv[0]} LOADER.js GAME.wasm OUT.js")
loader, wasm, out = sys.argv[1:]
with open(wasm, "rb") as f:
    encoded = base64.b64encode(f.read()).decode("ascii")
with open(loader, encoding="utf-8") as f:
    script = f.read()
with open(out, "w", encoding="utf-8") as f:
    f.write(f"Kelmora.wasm='{encoded}';\n{script}")
