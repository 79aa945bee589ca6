#!/bin/bash
# Takes the README's screenshots under Xvfb:
#   scripts/screenshot.sh         docs/screenshot.png: the viewer on the sample log
#                                 (needs xwd from x11-apps and convert from imagemagick)
#   scripts/screenshot.sh hidpi   docs/screenshot-hidpi.png: the window at
#                                 QT_SCALE_FACTOR=2, taken by the high-DPI window
#                                 test after its checks (no label cut, nothing
#                                 overlapping) have passed on the real display
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
T="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$T"' EXIT
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$T/display" &
for _ in $(seq 1 100); do [ -s "$T/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$T/display")"
if [ "${1:-}" = hidpi ]; then
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 SORAMIT_SCREENSHOT="$T/shot.png" \
        "$ROOT/build/high_dpi_tests" --gtest_brief=1
    mv "$T/shot.png" "$ROOT/docs/screenshot-hidpi.png"
    exit
fi
SORAMIT_DAT="$T/SORAMIT.DAT" "$ROOT/build/soramit" "$ROOT/samples/capture-sjis.log" &
sleep 2
xwd -root -silent | convert xwd:- -trim "$ROOT/docs/screenshot.png"
