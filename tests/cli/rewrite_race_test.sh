#!/bin/bash
# In-place rewrites under pressure: killed at random moments, run two at a
# time in one folder, faced with links planted at work names, with a file
# that another program replaces during the pass, with two -o runs to one
# OUT, and with files the user may not rewrite.
set -u
BATCH="$1"
. "$(dirname "$0")/harness.sh"
harness_start race

# The names a run may leave behind when it is killed: its work files.
WORK_NAME='^\.[^/]+\.soramit-[A-Za-z0-9]{6}$'

# The names in DIR other than the ones given, one a line.
others() {  # dir, names...
    local dir="$1"; shift
    local keep=" $* "
    local path name
    for path in "$dir"/* "$dir"/.[!.]* "$dir"/..?*; do
        [ -e "$path" ] || [ -L "$path" ] || continue
        name="${path##*/}"
        case "$keep" in *" $name "*) ;; *) printf '%s\n' "$name" ;; esac
    done
}

# What is left in DIR besides the names given that is not a work file.
strays() {  # dir, names...
    others "$@" | grep -Ev "$WORK_NAME" | tr '\n' ' '
}

# A large log of mixed line ends, EUC text, escapes, long lines and blocks
# that the delete-line entry below removes.
awk 'BEGIN {
    pad = "0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz"
    pad = pad pad pad
    for (i = 0; size < 4194304; i++) {
        if (i % 97 == 0) line = "drop " i
        else line = sprintf("line %d \244\242\244\244 text %%41 %s", i, substr(pad, 1, i % 200))
        end = (i % 3 == 0) ? "\n" : "\r\n"
        printf "%s%s", line, end
        size += length(line) + length(end)
    }
}' > "$T/big.log"
# The same lines the other way round: another file of the same kind.
tac "$T/big.log" > "$T/other.log"

# A settings file whose one delete-line entry removes "drop" and the line after.
{
    head -c 66 /dev/zero; printf '\001\000'; head -c 188 /dev/zero
    printf 'drop%44s' ''; printf '%14s' ''; printf '\002\000'
} > "$T/S.DAT"

COMMANDS=(
    "convert lf"
    "convert crlf --backup"
    "convert wrap --wrap 40"
    "convert nippon --code 1"
    "convert delete --settings $T/S.DAT"
    "delete-lines 2 30000"
    "delete-lines 5 9 --backup"
)

