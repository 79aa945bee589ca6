#!/bin/bash
# Start to the first painted page of the viewer, from outside: under Xvfb,
# from starting `soramit FILE` to the first moment its window shows the page
# it settles on (the opening animation left out through
# SORAMIT_NO_ANIMATION, which only this measurement sets), on the 60,000-line
# capture log, on that log repeated to about 60 MB, and on logs of 48-byte
# lines of 60 MB and 1 GB; then the viewer's peak resident size with logs of
# 48-byte lines of 1, 60 and 1,000 MB open.
#   bench/first_page.sh [BUILD_DIR] [RUNS]
# The display is $FIRST_PAGE_DISPLAY (default :51); an Xvfb is started
# there when none answers.  With FIRST_PAGE_BEFORE=OTHER_BUILD_DIR the viewer
# of that build is measured too, in the same run, for a before-and-after.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=bench/xvfb.sh
. "$ROOT/bench/xvfb.sh"
BUILD="${1:-$ROOT/build}"
RUNS="${2:-15}"
DISPLAY_NUMBER="${FIRST_PAGE_DISPLAY:-:51}"
T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-first-page-XXXXXX")"
cleanup() {
    stop_display
    rm -rf "$T"
}
trap cleanup EXIT

use_display "$DISPLAY_NUMBER"

log="$T/log60k.log"
for _ in $(seq 1 300); do cat "$ROOT/samples/capture-sjis.log"; done | head -n 60000 > "$log" || true
big="$T/log60m.log"
for _ in $(seq 1 21); do cat "$log"; done > "$big"
line48="$(printf '%047d' 0 | tr 0 x)"
lines48() {  # file, bytes: a log of 48-byte lines
    yes "$line48" | head -c "$2" > "$1" || true
}
lines48 "$T/lines1m.log" 1000000
lines48 "$T/lines60m.log" 60000000
lines48 "$T/lines1g.log" 1000000000

probe() {  # viewer, file: "median min-max" of RUNS runs after one to warm the cache
    "$BUILD/first_page_probe" 1 "$1" "$2" >/dev/null || true
    "$BUILD/first_page_probe" "$RUNS" "$1" "$2" |
        awk '/median/ { m = $2 } /spread/ { lo = $2; hi = $5 } END { printf "%s %s-%s", m, lo, hi }'
}
BEFORE="${FIRST_PAGE_BEFORE:-}"
if [ -n "$BEFORE" ]; then
    printf '%-24s %22s %22s %10s\n' "file" "before ms (min-max)" "now ms (min-max)" "wanted"
else
    printf '%-24s %22s %10s\n' "file" "now ms (min-max)" "wanted"
fi
small=""
for f in "$log" "$big" "$T/lines60m.log" "$T/lines1g.log"; do
    name="$(basename "$f") ($(($(stat -c %s "$f") / 1000000)) MB)"
    read -r now nowSpread <<< "$(probe "$BUILD/soramit" "$f")"
    # The large logs within 1.2 times the 2.8 MB log's first page; the 1 GB
    # log at most 150 ms.
    if [ -z "$small" ]; then
        small="$now"
        wanted="≤ 120"
    else
        wanted="≤ $(awk -v s="$small" 'BEGIN { printf "%.0f", 1.2 * s }')"
    fi
    [ "$f" = "$T/lines1g.log" ] && wanted="≤ 150"
    if [ -n "$BEFORE" ]; then
        read -r was wasSpread <<< "$(probe "$BEFORE/soramit" "$f")"
        printf '%-24s %22s %22s %10s\n' "$name" "$was ($wasSpread)" "$now ($nowSpread)" "$wanted"
    else
        printf '%-24s %22s %10s\n' "$name" "$now ($nowSpread)" "$wanted"
    fi
done
if [ -x "$BUILD/bare_window" ]; then
    read -r bare bareSpread <<< "$(probe "$BUILD/bare_window" "$log")"
    printf '%-24s %22s\n' "a bare Qt window" "$bare ($bareSpread)"
fi
echo "(median of $RUNS starts, lowest-highest in brackets; start = the viewer launched, end = its window first"
echo " shows the page it settles on; the 60 MB logs are wanted within 1.2 times the first log's page)"

peak() {  # file: the peak resident set in KiB of the viewer two seconds after it opened the file
    SORAMIT_DAT="$T/SORAMIT.DAT" QT_QPA_PLATFORM=offscreen "$BUILD/soramit" "$1" >/dev/null 2>&1 &
    local pid=$!
    sleep 2
    awk '/VmHWM/ { print $2 }' "/proc/$pid/status"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
echo
printf '%-24s %14s %8s\n' "file" "peak RSS (MB)" "wanted"
for f in "$T/lines1m.log" "$T/lines60m.log" "$T/lines1g.log"; do
    kib=$(peak "$f")
    printf '%-24s %14s %8s\n' "$(basename "$f") ($(($(stat -c %s "$f") / 1000000)) MB)" \
        "$(awk -v k="$kib" 'BEGIN { printf "%.1f", k / 1024 }')" "< 100"
done
