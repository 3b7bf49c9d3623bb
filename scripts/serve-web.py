#!/usr/bin/python3
"""Serves the web build (build-web/dist) over http for a browser: the right types for .wasm, .data and
the manifest, each file compressed when the browser takes it (the build's .br or .gz beside it, by the
request's Accept-Encoding, with Vary), revalidation by ETag (the browser checks with the server before it
uses its copy; the service worker keeps its own), and one line with the address.

  serve-web.py [--dir DIR] [--host ADDR] [--port N]      (defaults: build-web/dist, 127.0.0.1, 8080)
"""

import argparse
import email.utils
import functools
import http.server
import os
import re
import socket
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".js": "text/javascript",
    ".json": "application/json",
    ".png": "image/png",
    ".otf": "font/otf",
    ".txt": "text/plain; charset=utf-8",
}

# The build's precompressed copies, best first: (Content-Encoding, suffix of the file beside the original).
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings an Accept-Encoding header allows (q above 0), lower case; "*" stands for any."""
    codings = {}
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        if not fields[0]:
            continue
        q = 1.0
        for f in fields[1:]:
            m = re.fullmatch(r"q=([0-9.]+)", f.replace(" ", ""))
            if m:
                try:
                    q = float(m.group(1))
                except ValueError:
                    q = 0.0
        codings[fields[0].lower()] = q
    star = codings.get("*", 0.0)
    return {c for c, _ in ENCODINGS if codings.get(c, star) > 0}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's address with a slash
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        # A precompressed copy counts only when it is at least as new as the file: a stale one left by an
        # interrupted build is not served.
        encoding, served = None, path
        has_copies = False
        for coding, suffix in ENCODINGS:
            copy = path + suffix
            if os.path.isfile(copy) and os.stat(copy).st_mtime_ns >= os.stat(path).st_mtime_ns:
                has_copies = True
                if encoding is None and coding in accepted(self.headers.get("Accept-Encoding")):
                    encoding, served = coding, copy
        try:
            f = open(served, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        st = os.fstat(f.fileno())
        etag = '"%x-%x-%s"' % (st.st_mtime_ns, st.st_size, encoding or "identity")
        if etag in [t.strip() for t in (self.headers.get("If-None-Match") or "").split(",")]:
            f.close()
            self.send_response(304)
            self.send_header("ETag", etag)
            if has_copies:
                self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(st.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
        self.send_header("ETag", etag)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if has_copies:
            self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return f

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
