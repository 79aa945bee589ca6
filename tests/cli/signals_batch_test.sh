#!/bin/bash
# Pipe runs ended in the middle by Ctrl-C (SIGINT), SIGTERM or SIGHUP end
# with the usual status (128 + the signal) and leave nothing behind: no
# spool of standard input or output in $TMPDIR, no work file beside OUT, and
# OUT as it was; so do rewrites in place held before the replacement (the
# file and its older backup kept, no work file or staged backup left).
# Killed outright (SIGKILL), the spools of standard input and
# output still leave nothing, as they never have a name; restore's work file
# beside OUT is the one thing left then, of the work-file pattern.
#   tests/cli/signals_batch_test.sh BATCH SOURCE_DIR
set -u
BATCH="$(realpath "$1")"
. "$(dirname "$0")/harness.sh"
harness_start signals-batch

# A run held mid-way writes into a FIFO no longer than the test's own write;
# a writer whose reader has gone gets an error, not the signal.
trap '' PIPE

# Spelled as /proc names the files of the run.
T="$(realpath "$T")"
SPOOLS="$T/tmp"
mkdir "$SPOOLS"
export TMPDIR="$SPOOLS"

# ---- fixtures: 2 MiB of text lines, a binary file and its binary display
# file; OUT with contents of its own
python3 - "$T" <<'PY'
import sys
t = sys.argv[1]
open(t + "/lines.txt", "wb").write(b"".join(b"line %d \x82\xa0 OK\r\n" % i for i in range(120000)))
open(t + "/bytes.bin", "wb").write(bytes(i * 7 % 256 for i in range(2 * 1024 * 1024)))
open(t + "/OUT.orig", "wb").write(b"OUT before the run\n")
PY
"$BATCH" binary "$T/bytes.bin" >"$T/bytes.B" || echo "FAIL the binary display file of the fixture"

# The names in a folder, hidden ones too, one a line.
names() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort; }
# Removes what an earlier case left in $TMPDIR.
empty_spools() { find "$SPOOLS" -mindepth 1 -delete; }

