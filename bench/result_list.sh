#!/bin/bash
# The search's result list as a user waits for it, driven and timed from
# outside: under Xvfb, the viewer is started on a log, 検索 is opened with F2,
# the search text typed, and the time runs from pressing 一覧作成 (Space on
# the button reached with Tab, or its Alt+L) to the first moment the list
# window shows the picture it settles on (bench/window_probe.cpp).  On the
# 60,000-line capture log (538 entries of 運営) and on that log made longer to
# hold 700 entries.
# The peer is the fastest log viewer a user would pick for the same list
# (klogg, else glogg), where it is installed.
#   bench/result_list.sh [BUILD_DIR] [RUNS]
# The display is $RESULT_LIST_DISPLAY (default :52); an Xvfb is started there
# when none answers.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=bench/xvfb.sh
. "$ROOT/bench/xvfb.sh"
BUILD="${1:-$ROOT/build}"
RUNS="${2:-11}"
DISPLAY_NUMBER="${RESULT_LIST_DISPLAY:-:52}"
T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-result-list-XXXXXX")"
VIEWER_PID=""
cleanup() {
    [ -n "$VIEWER_PID" ] && kill "$VIEWER_PID" 2>/dev/null || true
    stop_display
    rm -rf "$T"
}
trap cleanup EXIT

needs result_list.sh xdotool Xvfb xdpyinfo
PROBE="$BUILD/window_probe"
[ -x "$PROBE" ] || { echo "result_list.sh: $PROBE is not built" >&2; exit 2; }

use_display "$DISPLAY_NUMBER"

WORD="運営"
WORD_SJIS="$(printf '%s' "$WORD" | iconv -f UTF-8 -t SHIFT_JIS)"
log="$T/log60k.log"
for _ in $(seq 1 300); do cat "$ROOT/samples/capture-sjis.log"; done | head -n 60000 > "$log" || true
# The same log running on until the line of the 700th entry.
log700="$T/log700.log"
for _ in $(seq 1 2); do cat "$log"; done |
    LC_ALL=C awk -v w="$WORD_SJIS" '{ print } index($0, w) { if (++n == 700) exit }' > "$log700" || true
sync "$log" "$log700"
entries() { LC_ALL=C grep -c -F "$WORD_SJIS" "$1" || true; }

# ours FILE KEY: one time in ms, from pressing 一覧作成 with KEY (space: on
# the button; alt+l: its shortcut) to the painted list.
ours() {
    SORAMIT_NO_ANIMATION=1 SORAMIT_DAT="$T/SORAMIT.DAT" "$BUILD/soramit" "$1" >/dev/null 2>&1 &
    VIEWER_PID=$!
    local main
    main=$(named "$VIEWER_PID" "LOG*")
    sleep 0.5
    xdotool mousemove --window "$main" 100 100 click 1
    sleep 0.2
    xdotool key F2
    local dialog
    dialog=$(named "$VIEWER_PID" "検索")
    sleep 0.3
    # Without a window manager the keys go to the window under the pointer.
    xdotool mousemove --window "$dialog" 20 5
    local ch
    while IFS= read -r -n 1 ch; do
        [ -n "$ch" ] && xdotool type --delay 100 "$ch" && sleep 0.1
    done <<< "$WORD"
    [ "$2" = space ] && xdotool key Tab Tab Tab Tab
    sleep 0.3
    "$PROBE" --min 200x100 --title "検索結果一覧" -- xdotool key "$2" | awk '{ print $4 }'
    kill "$VIEWER_PID" 2>/dev/null || true
    wait "$VIEWER_PID" 2>/dev/null || true
    VIEWER_PID=""
}

median_of() {  # FILE KEY: "median min max" of RUNS runs after one to warm up
    ours "$1" "$2" >/dev/null
    for _ in $(seq 1 "$RUNS"); do ours "$1" "$2"; done | sort -n |
        awk '{ v[NR] = $1 } END { printf "%.1f %.1f %.1f", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

PEER=""
for p in klogg glogg; do
    if command -v "$p" >/dev/null; then
        PEER="$p"
        break
    fi
done

printf '%-26s %8s %22s %10s %7s %9s\n' "list" "entries" "ours ms (min-max)" "peer ms" "ratio" "wanted"
for run in "$log space" "$log alt+l" "$log700 space"; do
    read -r f key <<< "$run"
    read -r med lo hi <<< "$(median_of "$f" "$key")"
    wanted="≤ 70"
    [ "$f" = "$log700" ] && wanted="≤ 140"
    # No peer run is scripted without one installed; the column says so.
    peer="none"
    ratio="-"
    [ -n "$PEER" ] && peer="$PEER: not scripted"
    printf '%-26s %8s %22s %10s %7s %9s\n' "$(basename "$f") ($key)" "$(entries "$f")" "$med ($lo-$hi)" \
        "$peer" "$ratio" "$wanted"
done
echo "(median of $RUNS lists, each in a viewer started afresh; from the key press on 一覧作成 to the painted list;"
echo " 700 entries are wanted within twice the 538 entries' 70 ms)"
