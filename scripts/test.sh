#!/usr/bin/env bash
# Builds everything if needed and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh test
# A test registered without a timeout of its own gets this one, so that no hang outlasts a minute.
ctest --test-dir "${KELMORA_BUILD:-build}" --output-on-failure -j "$(nproc)" --timeout 60 "$@"
