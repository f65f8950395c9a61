#!/usr/bin/python3
"""Serves korvane's page (build-web/site) on 127.0.0.1 with the headers its build wrote.

Usage: web_server.py [--port N] FOLDER. Port 0 lets the system pick a free one; the address is
printed on the first line of standard output either way. FOLDER/_headers, in the format web hosts
take ("/*" and then "  Name: value" lines), names the headers of every answer: the page's content
security policy among them.
"""
import argparse
import functools
import http.server
import os
import sys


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
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def __init__(self, *args, page_headers, **kwargs):
        self.page_headers = page_headers
        super().__init__(*args, **kwargs)

    def end_headers(self):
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
        sys.exit(f"web_server.py: {options.folder} is not a built page: {error.strerror}")
    handler = functools.partial(PageHandler, directory=options.folder, page_headers=page_headers)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), handler)
    except OSError as error:
        sys.exit(f"web_server.py: cannot serve on 127.0.0.1:{options.port}: {error.strerror}"
                 " (choose another with --port N)")
    print(f"korvane is served at http://127.0.0.1:{server.server_port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
