# shellcheck shell=bash
# Sourced by the comparison scripts: the median times of commands run in
# turn, one run of each per round, the order turning from round to round.
# A machine whose speed drifts (a virtual machine, a neighbour's build)
# then weighs on every command alike; runs of one command after another
# (hyperfine's way) give the drift to whichever command ran during it.
#
#   alternate ROUNDS CMD...
#
# Each CMD is a bash command line that writes its output to a file of its
# own.  After three rounds to warm the cache, at least ROUNDS rounds are
# timed, and more while the timed rounds have taken less than
# ALTERNATE_SECONDS (default 3, hyperfine's own budget), up to 1,000: short
# commands get many samples.  The medians, in seconds and in the order of
# the commands, are left in the array MEDIANS.  A time runs from launching `bash -c CMD` to its end, less
# the median of `bash -c true` taken in the same rounds, as hyperfine takes
# the shell's own start off.  With ALTERNATE_DIRECT=1 each CMD is a program
# and its arguments instead (words, no quoting), run with no shell between
# and its standard output sent to a file; nothing is taken off.

alternate_median() {  # the median of the microsecond counts in file $1, in seconds
    sort -n "$1" | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m / 1e6 }'
}

alternate() {
    local rounds=$1
    shift
    local -a cmds=("$@")
    local direct="${ALTERNATE_DIRECT:-0}"
    [ "$direct" = 1 ] || cmds+=("true")
    local dir
    dir=$(mktemp -d "${TMPDIR:-/tmp}/soramit-alternate-XXXXXX")
    local n=${#cmds[@]} r k i t0 t1 start budget
    budget=$((${ALTERNATE_SECONDS:-3} * 1000000))
    for ((r = -3; r < rounds || (r < 1000 && ${EPOCHREALTIME/./} - start < budget); r++)); do
        if ((r == 0)); then start=${EPOCHREALTIME/./}; fi
        for ((k = 0; k < n; k++)); do
            i=$(((k + r + 3) % n))
            t0=${EPOCHREALTIME/./}
            if [ "$direct" = 1 ]; then
                # shellcheck disable=SC2086  # the words of a command on purpose
                ${cmds[$i]} >"$dir/out.$i" || true
            else
                bash -c "${cmds[$i]}" || true
            fi
            t1=${EPOCHREALTIME/./}
            if ((r >= 0)); then echo $((t1 - t0)) >>"$dir/$i"; fi
        done
    done
    local shell=0 last=$n
    if [ "$direct" != 1 ]; then
        last=$((n - 1))
        shell=$(alternate_median "$dir/$last")
    fi
    MEDIANS=()
    for ((i = 0; i < last; i++)); do
        MEDIANS+=("$(awk -v m="$(alternate_median "$dir/$i")" -v s="$shell" 'BEGIN { print m - s }')")
    done
    rm -rf "$dir"
}
