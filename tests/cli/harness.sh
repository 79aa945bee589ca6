# The shell tests' common part: a scratch directory, checks that count
# passes and failures, and the closing line.  Sourced by the test scripts.
#   harness_start NAME   makes $T and removes it at exit
#   check NAME EXPECTED ACTUAL
#   same NAME EXPECTED_FILE ACTUAL_FILE
#   run ARGS...          runs the batch tool $BATCH (see below)
#   harness_finish       prints "N passed, M failed" and sets the exit status

passed=0
failed=0

harness_start() {
    T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-$1-XXXXXX")"
    trap 'harness_cleanup' EXIT
}

# Scripts that start background processes extend this.
harness_cleanup() { rm -rf "$T"; }

check() {
    if [ "$2" == "$3" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
    fi
}

same() {
    if cmp -s "$2" "$3"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAIL %s: %s\n' "$1" "$(cmp "$2" "$3" 2>&1 | head -n 1)"
    fi
}

# Runs "$BATCH" with the arguments given.  Its standard output is kept in
# $T/out and its text (NUL bytes left out) in $out, its standard error in
# $err, its exit status in $rc.  An output over 1 MiB is compared as a file;
# $out is then unset, so that a check on it stops the script.
run() {
    "$BATCH" "$@" >"$T/out" 2>"$T/stderr"
    rc=$?
    err="$(cat "$T/stderr")"
    if [ "$(stat -c %s "$T/out")" -le 1048576 ]; then
        out="$(tr -d '\0' <"$T/out")"
    else
        unset out
    fi
}

harness_finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}
