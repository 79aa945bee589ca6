#!/bin/bash
# The real viewer under Xvfb on a sample log: its title, F9 to quit, and the
# settings file it writes on the way out.
set -u
VIEWER="$1"
SRC="$2"
. "$(dirname "$0")/../cli/harness.sh"
harness_start e2e
xvfb=""
viewer=""
harness_cleanup() {
    [ -n "$viewer" ] && kill "$viewer" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$T"
}

# Xvfb picks a free display and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$T/display" 2>"$T/xvfb.log" &
xvfb=$!
for _ in $(seq 1 100); do [ -s "$T/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$T/display")"

cp "$SRC/samples/capture-sjis.log" "$T/capture-sjis.log"
SORAMIT_DAT="$T/SORAMIT.DAT" QT_QPA_PLATFORM=xcb "$VIEWER" "$T/capture-sjis.log" >"$T/viewer.log" 2>&1 &
viewer=$!

wid="$(timeout 20 xdotool search --sync --name '^CAPTURE-SJIS\.LOG \(' 2>/dev/null | head -n 1)"
check "window found" "yes" "$([ -n "$wid" ] && echo yes || echo no)"
if [ -n "$wid" ]; then
    title="$(xdotool getwindowname "$wid")"
    check "title" "yes" "$([[ "$title" =~ ^CAPTURE-SJIS\.LOG\ \([0-9]{4}/[0-9]{2}/[0-9]{2}\ [0-9]{2}:[0-9]{2}:[0-9]{2}\)$ ]] && echo yes || echo no)"
    xdotool windowfocus --sync "$wid" 2>/dev/null
    sleep 0.3
    xdotool key --window "$wid" F9
fi

# F9 quits; the viewer writes its settings on the way out.
for _ in $(seq 1 100); do kill -0 "$viewer" 2>/dev/null || break; sleep 0.1; done
running="$(kill -0 "$viewer" 2>/dev/null && echo running || echo ended)"
check "F9 ends the viewer" "ended" "$running"
wait "$viewer" 2>/dev/null
check "exit status" "0" "$?"
viewer=""
check "settings written" "256" "$(stat -c %s "$T/SORAMIT.DAT" 2>/dev/null || echo missing)"

# "-" shows standard input, read to its end, by the name "-".
printf 'from a pipe\r\n' | SORAMIT_DAT="$T/SORAMIT.DAT" QT_QPA_PLATFORM=xcb "$VIEWER" - >>"$T/viewer.log" 2>&1 &
viewer=$!
wid="$(timeout 20 xdotool search --sync --name '^- \(' 2>/dev/null | head -n 1)"
check "standard input's window found" "yes" "$([ -n "$wid" ] && echo yes || echo no)"
if [ -n "$wid" ]; then
    xdotool windowfocus --sync "$wid" 2>/dev/null
    sleep 0.3
    xdotool key --window "$wid" F9
fi
for _ in $(seq 1 100); do kill -0 "$viewer" 2>/dev/null || break; sleep 0.1; done
wait "$viewer" 2>/dev/null
check "standard input's viewer ends with status 0" "0" "$?"
viewer=""

if [ "$failed" -ne 0 ]; then
    echo "--- viewer output"; cat "$T/viewer.log"
fi
harness_finish
