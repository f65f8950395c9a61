#!/usr/bin/python3
"""Serves korvane's page (build-web/site) on 127.0.0.1 with its content security policy.

Usage: web_server.py [--port N] FOLDER. Port 0 lets the system pick a free one; the address is
printed on the first line of standard output either way.
"""
import argparse
import functools
import http.server
import sys

# Only the page's own scripts and its WebAssembly may run, and it may fetch nothing from elsewhere.
POLICY = ("default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'; "
          "style-src 'self'; img-src 'self'; base-uri 'none'; form-action 'none'; "
          "frame-ancestors 'none'")


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def end_headers(self):
        self.send_header("Content-Security-Policy", POLICY)
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):  # a quiet server: the address is all it prints
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8642)
    parser.add_argument("folder")
    options = parser.parse_args()
    handler = functools.partial(PageHandler, directory=options.folder)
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
