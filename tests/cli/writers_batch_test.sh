#!/bin/bash
# Rewrites in place of a log that another program writes (a capture program
# holding it open, a logger appending line by line, one that opens it while
# the run is held before the replacement), and of files whose owner,
# permissions, attributes, other names and older backup must be kept.  The
# cases that need the administrator are skipped, with a note, for others.
set -u
BATCH="$1"
. "$(dirname "$0")/harness.sh"
harness_start writers

in_use() { printf 'soramit-batch: 「%s」は、他のアプリケーションで使用中のため更新できません。' "$1"; }
changed() { printf 'soramit-batch: 「%s」は読み込んだ後に他のプログラムで変更されたため、書き換えませんでした。' "$1"; }
names() { ls -A "$1" | tr '\n' ' ' | sed 's/ $//'; }
fresh() {  # dir: a log of two lines and an older backup
    rm -rf "$1"; mkdir "$1"
    printf 'a\r\nb\r\n' >"$1/LOG.TXT"
    printf 'older' >"$1/LOG.bak"
}

COMMANDS=("convert lf" "convert crlf --backup" "convert wrap --wrap 40" "delete-lines 1 1" "delete-lines 1 1 --backup")

# A capture program holds its log open: refused before anything is written,
# and what it writes afterwards is in the file.
for cmd in "${COMMANDS[@]}"; do
    D="$T/held"; fresh "$D"
    exec 3>>"$D/LOG.TXT"
    # shellcheck disable=SC2086
    run $cmd "$D/LOG.TXT"
    printf 'LOGGED AFTER\r\n' >&3
    exec 3>&-
    check "held open, $cmd: refused" "2 $(in_use "$D/LOG.TXT")" "$rc $err"
    check "held open, $cmd: every line in the file" "$(printf 'a\r\nb\r\nLOGGED AFTER\r\n' | od -c)" "$(od -c <"$D/LOG.TXT")"
    check "held open, $cmd: the older backup and nothing else" "older|LOG.TXT LOG.bak" "$(cat "$D/LOG.bak")|$(names "$D")"
done

# Held before the replacement, the run meets a program that opens the file
# meanwhile: one that appends and closes, one that holds it open, one that
# opens it and closes it without writing.
hold_and() {  # what the other program does while the run is held; cmd
    local what="$1" cmd="$2"
    D="$T/during"; fresh "$D"
    rm -rf "$T/hook"; mkdir "$T/hook"; mkfifo "$T/hook/paused" "$T/hook/resume"
    exec 8<>"$T/hook/paused" 9<>"$T/hook/resume"
    # shellcheck disable=SC2086
    SORAMIT_PAUSE_BEFORE_REPLACE="$T/hook" timeout 20 "$BATCH" $cmd "$D/LOG.TXT" >/dev/null 2>"$T/during.err" 8>&- 9>&- &
    local pid=$!
    read -r -t 20 -u 8 || true
    case "$what" in
        append) printf 'DURING\r\n' >>"$D/LOG.TXT" ;;
        hold) exec 4>>"$D/LOG.TXT" ;;
        touch) : >>"$D/LOG.TXT" ;;
    esac
    echo resume >&9
    exec 9>&-
    wait "$pid"
    rc=$?
    exec 8>&-
    [ "$what" = hold ] && { printf 'AFTER\r\n' >&4; exec 4>&-; }
}
for cmd in "convert lf" "delete-lines 1 1 --backup"; do
    hold_and append "$cmd"
    check "appended during the pass, $cmd: refused" "2 $(changed "$D/LOG.TXT")" "$rc $(cat "$T/during.err")"
    check "appended during the pass, $cmd: kept" "$(printf 'a\r\nb\r\nDURING\r\n' | od -c)" "$(od -c <"$D/LOG.TXT")"
    check "appended during the pass, $cmd: nothing else" "older|LOG.TXT LOG.bak" "$(cat "$D/LOG.bak")|$(names "$D")"
    hold_and hold "$cmd"
    check "opened during the pass, $cmd: refused" "2 $(in_use "$D/LOG.TXT")" "$rc $(cat "$T/during.err")"
    check "opened during the pass, $cmd: what it wrote after is in the file" \
        "$(printf 'a\r\nb\r\nAFTER\r\n' | od -c)" "$(od -c <"$D/LOG.TXT")"
    check "opened during the pass, $cmd: nothing else" "older|LOG.TXT LOG.bak" "$(cat "$D/LOG.bak")|$(names "$D")"
    hold_and touch "$cmd"
    check "opened and closed during the pass, $cmd: refused" "2 $(in_use "$D/LOG.TXT")" "$rc $(cat "$T/during.err")"
    check "opened and closed during the pass, $cmd: kept" "$(printf 'a\r\nb\r\n' | od -c)" "$(od -c <"$D/LOG.TXT")"
done

