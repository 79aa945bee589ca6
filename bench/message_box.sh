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
BUILD="${1:-$ROOT/build}"
RUNS="${2:-11}"
DISPLAY_NUMBER="${MESSAGE_BOX_DISPLAY:-:53}"
T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-message-box-XXXXXX")"
XVFB_PID=""
VIEWER_PID=""
WM_PID=""
cleanup() {
    [ -n "$VIEWER_PID" ] && kill "$VIEWER_PID" 2>/dev/null || true
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$T"
}
trap cleanup EXIT

for tool in xdotool Xvfb xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "message_box.sh: $tool is not installed" >&2; exit 2; }
done
PROBE="$BUILD/window_probe"
[ -x "$PROBE" ] || { echo "message_box.sh: $PROBE is not built" >&2; exit 2; }

# named PID PATTERN: the id of the viewer's visible window whose title
# matches the shell pattern, waiting for it up to five seconds.
named() {
    local w
    for _ in $(seq 1 100); do
        for w in $(xdotool search --onlyvisible --pid "$1" --name "" 2>/dev/null); do
            # shellcheck disable=SC2053
            if [[ "$(xdotool getwindowname "$w" 2>/dev/null)" == $2 ]]; then
                echo "$w"
                return 0
            fi
        done
        sleep 0.05
    done
    return 1
}

export DISPLAY="$DISPLAY_NUMBER"
if ! xdpyinfo >/dev/null 2>&1; then
    Xvfb "$DISPLAY_NUMBER" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi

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
