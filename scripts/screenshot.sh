#!/bin/bash
# Takes the pictures of docs/ under Xvfb:
#   screenshot.png       the viewer on the Shift-JIS sample log
#   screenshot-jis.png   the 7-bit JIS sample under 日本語２ (Ctrl+M)
#   screenshot-dump.png  the binary display of the Shift-JIS sample
# scripts/screenshot.sh hidpi takes only
#   screenshot-hidpi.png the window at QT_SCALE_FACTOR=2, taken by the
#                        high-DPI window test after its checks (no label cut,
#                        nothing overlapping) have passed on the real display
# Needs xwd (x11-apps), xdotool and convert (imagemagick) besides the usual
# packages.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
T="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$T"' EXIT
# The window at twice the scale needs a larger screen.
screen=1024x768x24
[ "${1:-}" = hidpi ] && screen=1920x1200x24
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$T/display" &
for _ in $(seq 1 100); do [ -s "$T/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$T/display")"

if [ "${1:-}" = hidpi ]; then
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 SORAMIT_SCREENSHOT="$T/shot.png" \
        "$ROOT/build/high_dpi_tests" --gtest_brief=1
    mv "$T/shot.png" "$ROOT/docs/screenshot-hidpi.png"
    exit
fi

# Starts the viewer on a sample and waits for its window.
start() {
    SORAMIT_DAT="$T/SORAMIT.DAT" "$ROOT/build/soramit" "$ROOT/samples/$1" &
    viewer=$!
    for _ in $(seq 1 100); do
        wid=$(xdotool search --name "$(echo "$1" | tr '[:lower:]' '[:upper:]')" 2>/dev/null | head -1 || true)
        [ -n "$wid" ] && break
        sleep 0.05
    done
    sleep 1
    xdotool windowfocus --sync "$wid"
}
shoot() { xwd -root -silent | convert xwd:- -trim "$ROOT/docs/$1"; }
stop() {
    kill "$viewer" 2>/dev/null || true
    wait "$viewer" 2>/dev/null || true
}

start capture-sjis.log
shoot screenshot.png
# 変換 → ﾊﾞｲﾅﾘ表示: the dump window over the main window.
xdotool key alt+t d
for _ in $(seq 1 100); do
    dump=$(xdotool search --name "ﾊﾞｲﾅﾘ表示" 2>/dev/null | head -1 || true)
    [ -n "$dump" ] && break
    sleep 0.05
done
sleep 1
xwd -id "$dump" -silent | convert xwd:- "$ROOT/docs/screenshot-dump.png"
stop

start capture-jis.log
xdotool key ctrl+m
sleep 1
shoot screenshot-jis.png
stop
