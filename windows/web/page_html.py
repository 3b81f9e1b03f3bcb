#!/usr/bin/env python3
"""Writes the page, index.html, from its template with its style and its own scripts inside it:
the style sheet as the page's one inline style, page.js, the table of actions, the touch keys'
and the gamepads' scripts, in that order, as one inline script (their comments left in the
sources), and the SHA-256 of each inline script and style of the page in its policy, so that it
applies and runs those and no other.
Choice: inside the page, the scripts run as it is parsed, while the game's script is still on
its way, rather than after a fetch of their own that the game's script would wait behind, and
they need not wait for a style sheet to arrive either (docs/web.md, "Its files").

  page_html.py TEMPLATE OUT.html STYLE.css SCRIPT.js...

The template holds the marks {page style} and {page script} (where they go), {inline style
hashes} and {inline script hashes} (the policy's sources for them)."""

import base64
import hashlib
import re
import sys

SCRIPT_MARK = "{page script}"
HASH_MARK = "{inline script hashes}"
STYLE_MARK = "{page style}"
STYLE_HASH_MARK = "{inline style hashes}"


def hashes(texts):
    """The policy's sources for these inline elements: each text's SHA-256, as the browser hashes
    it (the element's text, as UTF-8)."""
    return " ".join("'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii")
                    + "'" for text in texts)


def code_lines(name, text):
    """The script's lines without their indentation, and without the lines that are comments
    alone: the browser scans and compiles every byte of an inline script on the page's own
    thread, before the game's first frame, and the comments are two fifths of them. Safe where
    no line continues a string or a template onto the next, which this checks."""
    lines = []
    for number, line in enumerate(text.splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("//"):
            continue
        if "`" in line or line.endswith("\\"):
            sys.exit(f"{name}:{number}: a template or a string that may go on to the next line")
        lines.append(line)
    return lines


def main():
    if len(sys.argv) < 5:
        sys.exit(f"usage: {sys.argv[0]} TEMPLATE OUT.html STYLE.css SCRIPT.js...")
    template, out, style_sheet, scripts = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    with open(style_sheet, encoding="utf-8") as file:
        style = "\n" + file.read()
    if "</style" in style.lower():
        sys.exit(f"{sys.argv[0]}: the style holds '</style', which would end it inside the page")
    lines = []
    for name in scripts:
        with open(name, encoding="utf-8") as part:
            lines += code_lines(name, part.read())
    script = "\n" + "\n".join(lines) + "\n"
    # The parser would end the script at the first "</script" of its text.
    if "</script" in script.lower():
        sys.exit(f"{sys.argv[0]}: a script holds '</script', which would end it inside the page")
    with open(template, encoding="utf-8") as file:
        page = file.read()
    marks = (SCRIPT_MARK, HASH_MARK, STYLE_MARK, STYLE_HASH_MARK)
    if any(page.count(mark) != 1 for mark in marks):
        sys.exit(f"{sys.argv[0]}: {template} must hold each of {', '.join(marks)} once")
    page = page.replace(SCRIPT_MARK, script).replace(STYLE_MARK, style)
    page = page.replace(HASH_MARK, hashes(re.findall(r"<script>(.*?)</script>", page, re.S)))
    page = page.replace(STYLE_HASH_MARK, hashes(re.findall(r"<style>(.*?)</style>", page, re.S)))
    with open(out, "w", encoding="utf-8") as file:
        file.write(page)


if __name__ == "__main__":
    main()
