#!/usr/bin/env bash
# Builds the game's web page with Debian's emscripten into ${KELMORA_BUILD:-build}/web/site and,
# without --build-only, serves that folder on 127.0.0.1 (KELMORA_WEB_PORT, or a free port).
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=false
case "${1:-}" in
  --build-only) build_only=true ;;
  "") ;;
  *) echo "usage: scripts/web.sh [--build-only]" >&2; exit 2 ;;
esac
scripts/install-deps.sh web
# emcc's JavaScript tools need Debian's node modules (acorn), which a node other than Debian's,
# first on PATH, does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
build=${KELMORA_BUILD:-build}/web
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  emcmake cmake -S . -B "$build" -G Ninja -DKELMORA_WEB=ON
elif [[ -f /usr/src/googletest/googletest/src/gtest-all.cc ]] && ! grep -qx 'KELMORA_TESTS:BOOL=OFF' "$build/CMakeCache.txt" &&
  ! ninja -C "$build" -t query game_tests_node >/dev/null 2>&1; then
  # The tree was configured before GoogleTest's sources were there (this command alone installs
  # no googletest; the test command does, afterwards): configure it again, so that the suites for
  # node (tests/node/CMakeLists.txt) are built for the test command's *_node entries.
  cmake -S . -B "$build" >/dev/null
fi
[[ -z "${KELMORA_WERROR:-}" ]] || cmake -S . -B "$build" -DKELMORA_WARNINGS_AS_ERRORS="$KELMORA_WERROR" >/dev/null
cmake --build "$build"
$build_only && exit 0

# A server of the Python standard library, with the headers a meta policy cannot give.
exec python3 scripts/serve_site.py "$build/site" "${KELMORA_WEB_PORT:-0}"
