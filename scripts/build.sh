#!/usr/bin/env bash
# Installs what is missing, then configures (once) and builds the project in build/:
#   build.sh play   the game alone, with only what building and playing need (the run command)
#   build.sh test   everything: the game, the tests and the benchmarks (the default)
set -euo pipefail
cd "$(dirname "$0")/.."
set=${1:-test}
scripts/install-deps.sh "$set"
build=${KELMORA_BUILD:-build}
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  # A tree first made for playing has no tests: they need packages the run command leaves out.
  parts=()
  [[ $set == test ]] || parts=(-DKELMORA_TESTS=OFF -DKELMORA_BENCHMARKS=OFF)
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${parts[@]}"
elif [[ $set == test ]] && grep -qx 'KELMORA_TESTS:BOOL=OFF' "$build/CMakeCache.txt"; then
  cmake -S . -B "$build" -DKELMORA_TESTS=ON -DKELMORA_BENCHMARKS=ON
fi
# KELMORA_WERROR=ON (or OFF) turns compiler warnings into errors, in a new or a reused build/.
[[ -z "${KELMORA_WERROR:-}" ]] || cmake -S . -B "$build" -DKELMORA_WARNINGS_AS_ERRORS="$KELMORA_WERROR" >/dev/null
if [[ $set == play ]]; then
  cmake --build "$build" --target kelmora
else
  cmake --build "$build"
fi
