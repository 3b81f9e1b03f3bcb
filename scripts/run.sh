#!/usr/bin/env bash
# Builds the game if needed and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
exec "${KELMORA_BUILD:-build}/kelmora" "$@"