# A logger that opens the log, appends a line and closes it, over and over,
# while rewrites run one after another; every other line it holds the file
# open for a moment before it writes.  Whatever each run says, no line is
# lost and no line comes twice.
D="$T/logger"; rm -rf "$D"; mkdir "$D"
printf 'first\r\n' >"$D/LOG.TXT"
LINES=${LOGGER_LINES:-2000}
mkfifo "$T/never"
(
    exec 7<>"$T/never"
    for ((n = 1; n <= LINES; n++)); do
        exec 3>>"$D/LOG.TXT"
        ((n % 2)) && read -r -t 0.002 -u 7
        printf 'logged %d\r\n' "$n" >&3
        exec 3>&-
    done
) &
logger=$!
runs=0; refused=0; bad_runs=""
while kill -0 "$logger" 2>/dev/null || [ "$runs" -lt 5 ]; do
    cmd="${COMMANDS[$((runs % 3))]}"
    # shellcheck disable=SC2086
    run $cmd "$D/LOG.TXT"
    runs=$((runs + 1))
    case "$rc $err" in
        "0 ") ;;
        "2 $(in_use "$D/LOG.TXT")" | "2 $(changed "$D/LOG.TXT")") refused=$((refused + 1)) ;;
        *) bad_runs+="[$cmd: $rc $err] " ;;
    esac
done
wait "$logger"
check "logger: every run succeeded or was refused as in use" "" "$bad_runs"
{ printf 'first\n'; seq -f 'logged %g' 1 "$LINES"; } >"$T/logger.expected"
tr -d '\r' <"$D/LOG.TXT" >"$T/logger.actual"
check "logger: every line, once, in order (lines lost or doubled)" "0" \
    "$(diff "$T/logger.expected" "$T/logger.actual" | grep -c '^[<>]')"
check "logger: nothing left beside the log" "LOG.TXT" "$(names "$D" | sed 's/ LOG.bak//')"
echo "logger: $runs runs, $refused refused, $LINES lines appended meanwhile"

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP owner, sticky-folder and append-only cases: they need the administrator"
    harness_finish
    exit
fi

# Another user's file rewritten by the administrator keeps its owner, group,
# set-user-ID bit and extended attributes.
D="$T/owner"; fresh "$D"
chown 65534:65534 "$D/LOG.TXT"
chmod 4750 "$D/LOG.TXT"
python3 -c 'import os, sys; os.setxattr(sys.argv[1], "user.origin", b"board")' "$D/LOG.TXT"
run convert lf --backup "$D/LOG.TXT"
check "another user's file: rewritten" "0 " "$rc $err"
check "another user's file: owner, group, mode, links" "65534:65534 4750 1" "$(stat -c '%u:%g %a %h' "$D/LOG.TXT")"
check "another user's file: its attribute" "b'board'" \
    "$(python3 -c 'import os, sys; print(os.getxattr(sys.argv[1], "user.origin"))' "$D/LOG.TXT")"
check "another user's file: the backup keeps the old file" "65534:65534 4750" "$(stat -c '%u:%g %a' "$D/LOG.bak")"

# A file with another name is not split from it.
D="$T/linked"; fresh "$D"
ln "$D/LOG.TXT" "$D/OTHER.TXT"
run convert lf "$D/LOG.TXT"
check "hard link: refused" "2" "$rc"
check "hard link: still one file" "2 $(printf 'a\r\nb\r\n' | od -c)" "$(stat -c %h "$D/OTHER.TXT") $(od -c <"$D/OTHER.TXT")"

# In a sticky folder a user may not take over the administrator's
# world-writable log: refused before anything is written, and the user's
# older backup stays.
D="$T/sticky"; fresh "$D"
chmod 755 "$T"; chmod 1777 "$D"; chmod 666 "$D/LOG.TXT"; chown 65534:65534 "$D/LOG.bak"
for cmd in "convert lf --backup" "delete-lines 1 1 --backup"; do
    # shellcheck disable=SC2086
    setpriv --reuid=65534 --regid=65534 --clear-groups "$BATCH" $cmd "$D/LOG.TXT" >/dev/null 2>"$T/sticky.err"
    rc=$?
    check "sticky folder, $cmd: refused" "2 soramit-batch: 「$D/LOG.TXT」は他のユーザーのファイルのため、所有者を変えずに書き換えることができません。" \
        "$rc $(cat "$T/sticky.err")"
    check "sticky folder, $cmd: the file, the older backup, nothing else" \
        "$(printf 'a\r\nb\r\n' | od -c)|older|LOG.TXT LOG.bak" "$(od -c <"$D/LOG.TXT")|$(cat "$D/LOG.bak")|$(names "$D")"
done

# An append-only file cannot be replaced: the older backup stays.
D="$T/append-only"; fresh "$D"
if chattr +a "$D/LOG.TXT" 2>/dev/null; then
    for cmd in "convert lf --backup" "convert nippon --code 1 --backup" "delete-lines 1 1 --backup"; do
        # shellcheck disable=SC2086
        run $cmd "$D/LOG.TXT"
        check "append-only, $cmd: refused" "2 soramit-batch: 「$D/LOG.TXT」を置き換えられません: Operation not permitted" "$rc $err"
        check "append-only, $cmd: the file, the older backup, nothing else" \
            "$(printf 'a\r\nb\r\n' | od -c)|older|LOG.TXT LOG.bak" "$(od -c <"$D/LOG.TXT")|$(cat "$D/LOG.bak")|$(names "$D")"
    done
    chattr -a "$D/LOG.TXT"
else
    echo "SKIP append-only cases: this file system or container cannot set the attribute"
fi

harness_finish
