# shellcheck shell=bash
# Sourced by the window benchmarks: the tools they need, an X display to run
# the viewer on, and the viewer's windows found by their titles.

# needs SCRIPT TOOL...: ends the script with status 2 when a tool is missing.
needs() {
    local script=$1 tool
    shift
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$script: $tool is not installed" >&2; exit 2; }
    done
}

# use_display DISPLAY: runs the windows on DISPLAY, starting an Xvfb there
# when none answers; XVFB_PID is then its process (stop_display ends it).
XVFB_PID=""
use_display() {
    export DISPLAY="$1"
    if ! xdpyinfo >/dev/null 2>&1; then
        Xvfb "$1" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        XVFB_PID=$!
        for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    fi
}
stop_display() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
}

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
