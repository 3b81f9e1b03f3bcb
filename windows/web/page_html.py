#!/usr/bin/env python3
"""Writes the page, index.html, from its template with the page's own scripts inside it: page.js,
the table of actions, the touch keys' and the gamepads' scripts, in that order, as one inline
script (their comments left in the sources), and the SHA-256 of each inline script of the page
in its policy, so that it runs those and no other.
Choice: inside the page, these run as it is parsed, while the game's script is still on its way,
rather than after a fetch of their own that the game's script would wait behind (docs/web.md,
"Its files").

  page_html.py TEMPLATE OUT.html SCRIPT.js...

The template holds the marks {page script} (where the script goes) and {inline script hashes}
(the policy's sources for its inline scripts)."""

import base64
import hashlib
import re
import sys

SCRIPT_MARK = "{page script}"
HASH_MARK = "{inline script hashes}"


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
    if len(sys.argv) < 4:
        sys.exit(f"usage: {sys.argv[0]} TEMPLATE OUT.html SCRIPT.js...")
    template, out, scripts = sys.argv[1], sys.argv[2], sys.argv[3:]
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
    if page.count(SCRIPT_MARK) != 1 or page.count(HASH_MARK) != 1:
        sys.exit(f"{sys.argv[0]}: {template} must hold {SCRIPT_MARK} and {HASH_MARK} once each")
    page = page.replace(SCRIPT_MARK, script)
    # Each as the browser hashes it: the element's text, as UTF-8.
    inline = re.findall(r"<script>(.*?)</script>", page, re.S)
    hashes = " ".join("'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii")
                      + "'" for text in inline)
    page = page.replace(HASH_MARK, hashes)
    with open(out, "w", encoding="utf-8") as file:
        file.write(page)


if __name__ == "__main__":
    main()
