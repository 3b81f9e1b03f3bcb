#!/usr/bin/env bash
# Installs the Debian packages that Kelmora needs, if any are missing:
#   install-deps.sh play   what building and playing need (the run command)
#   install-deps.sh test   those and what the tests and benchmarks need (the test command; the default)
#   install-deps.sh package  what building the Debian package needs: play's set, dpkg-dev and file
#   install-deps.sh web    what building and serving the web page needs (scripts/web.sh)
#   install-deps.sh --list SET   prints the set's packages, one a line, and installs nothing
# Runs apt-get as root, or through sudo; says what to run when it can do neither.
set -euo pipefail

list=false
if [[ ${1:-} == --list ]]; then
  list=true
  shift
fi
set=${1:-test}

# The compiler and build tools, Qt with its X11 and Wayland platform plugins, the font whose
# metrics the layout's Arial has, and a sans-serif face for the Start button's default font
# (with the Liberation fonts alone, fontconfig answers sans-serif with Liberation Mono), and
# SDL 2 for gamepads.
play=(
  cmake ninja-build g++ make
  qt6-base-dev qt6-qpa-plugins qt6-wayland libgl-dev
  fonts-liberation fonts-dejavu-core
  libsdl2-dev
)
# CPack's Debian generator: dpkg-shlibdeps (in dpkg-dev) names the libraries the game links, and
# CPack tells with file which installed files to show it.
package=(dpkg-dev file)
# The tests, the benchmarks and the packaging checks.
test=(
  pkg-config clang-format libgtest-dev googletest libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick python3 time
  sway
  desktop-file-utils appstream "${package[@]}" lintian devscripts man-db
  dbus-daemon at-spi2-core python3-pyatspi
)
# The web page: its compiler and the server scripts/web.sh runs.
web=(cmake ninja-build make emscripten python3)
# the web page and its browser tests
test+=(emscripten chromium chromium-driver python3-selenium)
# the site's precompressed brotli siblings, beside the gzip ones the build always makes
test+=(brotli)

case $set in
play) packages=("${play[@]}") ;;
test) packages=("${play[@]}" "${test[@]}") ;;
package) packages=("${play[@]}" "${package[@]}") ;;
web) packages=("${web[@]}") ;;
*)
  echo "usage: $0 [--list] [play|test|package|web]" >&2
  exit 2
  ;;
esac

if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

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
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update
"${run[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
