#!/bin/bash
# The viewer, like the batch tool, catches SIGINT, SIGTERM and SIGHUP to
# remove the work files of a rewrite, and then ends by the signal with the
# usual status.  A signal it was started with ignored stays ignored.
#   tests/e2e/viewer_signals_test.sh VIEWER SOURCE_DIR
set -u
VIEWER="$(realpath "$1")"
SRC="$2"
. "$(dirname "$0")/../cli/harness.sh"
harness_start viewer-signals
viewer=""
harness_cleanup() {
    [ -n "$viewer" ] && kill -9 "$viewer" 2>/dev/null
    rm -rf "$T"
}

cp "$SRC/samples/capture-sjis.log" "$T/A.LOG"
export SORAMIT_DAT="$T/SORAMIT.DAT" QT_QPA_PLATFORM=offscreen

# The signals a process catches, from its SigCgt mask: bit N-1 is signal N.
caught() {  # pid, signal number
    local mask
    mask="$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null)"
    [ -n "$mask" ] && (((16#$mask >> ($2 - 1)) & 1))
}

# Starts the viewer on A.LOG (with the env options given) and waits until
# it shows the file: it holds it open then.  $viewer is its process.
start_viewer() {  # env options...
    env "$@" "$VIEWER" "$T/A.LOG" >"$T/viewer.log" 2>&1 &
    viewer=$!
    local fd
    for _ in $(seq 1 400); do
        for fd in /proc/"$viewer"/fd/*; do
            [ "$(readlink "$fd" 2>/dev/null)" = "$(realpath "$T/A.LOG")" ] && return 0
        done
        kill -0 "$viewer" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

for signal in "INT 2" "TERM 15" "HUP 1"; do
    read -r sig number <<<"$signal"
    if ! start_viewer --default-signal=INT,TERM,HUP; then
        check "$sig: the viewer shows the file" "shown" "not shown: $(cat "$T/viewer.log")"
        continue
    fi
    check "$sig: caught" "caught" "$(caught "$viewer" "$number" && echo caught || echo default)"
    kill -s "$sig" "$viewer"
    { wait "$viewer"; } 2>/dev/null
    check "$sig: exit status" "$((128 + number))" "$?"
    viewer=""
done

# Started with SIGHUP ignored (nohup), the viewer keeps it ignored.
if start_viewer --ignore-signal=HUP; then
    check "ignored HUP: not caught" "default" "$(caught "$viewer" 1 && echo caught || echo default)"
    kill -s TERM "$viewer"
    { wait "$viewer"; } 2>/dev/null
    viewer=""
else
    check "ignored HUP: the viewer shows the file" "shown" "not shown: $(cat "$T/viewer.log")"
fi

harness_finish
