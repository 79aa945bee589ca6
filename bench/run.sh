#!/bin/bash
# Runs every benchmark program and then the side-by-side comparison.
#   bench/run.sh [BUILD_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
for b in "$BUILD"/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" --benchmark_min_time=0.5
done
echo "== compare"
"$ROOT/bench/compare.sh" "$BUILD"
echo "== index_rate"
"$ROOT/bench/index_rate.sh" "$BUILD"
echo "== compare_convert"
"$ROOT/bench/compare_convert.sh" "$BUILD"
echo "== compare_utf8"
"$ROOT/bench/compare_utf8.sh" "$BUILD"
echo "== compare_search"
"$ROOT/bench/compare_search.sh" "$BUILD"
echo "== compare_files"
"$ROOT/bench/compare_files.sh" "$BUILD"
echo "== compare_dump"
"$ROOT/bench/compare_dump.sh" "$BUILD" || true
echo "== compare_editor"
"$ROOT/bench/compare_editor.sh" "$BUILD" || true
echo "== detect_table"
"$ROOT/bench/detect_table.sh" "$BUILD"
echo "== growth"
"$ROOT/bench/growth.sh" "$BUILD"
echo "== first_page"
"$ROOT/bench/first_page.sh" "$BUILD" || true
echo "== result_list"
"$ROOT/bench/result_list.sh" "$BUILD" || true
echo "== message_box"
"$ROOT/bench/message_box.sh" "$BUILD" || true
echo "== memory"
"$ROOT/bench/memory.sh" "$BUILD"
echo "== follow"
"$ROOT/bench/follow.sh" "$BUILD" || true
