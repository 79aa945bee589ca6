#!/bin/bash
# Memory of the viewer with a 64 MiB file open against an empty one: the
# resident set must not grow with the file.
#   bench/memory.sh [BUILD_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-memory-XXXXXX")"
trap 'rm -rf "$T"' EXIT
line="$(printf '%0999d' 0 | tr 0 x)"
yes "$line" | head -c $((64 << 20)) > "$T/big.log" || true
: > "$T/empty.log"

measure() {  # prints the peak resident set in KiB of the viewer showing $1
    SORAMIT_DAT="$T/SORAMIT.DAT" QT_QPA_PLATFORM=offscreen "$BUILD/soramit" "$1" >/dev/null 2>&1 &
    local pid=$!
    sleep 2
    local hwm
    hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$hwm"
}

empty=$(measure "$T/empty.log")
big=$(measure "$T/big.log")
printf '%-22s %10s\n' "file" "peak RSS (KiB)"
printf '%-22s %10s\n' "empty file" "$empty"
printf '%-22s %10s\n' "64 MiB file" "$big"
printf 'difference: %d KiB\n' $((big - empty))
