#!/bin/sh
# Formats every C++ source of the project with .clang-format; with --check,
# changes nothing and fails when a file is not formatted.
#   scripts/format.sh [--check]
set -eu
cd "$(dirname "$0")/.."
FILES="$(git ls-files '*.cpp' '*.h')"
if [ "${1:-}" = "--check" ]; then
    # shellcheck disable=SC2086
    clang-format --dry-run --Werror $FILES
else
    # shellcheck disable=SC2086
    clang-format -i $FILES
fi
