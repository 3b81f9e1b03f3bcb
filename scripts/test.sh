#!/usr/bin/env bash
# Builds everything if needed and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
ctest --test-dir "${KELMORA_BUILD:-build}" --output-on-failure -j "$(nproc)" "$@"
