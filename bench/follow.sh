#!/bin/bash
# 追跡 (follow) at 10,000 lines a second, from outside: under Xvfb the real
# viewer opens a log, F11 turns its follow on, and a logger holding the log
# open appends stamped lines at RATE a second for SECONDS seconds.  The
# viewer, with SORAMIT_PAINT_LOG set, notes each paint of its page and the
# last line on it; a line's lag is the time from its write to the first paint
# that shows it or a later line.  The peer is `tail -F` on the same log, its
# output read by a program that stamps each line as it arrives.
#   bench/follow.sh [BUILD_DIR] [RATE] [SECONDS]
# The display is $FOLLOW_DISPLAY (default :52); an Xvfb is started there
# when none answers.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=bench/xvfb.sh
. "$ROOT/bench/xvfb.sh"
BUILD="${1:-$ROOT/build}"
RATE="${2:-10000}"
SECONDS_RUN="${3:-10}"
DISPLAY_NUMBER="${FOLLOW_DISPLAY:-:52}"
T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-follow-XXXXXX")"
VIEWER_PID=""
TAIL_PID=""
cleanup() {
    [ -n "$VIEWER_PID" ] && kill "$VIEWER_PID" 2>/dev/null || true
    [ -n "$TAIL_PID" ] && kill "$TAIL_PID" 2>/dev/null || true
    stop_display
    rm -rf "$T"
}
trap cleanup EXIT

needs follow.sh xdotool xdpyinfo Xvfb python3
use_display "$DISPLAY_NUMBER"

# The lag of every line written: "STAMP NUMBER ..." lines in the log, and
# "TIME STAMP NUMBER ..." where each was seen (painted, or read from tail).
lags() {  # log, seen: prints "median p95 lines-seen" in milliseconds
    python3 - "$1" "$2" <<'PY'
import sys
stamps = []
with open(sys.argv[1], 'rb') as f:
    for line in f:
        parts = line.split()
        if len(parts) >= 2 and parts[1].isdigit():
            stamps.append((int(parts[1]), int(parts[0])))
stamps.sort()
seen = []
with open(sys.argv[2], 'rb') as f:
    for line in f:
        parts = line.split()
        if len(parts) >= 3 and parts[2].isdigit():
            seen.append((int(parts[0]), int(parts[2])))
seen.sort()
lags, k, best = [], 0, 0
for number, stamp in stamps:
    while k < len(seen) and seen[k][1] < number:
        k += 1
    if k == len(seen):
        break
    lags.append((seen[k][0] - stamp) / 1e6)
if not lags:
    print("- - 0")
    sys.exit()
lags.sort()
print("%.1f %.1f %d" % (lags[len(lags) // 2], lags[min(len(lags) - 1, int(len(lags) * 0.95))], len(lags)))
PY
}

# The viewer.
log="$T/FOLLOW.LOG"
printf 'start\n' > "$log"
sync "$log"
SORAMIT_DAT="$T/SORAMIT.DAT" SORAMIT_NO_ANIMATION=1 SORAMIT_PAINT_LOG="$T/paint.log" "$BUILD/soramit" "$log" \
    >/dev/null 2>&1 &
VIEWER_PID=$!
window=$(timeout 60 xdotool search --sync --pid "$VIEWER_PID" --name 'FOLLOW' | head -n 1 || true)
if [ -z "$window" ]; then
    echo "follow.sh: the viewer's window did not show" >&2
    exit 1
fi
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 0.5
xdotool key --clearmodifiers F11
sleep 0.5
cpu() { awk '{ print $14 + $15 }' "/proc/$VIEWER_PID/stat"; }
cpu_before=$(cpu)
"$BUILD/follow_logger" write "$log" "$RATE" "$SECONDS_RUN"
sleep 1
cpu_after=$(cpu)
sync "$log"
written=$(($(wc -l < "$log") - 1))
paints=$(wc -l < "$T/paint.log")
ours=$(lags "$log" "$T/paint.log")
kill "$VIEWER_PID" 2>/dev/null || true
wait "$VIEWER_PID" 2>/dev/null || true
VIEWER_PID=""

# The peer.
peer_log="$T/PEER.LOG"
printf 'start\n' > "$peer_log"
sync "$peer_log"
mkfifo "$T/tail.fifo"
"$BUILD/follow_logger" read "$T/tail.log" < "$T/tail.fifo" &
READER_PID=$!
tail -F -n 0 "$peer_log" > "$T/tail.fifo" 2>/dev/null &
TAIL_PID=$!
sleep 0.5
"$BUILD/follow_logger" write "$peer_log" "$RATE" "$SECONDS_RUN"
sleep 1
sync "$peer_log"
kill "$TAIL_PID" 2>/dev/null || true
wait "$TAIL_PID" 2>/dev/null || true
TAIL_PID=""
wait "$READER_PID" 2>/dev/null || true
sync "$T/tail.log"
peer=$(lags "$peer_log" "$T/tail.log")

read -r our_median our_p95 our_seen <<< "$ours"
read -r peer_median peer_p95 peer_seen <<< "$peer"
ratio() { python3 -c "import sys; a, b = sys.argv[1:]; print('-' if '-' in (a, b) or float(b) == 0 else '%.1f' % (float(a) / float(b)))" "$1" "$2"; }
busy=$(( (cpu_after - cpu_before) * 100 / $(getconf CLK_TCK) / (SECONDS_RUN + 1) ))
echo "follow at $RATE lines a second for $SECONDS_RUN s: $written lines written, $paints paints of the page," \
    "the viewer busy ${busy}% of one core"
printf '%-22s %12s %12s %8s\n' "lag, write to seen" "soramit" "tail -F" "ratio"
printf '%-22s %12s %12s %8s\n' "median (ms)" "$our_median" "$peer_median" "$(ratio "$our_median" "$peer_median")"
printf '%-22s %12s %12s %8s\n' "p95 (ms)" "$our_p95" "$peer_p95" "$(ratio "$our_p95" "$peer_p95")"
printf '%-22s %12s %12s\n' "lines reached" "$our_seen" "$peer_seen"
echo "(soramit: to the paint of the page that shows the line; tail -F: to its output line read from a pipe)"
