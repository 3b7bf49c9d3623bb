#!/usr/bin/env bash
# The web build's page assets: scripts/web-assets.sh writes the page, a manifest a phone can install
# from (name, portrait, full screen, icons of 192 and 512 pixels that exist), a service worker named
# after the build that caches every file the page loads, and the font subset.
set -u
build=$1 src=$2
fail=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
MJ_BUILD_DIR=$build "$src/scripts/web-assets.sh" "$tmp/a" >/dev/null || { echo "FAIL: web-assets.sh failed"; exit 1; }
MJ_BUILD_DIR=$build "$src/scripts/web-assets.sh" "$tmp/b" >/dev/null || { echo "FAIL: web-assets.sh failed twice"; exit 1; }
/usr/bin/python3 - "$tmp/a" "$tmp/b" "$src" <<'PY' || fail=1
import json, os, re, struct, sys
a, b, src = sys.argv[1:]
problems = []
def need(ok, what):
    if not ok:
        problems.append(what)
for f in ["index.html", "sw.js", "manifest.webmanifest", "icons/icon-192.png", "icons/icon-512.png",
          "fonts/glyphs.txt", "fonts/NotoSansCJKtc-Regular.otf", "fonts/NotoSansCJKtc-Bold.otf"]:
    need(os.path.isfile(os.path.join(a, f)), f + " is missing")
m = json.load(open(os.path.join(a, "manifest.webmanifest")))
need(m.get("name") and m.get("short_name"), "the manifest has no name")
need(m.get("display") == "fullscreen", "the manifest does not ask for full screen")
need(m.get("orientation") == "portrait", "the manifest is not portrait")
sizes = set()
for icon in m.get("icons", []):
    path = os.path.join(a, icon["src"])
    if not os.path.isfile(path):
        problems.append("the manifest's icon " + icon["src"] + " is missing")
        continue
    with open(path, "rb") as f:
        head = f.read(24)
    need(head[:8] == b"\x89PNG\r\n\x1a\n", icon["src"] + " is no PNG")
    w, h = struct.unpack(">II", head[16:24])
    need(icon["sizes"] == f"{w}x{h}", f"{icon['src']} is {w}x{h}, the manifest says {icon['sizes']}")
    sizes.add(w)
need({192, 512} <= sizes, "the manifest lacks an icon of 192 or 512 pixels")
sw = open(os.path.join(a, "sw.js")).read()
build = re.search(r'const BUILD = "([0-9a-f]{16})"', sw)
need(build, "sw.js names no build")
need(sw == open(os.path.join(b, "sw.js")).read(), "the same sources gave two build names")
files = re.search(r"const FILES = \[(.*?)\];", sw, re.S)
cached = set(re.findall(r'"([^"]+)"', files.group(1))) if files else set()
html = open(os.path.join(a, "index.html")).read()
for f in ["game.js", "game.wasm", "game.data", "manifest.webmanifest", "./", "index.html"] + [i["src"] for i in m["icons"]]:
    need(f in cached, "the service worker does not keep " + f)
need('href="manifest.webmanifest"' in html and 'register("sw.js")' in html and 'id="canvas"' in html,
     "the page lacks its manifest, its service worker or its canvas")
for p in problems:
    print("FAIL: " + p)
sys.exit(1 if problems else 0)
PY
[ $fail = 0 ] && echo "web assets OK"
exit $fail
