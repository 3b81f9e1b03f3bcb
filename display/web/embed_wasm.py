#!/usr/bin/env python3
"""Writes the game's script for the page: emcc's loader with the .wasm in front of it as base64
(Kelmora.wasm, read by page/page.js), so that the page starts the game in the script's own task.

  embed_wasm.py LOADER.js GAME.wasm OUT.js"""

import base64
import sys

loader, wasm, out = sys.argv[1:]
with open(wasm, "rb") as f:
    encoded = base64.b64encode(f.read()).decode("ascii")
with open(loader, encoding="utf-8") as f:
    script = f.read()
with open(out, "w", encoding="utf-8") as f:
    f.write(f"Kelmora.wasm='{encoded}';\n{script}")
