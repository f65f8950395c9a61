#!/usr/bin/python3
"""Serves korvane's page (build-web/site) on 127.0.0.1 with the headers its build wrote.

Usage: serve_site.py [--port N] FOLDER. Port 0 lets the system pick a free one; the address is
printed on the first line of standard output either way. FOLDER/_headers, in the format web hosts
take ("/*" and then "  Name: value" lines), names the headers of every answer: the page's content
security policy among them. A file with a NAME.br or NAME.gz beside it (made by the build) is sent
compressed when the browser accepts that coding, brotli first; other browsers get NAME itself.
"""
import argparse
import functools
import http.server
import os
import sys


# Brotli before gzip: it makes the smaller files.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The content codings an Accept-Encoding header accepts (those without q=0), lower case."""
    accepted = set()
    for part in header.split(","):
        name, _, parameters = part.partition(";")
        quality = 1.0
        for parameter in parameters.split(";"):
            key, _, value = parameter.partition("=")
            if key.strip().lower() == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        if name.strip() and quality > 0:
            accepted.add(name.strip().lower())
    return accepted


def read_headers(folder):
    """The (name, value) pairs of FOLDER/_headers."""
    headers = []
    with open(os.path.join(folder, "_headers"), encoding="utf-8") as file:
        for line in file:
            if line[:1].isspace() and ":" in line:
                name, value = line.strip().split(":", 1)
                headers.append((name, value.strip()))
    return headers


class PageHandler(http.server.SimpleHTTPRequestHandler):
    # Keeps each connection for the page's next file: a browser opens at most six to one server,
    # so with a new one for every answer the page's files wait on one another's handshakes.
    protocol_version = "HTTP/1.1"
    # An answer is written as its headers and then its body: with Nagle's algorithm the body
    # waits for the browser to acknowledge the headers, which it delays (40 ms on Linux).
    disable_nagle_algorithm = True
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def __init__(self, *args, page_headers, **kwargs):
        self.page_headers = page_headers
        self.compressed = None  # (coding, file, type of the plain file) of the answer being sent
        super().__init__(*args, **kwargs)

    def send_head(self):
        self.compressed = None
        path = super().translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?")[0].endswith("/"):
            path = os.path.join(path, "index.html")
        accepted = accepted_encodings(self.headers.get("Accept-Encoding", ""))
        if os.path.isfile(path):
            for coding, suffix in ENCODINGS:
                if coding in accepted and os.path.isfile(path + suffix):
                    self.compressed = (coding, path + suffix, super().guess_type(path))
                    break
        return super().send_head()

    def translate_path(self, path):
        return self.compressed[1] if self.compressed else super().translate_path(path)

    def guess_type(self, path):
        return self.compressed[2] if self.compressed else super().guess_type(path)

    def end_headers(self):
        if self.compressed:
            self.send_header("Content-Encoding", self.compressed[0])
        self.send_header("Vary", "Accept-Encoding")
        for name, value in self.page_headers:
            self.send_header(name, value)
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):  # a quiet server: the address is all it prints
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8642)
    parser.add_argument("folder")
    options = parser.parse_args()
    try:
        page_headers = read_headers(options.folder)
    except OSError as error:
        sys.exit(f"serve_site.py: {options.folder} is not a built page: {error.strerror}")
    handler = functools.partial(PageHandler, directory=options.folder, page_headers=page_headers)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), handler)
    except OSError as error:
        sys.exit(f"serve_site.py: cannot serve on 127.0.0.1:{options.port}: {error.strerror}"
                 " (choose another with --port N)")
    print(f"korvane is served at http://127.0.0.1:{server.server_port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
