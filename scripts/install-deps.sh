#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing need; does nothing when all are present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsqlite3-dev libgtest-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libimgui-dev libglm-dev libstb-dev
  fonts-noto-cjk python3-fonttools
  xvfb xauth xdotool jq python3 sqlite3 clang-format
  desktop-file-utils appstream dpkg-dev strace
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
