#!/bin/sh
# Runs clang-tidy (the checks of .clang-tidy) over every source file of src/
# with the compile commands of a build folder; fails on any finding.
#   scripts/tidy.sh [BUILD_DIR]
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
cd "$ROOT"
# Only the project's own sources, not the files that moc generates.
run-clang-tidy -p "$BUILD" -quiet -j "$(nproc)" -extra-arg=-Wno-unknown-warning-option "^$ROOT/src/.*\.cpp$"
