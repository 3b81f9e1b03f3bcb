#!/usr/bin/env bash
# Installs what is missing, then configures (once) and builds the project in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${KELMORA_BUILD:-build}
[[ -f "$build/CMakeCache.txt" ]] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# KELMORA_WERROR=ON (or OFF) turns compiler warnings into errors, in a new or a reused build/.
[[ -z "${KELMORA_WERROR:-}" ]] || cmake -S . -B "$build" -DKELMORA_WARNINGS_AS_ERRORS="$KELMORA_WERROR" >/dev/null
cmake --build "$build"
