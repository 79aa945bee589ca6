#!/bin/bash
# The real viewer under Xvfb on a sample log: its title, its window class
# and icon for the taskbar, F9 to quit, and the settings file it writes on
# the way out, where it writes it: beside a portable copy of the program
# that carries one, else in the user's configuration folder.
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

# Starts the program on the sample log with the environment given (env's
# arguments) and waits for its window: $viewer is the process, $wid the
# window, empty when none came.
start_viewer() {  # program, env arguments...
    local program="$1"
    shift
    env "$@" QT_QPA_PLATFORM=xcb "$program" "$T/capture-sjis.log" >"$T/viewer.log" 2>&1 &
    viewer=$!
    wid="$(timeout 20 xdotool search --sync --name '^CAPTURE-SJIS\.LOG \(' 2>/dev/null | head -n 1)"
    check "$program: window found" "yes" "$([ -n "$wid" ] && echo yes || echo no)"
}

# F9 quits; the viewer writes its settings on the way out.
quit_viewer() {
    if [ -n "$wid" ]; then
        xdotool windowfocus --sync "$wid" 2>/dev/null
        sleep 0.3
        xdotool key --window "$wid" F9
    fi
    for _ in $(seq 1 100); do kill -0 "$viewer" 2>/dev/null || break; sleep 0.1; done
    check "F9 ends the viewer" "ended" "$(kill -0 "$viewer" 2>/dev/null && echo running || echo ended)"
    wait "$viewer" 2>/dev/null
    check "exit status" "0" "$?"
    viewer=""
}

start_viewer "$VIEWER" SORAMIT_DAT="$T/SORAMIT.DAT"
if [ -n "$wid" ]; then
    title="$(xdotool getwindowname "$wid")"
    check "title" "yes" "$([[ "$title" =~ ^CAPTURE-SJIS\.LOG\ \([0-9]{4}/[0-9]{2}/[0-9]{2}\ [0-9]{2}:[0-9]{2}:[0-9]{2}\)$ ]] && echo yes || echo no)"
    # The taskbar finds the desktop entry by the window's class.
    class="$(sed -n 's/^StartupWMClass=//p' "$SRC/data/org.soramit.Soramit.desktop")"
    check "WM_CLASS is the desktop entry's StartupWMClass" "yes" \
        "$(xprop -id "$wid" WM_CLASS 2>/dev/null | grep -q -F ", \"${class:-none}\"" && echo yes || echo no)"
    check "the window carries its icon" "yes" \
        "$(xprop -id "$wid" -len 16 _NET_WM_ICON 2>/dev/null | grep -q '^_NET_WM_ICON(CARDINAL) = ' && echo yes || echo no)"
fi
quit_viewer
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

# Installed below a user's prefix: the settings go to the configuration
# folder, not beside the program.
mkdir -p "$T/prefix/bin"
cp "$VIEWER" "$T/prefix/bin/soramit"
start_viewer "$T/prefix/bin/soramit" -u SORAMIT_DAT XDG_CONFIG_HOME="$T/config"
quit_viewer
check "prefix: settings in the configuration folder" "256" \
    "$(stat -c %s "$T/config/soramit/SORAMIT.DAT" 2>/dev/null || echo missing)"
check "prefix: nothing beside the program" "soramit" "$(ls "$T/prefix/bin")"

# A portable copy with its own SORAMIT.DAT keeps using it.
mkdir -p "$T/portable"
cp "$VIEWER" "$T/portable/soramit"
: >"$T/portable/SORAMIT.DAT"
start_viewer "$T/portable/soramit" -u SORAMIT_DAT XDG_CONFIG_HOME="$T/config-portable"
quit_viewer
check "portable: settings beside the program" "256" "$(stat -c %s "$T/portable/SORAMIT.DAT")"
check "portable: nothing in the configuration folder" "no" "$([ -e "$T/config-portable" ] && echo yes || echo no)"

if [ "$failed" -ne 0 ]; then
    echo "--- viewer output"; cat "$T/viewer.log"
fi
harness_finish
