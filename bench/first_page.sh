#!/bin/bash
# Start to the first painted page of the viewer, from outside: under Xvfb,
# from starting `soramit FILE` to the first moment its window shows the page
# it settles on (the opening animation left out through
# SORAMIT_NO_ANIMATION, which only this measurement sets), on the 60,000-line
# capture log and on that log repeated to about 60 MB.
#   bench/first_page.sh [BUILD_DIR] [RUNS]
# The display is $FIRST_PAGE_DISPLAY (default :51); an Xvfb is started
# there when none answers.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
RUNS="${2:-15}"
DISPLAY_NUMBER="${FIRST_PAGE_DISPLAY:-:51}"
T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-first-page-XXXXXX")"
XVFB_PID=""
cleanup() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$T"
}
trap cleanup EXIT

export DISPLAY="$DISPLAY_NUMBER"
if ! xdpyinfo >/dev/null 2>&1; then
    Xvfb "$DISPLAY_NUMBER" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi

log="$T/log60k.log"
for _ in $(seq 1 300); do cat "$ROOT/samples/capture-sjis.log"; done | head -n 60000 > "$log" || true
big="$T/log60m.log"
for _ in $(seq 1 21); do cat "$log"; done > "$big"

printf '%-30s %12s\n' "file" "median (ms)"
for f in "$log" "$big"; do
    "$BUILD/first_page_probe" 1 "$BUILD/soramit" "$f" >/dev/null || true  # warm the cache
    m=$("$BUILD/first_page_probe" "$RUNS" "$BUILD/soramit" "$f" | awk '/median/ { print $2 }')
    printf '%-30s %12s\n' "$(basename "$f") ($(($(stat -c %s "$f") / 1000000)) MB)" "$m"
done
