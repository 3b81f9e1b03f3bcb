#!/usr/bin/env python3
"""Writes the site's service worker from its template: the files it keeps for playing offline,
each with the SHA-256 of its bytes, and the set's version, a hash of that list. Any change to
any of those files gives a new worker, which the browser sees as an update, and a new set.

  offline_set.py SITE TEMPLATE OUTPUT FILE...

FILE names are relative to the SITE folder; OUTPUT is written there."""

import hashlib
import json
import os
import sys


def main():
    if len(sys.argv) < 5:
        sys.exit(f"usage: {sys.argv[0]} SITE TEMPLATE OUTPUT FILE...")
    site, template, output, names = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    digests = {}
    for name in names:
        with open(os.path.join(site, name), "rb") as file:
            digests[name] = hashlib.sha256(file.read()).hexdigest()
    listing = json.dumps(digests, indent=2)
    version = hashlib.sha256(listing.encode()).hexdigest()[:16]
    with open(template, encoding="utf-8") as file:
        text = file.read().replace("@KELMORA_SET_VERSION@", version).replace("@KELMORA_SET_FILES@", listing)
    with open(os.path.join(site, output), "w", encoding="utf-8") as file:
        file.write(text)


if __name__ == "__main__":
    main()
