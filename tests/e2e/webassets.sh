#!/usr/bin/env bash
# The web build's page assets: scripts/web-assets.sh writes a manifest a phone can install from (name,
# portrait, full screen, icons of 192 and 512 pixels that exist) and the font subset; once the game's files
# are there (stand-ins here), the page with their sizes and a service worker that keeps every file the page
# loads under the hash of its bytes, named by the hash of that list: the same files give the same name, a
# change to game.wasm alone a new one. --compress writes .gz and .br copies that unpack to the files.
set -u
build=$1 src=$2
fail=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
MJ_BUILD_DIR=$build "$src/scripts/web-assets.sh" "$tmp/a" >/dev/null || { echo "FAIL: web-assets.sh failed"; exit 1; }
MJ_BUILD_DIR=$build "$src/scripts/web-assets.sh" "$tmp/b" >/dev/null || { echo "FAIL: web-assets.sh failed twice"; exit 1; }
for d in a b; do
  printf 'var Module;' >"$tmp/$d/game.js"
  head -c 5000 /dev/urandom >"$tmp/$d/game.data"
  printf '\0asm\1\0\0\0' >"$tmp/$d/game.wasm"
done
cp "$tmp/a/game.data" "$tmp/b/game.data"
for d in a b; do
  "$src/scripts/web-assets.sh" --worker "$tmp/$d" >/dev/null || { echo "FAIL: web-assets.sh --worker failed"; exit 1; }
done
cp -a "$tmp/a" "$tmp/c"
printf '\0\4\3abc' >>"$tmp/c/game.wasm" # a custom section: another build of the same program
"$src/scripts/web-assets.sh" --worker "$tmp/c" >/dev/null || { echo "FAIL: web-assets.sh --worker failed"; exit 1; }
if command -v brotli >/dev/null; then
  "$src/scripts/web-assets.sh" --compress "$tmp/a" >/dev/null || { echo "FAIL: web-assets.sh --compress failed"; exit 1; }
else
  echo "note: no brotli here (the web build installs it): the compressed copies are not checked"
fi
/usr/bin/python3 - "$tmp/a" "$tmp/b" "$tmp/c" "$src" <<'PY' || fail=1
import gzip, hashlib, json, os, re, shutil, struct, subprocess, sys
a, b, c, src = sys.argv[1:]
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
def worker(d):
    sw = open(os.path.join(d, "sw.js")).read()
    build = re.search(r'const BUILD = "([0-9a-f]{16})"', sw)
    files = re.search(r"const FILES = \{(.*?)\};", sw, re.S)
    return (build.group(1) if build else None), dict(re.findall(r'"([^"]+)": "([0-9a-f]{16})"', files.group(1) if files else ""))
build, files = worker(a)
need(build, "sw.js names no build")
need(build == worker(b)[0], "the same files gave two build names")
need(worker(c)[0] not in (None, build), "a new game.wasm alone gave no new build name")
need({k: v for k, v in worker(c)[1].items() if k not in ("game.wasm", "index.html")} ==
     {k: v for k, v in files.items() if k not in ("game.wasm", "index.html")}, "a new game.wasm changed other files' hashes")
html = open(os.path.join(a, "index.html")).read()
for f in ["game.js", "game.wasm", "game.data", "manifest.webmanifest", "index.html"] + [i["src"] for i in m["icons"]]:
    need(f in files, "the service worker does not keep " + f)
    if f in files:
        need(files[f] == hashlib.sha256(open(os.path.join(a, f), "rb").read()).hexdigest()[:16],
             "the service worker's hash of " + f + " is not that of its bytes")
need('"game.wasm": 8' in html and '"game.data": 5000' in html and "@SIZES@" not in html,
     "the page does not know the sizes of the files it loads")
need('href="manifest.webmanifest"' in html and 'register("sw.js")' in html and 'id="canvas"' in html,
     "the page lacks its manifest, its service worker or its canvas")
if shutil.which("brotli"):
    for f in ["index.html", "game.js", "game.wasm", "game.data", "manifest.webmanifest", "sw.js"]:
        raw = open(os.path.join(a, f), "rb").read()
        need(gzip.decompress(open(os.path.join(a, f + ".gz"), "rb").read()) == raw, f + ".gz does not unpack to " + f)
        unpacked = subprocess.run(["brotli", "-d", "-c", os.path.join(a, f + ".br")], capture_output=True).stdout
        need(unpacked == raw, f + ".br does not unpack to " + f)
for p in problems:
    print("FAIL: " + p)
sys.exit(1 if problems else 0)
PY
[ $fail = 0 ] && echo "web assets OK"
exit $fail
