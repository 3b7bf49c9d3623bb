#!/usr/bin/env bash
# scripts/serve-web.py on a folder with precompressed copies: the copy the request's Accept-Encoding
# takes (Brotli first, then gzip, else the file as it is), with the original's type and Vary; a copy
# older than its file is never served; an unchanged file revalidates to 304 by its ETag.
set -u
src=$2
tmp=$(mktemp -d)
trap 'kill $server 2>/dev/null; rm -rf "$tmp"' EXIT
head -c 20000 /dev/zero | tr '\0' 'w' >"$tmp/game.wasm"
printf 'BR' >"$tmp/game.wasm.br" # stand-ins: the test reads which copy came, not how it unpacks
printf 'GZ' >"$tmp/game.wasm.gz"
printf '<!doctype html>' >"$tmp/index.html"
printf 'STALE' >"$tmp/index.html.gz"
touch -d '2020-01-01' "$tmp/index.html.gz"
touch -r "$tmp/game.wasm" "$tmp/game.wasm.br" "$tmp/game.wasm.gz"
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 "$src/scripts/serve-web.py" --dir "$tmp" --port "$port" >"$tmp/out.txt" 2>&1 &
server=$!
for _ in $(seq 50); do grep -q "http://" "$tmp/out.txt" && break; sleep 0.1; done
/usr/bin/python3 - "$port" <<'PY'
import sys, urllib.request
port = sys.argv[1]
problems = []
def get(path, accept=None, etag=None):
    req = urllib.request.Request(f"http://127.0.0.1:{port}/{path}")
    if accept is not None:
        req.add_header("Accept-Encoding", accept)
    if etag:
        req.add_header("If-None-Match", etag)
    try:
        with urllib.request.urlopen(req) as r:
            return r.status, r.headers, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.headers, b""
# Accept-Encoding, the body that should come, its Content-Encoding
cases = [
    ("gzip, deflate, br", b"BR", "br"),
    ("br;q=1.0, gzip;q=0.8", b"BR", "br"),
    ("gzip", b"GZ", "gzip"),
    ("br;q=0, gzip", b"GZ", "gzip"),
    ("*", b"BR", "br"),
    ("identity", None, None),
    ("", None, None),
    ("gzip;q=0", None, None),
]
for accept, body, coding in cases:
    status, headers, data = get("game.wasm", accept)
    want = body if body is not None else b"w" * 20000
    if status != 200 or data != want or headers.get("Content-Encoding") != coding:
        problems.append(f"Accept-Encoding '{accept}': {status}, {headers.get('Content-Encoding')}, {data[:8]!r}")
    if headers.get("Content-Type") != "application/wasm" or "Accept-Encoding" not in (headers.get("Vary") or ""):
        problems.append(f"Accept-Encoding '{accept}': type {headers.get('Content-Type')}, Vary {headers.get('Vary')}")
    if int(headers.get("Content-Length", -1)) != len(want):
        problems.append(f"Accept-Encoding '{accept}': Content-Length {headers.get('Content-Length')} for {len(want)} bytes")
status, headers, data = get("", "gzip")
if data != b"<!doctype html>" or headers.get("Content-Encoding") or not headers.get("Content-Type", "").startswith("text/html"):
    problems.append(f"a copy older than its file was served, or the page's type is wrong: {data!r} {headers.get('Content-Type')}")
status, headers, _ = get("game.wasm", "br")
etag = headers.get("ETag")
if get("game.wasm", "br", etag)[0] != 304:
    problems.append("an unchanged file did not revalidate to 304")
if get("game.wasm", "gzip", etag)[0] != 200:
    problems.append("another encoding's ETag answered 304")
if get("nothing.here", "br")[0] != 404:
    problems.append("a missing file is not 404")
for p in problems:
    print("FAIL: " + p)
sys.exit(1 if problems else 0)
PY
rc=$?
[ $rc = 0 ] && echo "serve-web OK"
exit $rc
