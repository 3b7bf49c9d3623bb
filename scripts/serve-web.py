#!/usr/bin/python3
"""Serves the web build (build-web/dist) over http for a browser: the right types for .wasm, .data and
the manifest, no caching by the browser (the service worker does its own), and one line with the address.

  serve-web.py [--dir DIR] [--host ADDR] [--port N]      (defaults: build-web/dist, 127.0.0.1, 8080)
"""

import argparse
import functools
import http.server
import os
import socket
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".js": "text/javascript",
    ".otf": "font/otf",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass  # quiet: a page load is dozens of requests


def lan_address():
    """This machine's address on its network (the one a phone beside it would use), or None."""
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(("192.0.2.1", 9))  # no packet is sent: this only picks the outgoing interface
            return s.getsockname()[0]
    except OSError:
        return None


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description="Serve the web build of mahjong3d.")
    parser.add_argument("--dir", default=os.path.join(root, "build-web", "dist"))
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit(f"serve-web: no web build in {args.dir} (run scripts/build-web.sh)")
    handler = functools.partial(Handler, directory=args.dir)
    try:
        server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    except OSError as e:
        sys.exit(f"serve-web: cannot listen on {args.host}:{args.port} ({e.strerror})")
    host = args.host
    if host in ("0.0.0.0", "::"):
        host = lan_address() or socket.gethostname()
    print(f"mahjong3d: playing at http://{host}:{args.port}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
