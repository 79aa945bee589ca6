#!/bin/bash
# Takes docs/screenshot.png: the viewer on the sample log under Xvfb.
# Needs xwd (x11-apps) and convert (imagemagick) besides the usual packages.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
T="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$T"' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$T/display" &
for _ in $(seq 1 100); do [ -s "$T/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$T/display")"
SORAMIT_DAT="$T/SORAMIT.DAT" "$ROOT/build/soramit" "$ROOT/samples/capture-sjis.log" &
sleep 2
xwd -root -silent | convert xwd:- -trim "$ROOT/docs/screenshot.png"
