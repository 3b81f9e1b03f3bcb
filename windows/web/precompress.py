#!/usr/bin/env python3
"""Writes each file's precompressed siblings beside it in the site folder, for a server that
sends a browser the encoding it accepts (scripts/serve_site.py): FILE.gz at gzip's best
(level 9) always, and FILE.br at brotli's best where a brotli command is given. A sibling no
smaller than its file is not written (and an old one is removed).

  precompress.py SITE STAMP [--brotli BROTLI] FILE...

FILE names are relative to the SITE folder; STAMP is touched once all are written."""

import gzip
import os
import subprocess
import sys
import tempfile


def keep(path, sibling, data):
    """Writes the sibling where it is smaller than the file's size; removes it otherwise."""
    if len(data) < os.path.getsize(path):
        with open(sibling + ".part", "wb") as out:
            out.write(data)
        os.replace(sibling + ".part", sibling)
    elif os.path.exists(sibling):
        os.remove(sibling)


def main():
    arguments = sys.argv[1:]
    if len(arguments) < 2:
        sys.exit(f"usage: {sys.argv[0]} SITE STAMP [--brotli BROTLI] FILE...")
    site, stamp, names = arguments[0], arguments[1], arguments[2:]
    brotli = None
    if names[:1] == ["--brotli"]:
        brotli, names = names[1], names[2:]
    for name in names:
        path = os.path.join(site, name)
        with open(path, "rb") as file:
            data = file.read()
        # No name and no time in the header: the same file gives the same sibling.
        keep(path, path + ".gz", gzip.compress(data, compresslevel=9, mtime=0))
        if brotli:
            with tempfile.TemporaryDirectory() as folder:
                out = os.path.join(folder, "out.br")
                subprocess.run([brotli, "--best", "--force", "--output=" + out, path], check=True)
                with open(out, "rb") as file:
                    keep(path, path + ".br", file.read())
        elif os.path.exists(path + ".br"):
            os.remove(path + ".br")
    with open(stamp, "w"):
        pass


if __name__ == "__main__":
    main()
