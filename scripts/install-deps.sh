#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kelmora need, if any are
# missing. Runs apt-get as root, or through sudo; says what to run when it can do neither.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config clang-format
  qt6-base-dev qt6-qpa-plugins qt6-wayland libgl-dev
  libgtest-dev libbenchmark-dev
  fonts-liberation
  xvfb xauth xdotool x11-utils imagemagick python3 time
  sway
  desktop-file-utils appstream dpkg-dev file lintian devscripts man-db
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  run=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  run=(sudo -n)
elif command -v sudo >/dev/null 2>&1 && [[ -t 0 ]]; then
  run=(sudo)
else
  echo "Cannot install packages: not root and no usable sudo. Run as root:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update
"${run[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
