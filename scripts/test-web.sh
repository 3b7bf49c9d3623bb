#!/usr/bin/env bash
# Runs the browser tests of the web build (every tests/web/*.mjs) in Debian's headless Chromium,
# driven by puppeteer-core from the npm registry at the version of tests/web/package-lock.json (kept in
# build-web/node; no browser is downloaded).
# Build first with scripts/build-web.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
for p in chromium nodejs npm; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" && ! command -v "$p" >/dev/null; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "$p"
  fi
done
# puppeteer-core and what it needs at exactly the versions of tests/web/package-lock.json (npm ci),
# installed again whenever the lock file changed.
node_dir=build-web/node
if ! cmp -s tests/web/package-lock.json "$node_dir/package-lock.json" || [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
  rm -rf "$node_dir"
  mkdir -p "$node_dir"
  cp tests/web/package.json tests/web/package-lock.json "$node_dir/"
  (cd "$node_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
fi
[ -f build-web/dist/game.wasm ] || { echo "test-web: no web build (run scripts/build-web.sh)" >&2; exit 1; }
failed=0
for t in tests/web/*.mjs; do
  echo "== $t"
  node "$t" || failed=1
done
exit $failed