# Waits, a bounded number of times, until the process has a file of the
# folder open (a spool or a work file, named or not) that holds bytes, or
# has ended.  Says whether it has.
holds_file_in() {  # pid, folder
    local pid="$1" folder="$2" fd target tries
    for ((tries = 0; tries < 5000; tries++)); do
        [ -d "/proc/$pid/fd" ] || return 1
        for fd in /proc/"$pid"/fd/*; do
            target="$(readlink "$fd" 2>/dev/null)" || continue
            case "$target" in
                "$folder"/*) [ "$(stat -L -c %s "$fd" 2>/dev/null || echo 0)" -gt 0 ] && return 0 ;;
            esac
        done
    done
    return 1
}

# Starts ARGS... reading the FIFO $T/in and writing $T/run.out and
# $T/run.err, with the three signals at their defaults whatever the test
# was started with; writes FEED into the FIFO and keeps it open, so that
# the run waits for more.  $pid is the run.
start_held() {  # feed, args...
    local feed="$1"
    shift
    rm -f "$T/in"
    mkfifo "$T/in"
    env --default-signal=INT,TERM,HUP "$BATCH" "$@" <"$T/in" >"$T/run.out" 2>"$T/run.err" &
    pid=$!
    exec 3>"$T/in"
    # The write comes back once the run has read all but what the FIFO holds.
    cat "$feed" >&3
}

# Ends the held run with signal SIG; $rc is its exit status.
end_held() {  # sig
    kill -s "$1" "$pid"
    # (Without the shell's note of how the job ended.)
    { wait "$pid"; } 2>/dev/null
    rc=$?
    exec 3>&-
}

# Each case: a name, the file fed (only part of what the run wants: a
# write that does not end), the folder the run must hold a file of before
# the signal, and the command.  OUT is $T/dir/OUT.
CASES=(
    "dump|lines.txt|$SPOOLS|dump -"
    "binary|lines.txt|$SPOOLS|binary -"
    "extended|lines.txt|$SPOOLS|extended -"
    "convert-stdout|lines.txt|$SPOOLS|convert lf -o - -"
    "restore|bytes.B|$T/dir|restore - $T/dir/OUT"
    "restore-stdout|bytes.B|$SPOOLS|restore - -"
)
SIGNALS=("INT 2" "TERM 15" "HUP 1")

for entry in "${CASES[@]}"; do
    IFS='|' read -r name feed folder command <<<"$entry"
    for signal in "${SIGNALS[@]}"; do
        read -r sig number <<<"$signal"
        rm -rf "$T/dir"
        empty_spools
        mkdir "$T/dir"
        cp "$T/OUT.orig" "$T/dir/OUT"
        # shellcheck disable=SC2086
        start_held "$T/$feed" $command
        if ! holds_file_in "$pid" "$folder"; then
            check "$name $sig: held with a file of $folder open" "held" "not held: $(cat "$T/run.err")"
        fi
        end_held "$sig"
        check "$name $sig: exit status" "$((128 + number))" "$rc"
        check "$name $sig: left in \$TMPDIR" "" "$(names "$SPOOLS")"
        check "$name $sig: left beside OUT" "OUT" "$(names "$T/dir")"
        same "$name $sig: OUT untouched" "$T/OUT.orig" "$T/dir/OUT"
        check "$name $sig: standard output" "0" "$(stat -c %s "$T/run.out")"
    done
done

# Rewrites in place held just before the replacement, their work file (and
# with --backup the staged backup) written: a signal keeps the file and its
# older backup as they were and leaves no work name.
REWRITES=("convert crlf" "convert crlf --backup" "delete-lines 2 3 --backup")
for command in "${REWRITES[@]}"; do
    for signal in "${SIGNALS[@]}"; do
        read -r sig number <<<"$signal"
        rm -rf "$T/dir" "$T/hook"
        mkdir "$T/dir" "$T/hook"
        mkfifo "$T/hook/paused" "$T/hook/resume"
        cp "$T/lines.txt" "$T/dir/LOG.TXT"
        cp "$T/OUT.orig" "$T/dir/LOG.bak"
        exec 4<>"$T/hook/paused" 5<>"$T/hook/resume"
        # shellcheck disable=SC2086
        SORAMIT_PAUSE_BEFORE_REPLACE="$T/hook" env --default-signal=INT,TERM,HUP \
            "$BATCH" $command "$T/dir/LOG.TXT" >"$T/run.out" 2>"$T/run.err" 4>&- 5>&- &
        pid=$!
        read -r -t 60 -u 4 paused || paused="not paused: $(cat "$T/run.err")"
        check "$command $sig: held before the replacement" "paused" "$paused"
        end_held "$sig"
        exec 4>&- 5>&-
        check "$command $sig: exit status" "$((128 + number))" "$rc"
        check "$command $sig: left" "$(printf 'LOG.TXT\nLOG.bak')" "$(names "$T/dir")"
        same "$command $sig: the file kept" "$T/lines.txt" "$T/dir/LOG.TXT"
        same "$command $sig: the older backup kept" "$T/OUT.orig" "$T/dir/LOG.bak"
    done
done

# Killed outright: the spools have no name to leave, where the file system
# of $TMPDIR has unnamed files (else they are named, and may be left).
unnamed="$(python3 -c 'import os, sys; os.close(os.open(sys.argv[1], os.O_TMPFILE | os.O_RDWR, 0o600)); print("yes")' "$SPOOLS" 2>/dev/null)"
[ "$unnamed" = yes ] || echo "note: no unnamed files in $SPOOLS; the kill -9 cases of the spools are skipped"
for entry in "${CASES[@]:0:4}"; do
    [ "$unnamed" = yes ] || break
    IFS='|' read -r name feed folder command <<<"$entry"
    empty_spools
    # shellcheck disable=SC2086
    start_held "$T/$feed" $command
    holds_file_in "$pid" "$folder" || check "$name KILL: held with a spool open" "held" "not held"
    end_held KILL
    check "$name KILL: exit status" "137" "$rc"
    check "$name KILL: left in \$TMPDIR" "" "$(names "$SPOOLS")"
done

# restore killed outright leaves OUT as it was and at most its work file.
rm -rf "$T/dir"
mkdir "$T/dir"
cp "$T/OUT.orig" "$T/dir/OUT"
start_held "$T/bytes.B" restore - "$T/dir/OUT"
holds_file_in "$pid" "$T/dir" || check "restore KILL: held with a work file open" "held" "not held"
end_held KILL
check "restore KILL: exit status" "137" "$rc"
check "restore KILL: left beside OUT" "" "$(names "$T/dir" | grep -Ev '^(OUT|\.OUT\.soramit-[A-Za-z0-9]{6})$')"
same "restore KILL: OUT untouched" "$T/OUT.orig" "$T/dir/OUT"

# A run in the background of a script, where SIGINT is ignored, and one
# under nohup (SIGHUP ignored) keep ignoring it, and complete.
empty_spools
rm -f "$T/in"
mkfifo "$T/in"
env --ignore-signal=INT,HUP "$BATCH" dump - <"$T/in" >"$T/run.out" 2>"$T/run.err" &
pid=$!
exec 3>"$T/in"
cat "$T/lines.txt" >&3
holds_file_in "$pid" "$SPOOLS" || check "ignored: held with a spool open" "held" "not held"
kill -s INT "$pid"
kill -s HUP "$pid"
exec 3>&-
wait "$pid"
check "ignored INT and HUP: exit status" "0" "$?"
"$BATCH" dump "$T/lines.txt" >"$T/file.out"
same "ignored INT and HUP: the whole dump" "$T/file.out" "$T/run.out"
check "ignored INT and HUP: left in \$TMPDIR" "" "$(names "$SPOOLS")"

harness_finish