# The complete result of every command, and how long it takes.
declare -a MICROS
for i in "${!COMMANDS[@]}"; do
    mkdir "$T/result.$i"
    cp "$T/big.log" "$T/result.$i/big.log"
    start=$EPOCHREALTIME
    # shellcheck disable=SC2086
    run ${COMMANDS[$i]} "$T/result.$i/big.log"
    finish=$EPOCHREALTIME
    check "complete run: ${COMMANDS[$i]}" "0 " "${rc:-} ${err:-}"
    MICROS[i]=$((${finish//[.,]/} - ${start//[.,]/}))
    if cmp -s "$T/big.log" "$T/result.$i/big.log"; then
        check "the result differs from the original: ${COMMANDS[$i]}" "differs" "same"
    fi
done

# Waits without a process of its own: a FIFO that is never written.  (The
# runs started in the background do not inherit the test's FIFOs.)
mkfifo "$T/never"
exec 7<>"$T/never"
pause_micros() { read -r -t "$(printf '%d.%06d' $(($1 / 1000000)) $(($1 % 1000000)))" -u 7 || true; }

# One run killed after a random part of its duration (or, with PAUSED set,
# where it pauses just before the replacement); the file must be the
# original or the complete result, and nothing but work files may be left.
bad_states=""
kills=0
kill_one() {  # command index, attempt
    local i="$1" k="$T/kill.$2"
    mkdir "$k"
    cp "$T/big.log" "$k/big.log"
    if [ -n "${PAUSED:-}" ]; then
        rm -rf "$T/hook"; mkdir "$T/hook"; mkfifo "$T/hook/paused" "$T/hook/resume"
        exec 8<>"$T/hook/paused" 9<>"$T/hook/resume"
        # shellcheck disable=SC2086
        SORAMIT_PAUSE_BEFORE_REPLACE="$T/hook" "$BATCH" ${COMMANDS[$i]} "$k/big.log" >/dev/null 2>&1 7<&- 8>&- 9>&- &
        local pid=$!
        read -r -t 20 -u 8 || true
    else
        # shellcheck disable=SC2086
        "$BATCH" ${COMMANDS[$i]} "$k/big.log" >/dev/null 2>&1 7<&- &
        local pid=$!
        pause_micros $((SRANDOM % (MICROS[i] + 1)))
    fi
    kill -9 "$pid" 2>/dev/null
    # (quietly: the shell would report every killed run)
    { wait "$pid"; } 2>/dev/null
    [ $? -eq 137 ] && kills=$((kills + 1))
    [ -n "${PAUSED:-}" ] && exec 8>&- 9>&-
    if ! cmp -s "$k/big.log" "$T/big.log" && ! cmp -s "$k/big.log" "$T/result.$i/big.log"; then
        bad_states+="[${COMMANDS[$i]}: the file is neither] "
    fi
    if [ -e "$k/big.bak" ] && ! cmp -s "$k/big.bak" "$T/big.log"; then
        bad_states+="[${COMMANDS[$i]}: the backup is not the original] "
    fi
    local left
    left="$(strays "$k" big.log big.bak)"
    [ -n "$left" ] && bad_states+="[${COMMANDS[$i]}: left $left] "
    rm -rf "$k"
}

# Killed where it has written everything but not yet replaced the file.
for i in "${!COMMANDS[@]}"; do PAUSED=1 kill_one "$i" "p$i"; done
check "killed before the replacement: the original is kept" "" "$bad_states"
# Killed at random moments, over the commands in turn, until 24 runs died
# half-way (at most 200 runs).
attempt=0
while [ "$kills" -lt 24 ] && [ "$attempt" -lt 200 ]; do
    kill_one $((attempt % ${#COMMANDS[@]})) "$attempt"
    attempt=$((attempt + 1))
done
check "killed runs: the original or the complete result, only work files left" "" "$bad_states"
echo "$kills of $((attempt + ${#COMMANDS[@]})) runs killed half-way"
check "at least 20 runs killed half-way" "yes" "$([ "$kills" -ge 20 ] && echo yes || echo "no: $kills")"

# Two rewrites of different files in one folder at once.
mkdir "$T/pair" "$T/pair.expected"
cp "$T/big.log" "$T/pair.expected/A.log"
cp "$T/other.log" "$T/pair.expected/B.log"
"$BATCH" convert lf "$T/pair.expected/A.log" && "$BATCH" convert crlf "$T/pair.expected/B.log"
pairs_bad=""
for round in 1 2 3 4 5 6; do
    cp "$T/big.log" "$T/pair/A.log"
    cp "$T/other.log" "$T/pair/B.log"
    "$BATCH" convert lf "$T/pair/A.log" 2>"$T/pair.errA" & a=$!
    "$BATCH" convert crlf "$T/pair/B.log" 2>"$T/pair.errB" & b=$!
    wait "$a"; ra=$?
    wait "$b"; rb=$?
    [ "$ra $rb" = "0 0" ] || pairs_bad+="[round $round: exit $ra $rb: $(cat "$T/pair.errA" "$T/pair.errB")] "
    cmp -s "$T/pair/A.log" "$T/pair.expected/A.log" || pairs_bad+="[round $round: A wrong] "
    cmp -s "$T/pair/B.log" "$T/pair.expected/B.log" || pairs_bad+="[round $round: B wrong] "
    [ -z "$(others "$T/pair" A.log B.log)" ] || pairs_bad+="[round $round: left $(others "$T/pair" A.log B.log)] "
done
check "two rewrites in one folder: both correct" "" "$pairs_bad"

# Links planted at work names, the old fixed ones and guessed ones: never
# followed, their target never touched.
L="$T/links"
mkdir "$L"
printf 'a\r\nb\r\n' > "$L/LOG.TXT"
printf 'victim\n' > "$L/victim.txt"
LINKS="Temp.log asdfgh.jkl .LOG.TXT.soramit-new .LOG.bak.soramit-new .OUT.soramit-new .LOG.TXT.soramit-AAAAAA .LOG.bak.soramit-AAAAAA .OUT.soramit-AAAAAA"
for name in $LINKS; do ln -s victim.txt "$L/$name"; done
run convert lf "$L/LOG.TXT"
check "link: convert lf" "0 $(printf 'a\nb\n' | od -An -tx1)" "$rc $(od -An -tx1 "$L/LOG.TXT")"
run convert crlf --backup "$L/LOG.TXT"
check "link: convert crlf --backup" "0 $(printf 'a\r\nb\r\n' | od -An -tx1)" "$rc $(od -An -tx1 "$L/LOG.TXT")"
check "link: the backup" "$(printf 'a\nb\n' | od -An -tx1)" "$(od -An -tx1 "$L/LOG.bak")"
run delete-lines 1 1 "$L/LOG.TXT"
check "link: delete-lines" "0 $(printf 'b\r\n' | od -An -tx1)" "$rc $(od -An -tx1 "$L/LOG.TXT")"
run convert lf -o "$L/OUT" "$L/LOG.TXT"
check "link: -o" "0 $(printf 'b\n' | od -An -tx1)" "$rc $(od -An -tx1 "$L/OUT")"
check "link: the file is a file" "regular file" "$(stat -c %F "$L/LOG.TXT")"
check "link: the target untouched" "victim" "$(cat "$L/victim.txt")"
links_bad=""
for name in $LINKS; do
    [ "$(readlink "$L/$name")" = "victim.txt" ] || links_bad+="$name "
done
check "link: every link still there" "" "$links_bad"
# shellcheck disable=SC2086
check "link: nothing else left" "" "$(others "$L" LOG.TXT LOG.bak OUT victim.txt $LINKS | tr '\n' ' ')"

# Another program saves a new file (written, then renamed over the log)
# while the pass runs: the rewrite is refused and the new file kept.
R="$T/replaced"
for command in "convert lf" "convert crlf --backup" "delete-lines 1 1" "delete-lines 2 2 --backup"; do
    rm -rf "$R" "$T/hook"
    mkdir "$R" "$T/hook"
    mkfifo "$T/hook/paused" "$T/hook/resume"
    printf 'one\ntwo\r\nthree\n' > "$R/LOG.TXT"
    printf 'older\n' > "$R/LOG.bak"
    exec 8<>"$T/hook/paused" 9<>"$T/hook/resume"
    # shellcheck disable=SC2086
    SORAMIT_PAUSE_BEFORE_REPLACE="$T/hook" timeout 20 "$BATCH" $command "$R/LOG.TXT" 2>"$T/replaced.err" 7<&- 8>&- 9>&- &
    pid=$!
    read -r -t 20 -u 8 || true
    printf 'the other program\n' > "$R/LOG.new"
    mv "$R/LOG.new" "$R/LOG.TXT"
    echo resume >&9
    exec 8>&- 9>&-
    wait "$pid"
    check "replaced meanwhile: $command refused" \
        "2 soramit-batch: 「$R/LOG.TXT」は読み込んだ後に他のプログラムで変更されたため、書き換えませんでした。" \
        "$? $(cat "$T/replaced.err")"
    check "replaced meanwhile: $command keeps the new file" "the other program" "$(cat "$R/LOG.TXT")"
    check "replaced meanwhile: $command keeps the backup" "older" "$(cat "$R/LOG.bak")"
    check "replaced meanwhile: $command leaves nothing" "" "$(others "$R" LOG.TXT LOG.bak | tr '\n' ' ')"
done

# Two -o runs to one OUT, with and without an OUT there first: OUT is one
# of the two complete results, and a run refused says why.
O="$T/outdir"
mkdir "$O"
"$BATCH" convert lf -o "$T/out.lf" "$T/big.log"
"$BATCH" convert crlf -o "$T/out.crlf" "$T/big.log"
outs_bad=""
for round in 1 2 3 4 5 6 7 8; do
    rm -f "$O/OUT"
    [ $((round % 2)) -eq 0 ] && printf 'old\n' > "$O/OUT"
    "$BATCH" convert lf -o "$O/OUT" "$T/big.log" 2>"$T/out.errA" & a=$!
    "$BATCH" convert crlf -o "$O/OUT" "$T/big.log" 2>"$T/out.errB" & b=$!
    wait "$a"; ra=$?
    wait "$b"; rb=$?
    changed="soramit-batch: 「$O/OUT」は書き込みの間に他のプログラムで変更されたため、置き換えませんでした。"
    if cmp -s "$O/OUT" "$T/out.lf"; then
        [ "$ra" = 0 ] || outs_bad+="[round $round: OUT is the refused run's] "
    elif cmp -s "$O/OUT" "$T/out.crlf"; then
        [ "$rb" = 0 ] || outs_bad+="[round $round: OUT is the refused run's] "
    else
        outs_bad+="[round $round: OUT is neither result] "
    fi
    for r in "$ra:$T/out.errA" "$rb:$T/out.errB"; do
        if [ "${r%%:*}" != 0 ] && [ "$(cat "${r#*:}")" != "$changed" ]; then
            outs_bad+="[round $round: $(cat "${r#*:}")] "
        fi
    done
    [ -z "$(others "$O" OUT)" ] || outs_bad+="[round $round: left $(others "$O" OUT)] "
done
check "two -o runs to one OUT" "" "$outs_bad"

# A file the user may not write is not rewritten in place, even where its
# folder may be written.
W="$T/readonly"
mkdir "$W"
printf 'keep\r\n' > "$W/LOG.TXT"
chmod 0444 "$W/LOG.TXT"
for command in "convert lf" "delete-lines 1 1"; do
    # shellcheck disable=SC2086
    run $command "$W/LOG.TXT"
    check "read-only: $command refused" "2 soramit-batch: 「$W/LOG.TXT」は読み取り専用のため書き換えられません。" "$rc $err"
    check "read-only: $command leaves the file" "keep" "$(tr -d '\r' < "$W/LOG.TXT")"
    check "read-only: $command leaves nothing" "" "$(others "$W" LOG.TXT)"
done

# As another user (when the tests run as the administrator): a file of
# somebody else's is read-only to that user, and in a sticky folder a failed
# backup leaves no link to it behind.
if [ "$(id -u)" = 0 ] && setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
    as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
    chmod 0755 "$T"
    S="$T/sticky"
    mkdir "$S"
    chmod 1777 "$S"
    printf 'keep\r\n' > "$S/mine.log"
    chmod 0644 "$S/mine.log"
    as_nobody "$BATCH" convert lf "$S/mine.log" 2>"$T/nobody.err"
    check "another user's file: refused" "2 soramit-batch: 「$S/mine.log」は読み取り専用のため書き換えられません。" \
        "$? $(cat "$T/nobody.err")"
    printf 'a\r\nb\r\n' > "$S/LOG.TXT"
    chmod 0666 "$S/LOG.TXT"
    printf 'older\n' > "$S/LOG.bak"
    chmod 0444 "$S/LOG.bak"
    as_nobody "$BATCH" convert lf --backup "$S/LOG.TXT" 2>"$T/nobody.err"
    check "sticky folder: the backup cannot be replaced" "2" "$?"
    check "sticky folder: the file kept" "$(printf 'a\r\nb\r\n' | od -An -tx1)" "$(od -An -tx1 "$S/LOG.TXT")"
    check "sticky folder: the backup kept" "older" "$(cat "$S/LOG.bak")"
    check "sticky folder: nothing left behind" "" "$(others "$S" LOG.TXT LOG.bak mine.log | tr '\n' ' ')"
    chmod 0700 "$T"
else
    echo "not run as the administrator: the checks as another user are skipped"
fi

harness_finish
