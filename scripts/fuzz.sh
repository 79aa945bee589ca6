#!/bin/sh
# Builds the libFuzzer targets of fuzz/ with clang under ASan and UBSan and
# runs each on a copy of its seed corpus for SECONDS (60 by default).  Fails
# when a target does not build or when any run finds a crash; the input that
# crashed is kept in the build folder's fuzz-out/TARGET/.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# FUZZ_BUILD names the build folder (build-fuzz), FUZZ_JOBS how many targets
# run at once (half the cores), FUZZ_FLAGS adds libFuzzer options.
set -eu

seconds=${1:-60}
[ $# -gt 0 ] && shift
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
cores=$(nproc)
jobs=${FUZZ_JOBS:-$(( cores > 1 ? cores / 2 : 1 ))}
build_jobs=$(( cores < 8 ? cores : 8 ))

if [ $# -gt 0 ]; then
    targets="$*"
else
    targets=""
    for f in "$root"/fuzz/*_fuzz.cpp; do
        name=${f##*/}
        targets="$targets ${name%_fuzz.cpp}"
    done
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
    mkdir -p "$build"
    # CI builds with warnings as errors, as the main build does.
    werror=OFF
    [ -n "${CI:-}" ] && werror=ON
    CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSORAMIT_FUZZ=ON -DSORAMIT_WERROR=$werror >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
    rm -f "$build/configure.log"
fi
set --
for t in $targets; do
    set -- "$@" "fuzz_$t"
done
cmake --build "$build" -j "$build_jobs" --target "$@"

out=$build/fuzz-out
mkdir -p "$out"
# One run: a fresh copy of the seed corpus, so the tree's corpus stays as it is.
run_one() {
    t=$1
    work=$out/$t
    rm -rf "$work"
    mkdir -p "$work/corpus"
    if [ -d "$root/fuzz/corpus/$t" ]; then
        cp "$root/fuzz/corpus/$t"/* "$work/corpus/" 2>/dev/null || true
    fi
    # shellcheck disable=SC2086
    if (cd "$work" && "$build/fuzz_$t" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
            ${FUZZ_FLAGS:-} corpus >log.txt 2>&1); then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt")
        echo "fuzz_$t: ${runs:-?} runs in ${seconds} s, no crash"
    else
        echo "fuzz_$t: FAILED (log and crashing input in $work)"
        tail -n 40 "$work/log.txt"
        return 1
    fi
}

failed=0
running=0
pids=""
for t in $targets; do
    run_one "$t" &
    pids="$pids $!"
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        for p in $pids; do wait "$p" || failed=1; done
        pids=""
        running=0
    fi
done
for p in $pids; do wait "$p" || failed=1; done
exit "$failed"
