#!/usr/bin/python3
"""Finishes the page's site once every file is in it: writes sw.js, the service worker, stamped
with the list of the site's files, each with the SHA-256 of its bytes, and a version made of them
and of the worker's code; then a NAME.gz (gzip -9) and NAME.br (brotli -q 11) beside each text or
WebAssembly file where that is smaller, for servers that send them.
Usage: seal_site.py SERVICE-WORKER-TEMPLATE SITE"""
import hashlib
import json
import os
import subprocess
import sys

COMPRESSED = (".html", ".js", ".css", ".wasm", ".svg", ".webmanifest", ".json")
MADE = ("sw.js",)  # files this script writes, left out of the list
SKIPPED = ("_headers",)  # the server's, never fetched by the page
SUFFIXES = (".gz", ".br")


def site_files(site):
    """Every file of the site but those this script makes, as sorted paths relative to it."""
    files = []
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.relpath(os.path.join(folder, name), site)
            if path not in MADE + SKIPPED and not path.endswith(SUFFIXES):
                files.append(path)
    return sorted(files)


def stamp_worker(template, site, files):
    """Writes sw.js with every file's digest, which its install checks each fetched file against."""
    digests = {}
    for path in files:
        with open(os.path.join(site, path), "rb") as file:
            digests[path] = hashlib.sha256(file.read()).hexdigest()
    listed = json.dumps(digests, indent=0)
    with open(template, encoding="utf-8") as file:
        text = file.read()
    # Its own code counts too: a new worker never fills the cache an older one serves.
    version = hashlib.sha256((text + listed).encode()).hexdigest()[:16]
    text = text.replace("@VERSION@", version).replace("@FILES@", listed)
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as file:
        file.write(text)


def compress(path):
    """Writes PATH.gz and PATH.br when PATH changed since they were made; keeps only the smaller
    ones."""
    for suffix, command in ((".gz", ["gzip", "-9", "-n", "-c", path]),
                            (".br", ["brotli", "-q", "11", "-c", path])):
        packed = path + suffix
        if os.path.exists(packed) and os.path.getmtime(packed) >= os.path.getmtime(path):
            continue
        with open(packed + ".part", "wb") as out:
            subprocess.run(command, stdout=out, check=True)
        if os.path.getsize(packed + ".part") < os.path.getsize(path):
            os.replace(packed + ".part", packed)
        else:
            os.remove(packed + ".part")
            if os.path.exists(packed):
                os.remove(packed)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.splitlines()[-1])
    template, site = sys.argv[1], sys.argv[2]
    files = site_files(site)
    stamp_worker(template, site, files)
    for path in files + list(MADE):
        full = os.path.join(site, path)
        if path.endswith(COMPRESSED):
            compress(full)
    # A compressed copy whose file is gone would still be served.
    for folder, _, names in os.walk(site):
        for name in names:
            full = os.path.join(folder, name)
            if name.endswith(SUFFIXES) and not os.path.exists(full[:-3]):
                os.remove(full)


if __name__ == "__main__":
    main()
