#!/usr/bin/env bash
# Checks that every tracked C++ file follows .clang-format, as the test command does.
# To reformat them instead: clang-format -i $(git ls-files '*.cpp' '*.h')
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "SKIPPED: not a git checkout, so no list of tracked files"
  exit 77
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
"$format" --dry-run --Werror "${files[@]}"
