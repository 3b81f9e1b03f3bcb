#!/usr/bin/env bash
# Builds the game if needed, with only what building and playing need, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh play
exec "${KELMORA_BUILD:-build}/kelmora" "$@"
