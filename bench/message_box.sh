#!/bin/bash
# How soon a message box shows its picture once it is on the screen, driven
# and timed from outside: under Xvfb, the viewer's search dialog is given a
# text that the log does not hold and 下方向に検索 pressed (Enter); the box
# "「…」見つかりませんでした。" is timed from its mapping to the first moment it
# shows the picture it settles on (bench/window_probe.cpp), without a window
# manager and under openbox where it is installed.  Wanted: within a frame
# (16.7 ms at 60 Hz).  There is no peer: the figure is against a frame.
#   bench/message_box.sh [BUILD_DIR] [RUNS]
# The display is $MESSAGE_BOX_DISPLAY (default :53); an Xvfb is started
# there when none answers.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=bench/xvfb.sh
. "$ROOT/bench/xvfb.sh"
BUILD="${1:-$ROOT/build}"
RUNS="${2:-11}"
DISPLAY_NUMBER="${MESSAGE_BOX_DISPLAY:-:53}"
T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-message-box-XXXXXX")"
VIEWER_PID=""
WM_PID=""
cleanup() {
    [ -n "$VIEWER_PID" ] && kill "$VIEWER_PID" 2>/dev/null || true
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
    stop_display
    rm -rf "$T"
}
trap cleanup EXIT

needs message_box.sh xdotool Xvfb xdpyinfo
PROBE="$BUILD/window_probe"
[ -x "$PROBE" ] || { echo "message_box.sh: $PROBE is not built" >&2; exit 2; }

use_display "$DISPLAY_NUMBER"

log="$T/log60k.log"
for _ in $(seq 1 300); do cat "$ROOT/samples/capture-sjis.log"; done | head -n 60000 > "$log" || true
sync "$log"

# boxes: the time from mapping to painting of RUNS not-found boxes, one a line.
boxes() {
    SORAMIT_NO_ANIMATION=1 SORAMIT_DAT="$T/SORAMIT.DAT" "$BUILD/soramit" "$log" >/dev/null 2>&1 &
    VIEWER_PID=$!
    local main dialog
    main=$(named "$VIEWER_PID" "LOG*")
    sleep 0.5
    xdotool mousemove --window "$main" 100 100 click 1
    sleep 0.2
    xdotool key F2
    dialog=$(named "$VIEWER_PID" "検索")
    sleep 0.3
    xdotool mousemove --window "$dialog" 60 40 click 1
    xdotool type --delay 20 "zzqqxxnowhere"
    sleep 0.2
    for _ in $(seq 0 "$RUNS"); do
        # Each box is closed with Enter; the search dialog has the focus again.
        "$PROBE" --min 100x40 -- xdotool key Return | awk '{ printf "%.1f\n", $4 - $2 }'
        sleep 0.3
        xdotool key Return
        sleep 0.3
    done | tail -n "$RUNS"
    kill "$VIEWER_PID" 2>/dev/null || true
    wait "$VIEWER_PID" 2>/dev/null || true
    VIEWER_PID=""
}

summary() {  # "median (min-max)" of the numbers on stdin
    sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "no box"; else printf "%.1f (%.1f-%.1f)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

printf '%-28s %26s %10s\n' "not-found box" "map to paint ms (min-max)" "wanted"
printf '%-28s %26s %10s\n' "no window manager" "$(boxes | summary)" "≤ 16.7"
if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    WM_PID=$!
    sleep 1
    printf '%-28s %26s %10s\n' "openbox" "$(boxes | summary)" "≤ 16.7"
else
    printf '%-28s %26s %10s\n' "openbox" "not installed" "-"
fi
echo "(median of $RUNS boxes; from the box's window mapped to its first picture that stays)"
