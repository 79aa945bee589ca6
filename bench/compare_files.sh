#!/bin/bash
# Many files in one command: soramit-batch convert utf8 -o DIR over a folder
# of 1,000 logs (each 60 lines of the sample capture), against the same
# tool started once per file and against iconv -f CP932 -t UTF-8 started
# once per file (iconv writes several files as one stream, so a script has
# to loop).  Then search over the same folder against grep -H -n -F.  Every
# output is a real file flushed to the disk (`sync` on each, on both sides).
# Prints each time, the ratio to the peer, and the copy limit (cp of the
# folder, flushed).
#   bench/compare_files.sh [BUILD_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
BATCH="$BUILD/soramit-batch"
T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-compare-files-XXXXXX")"
trap 'rm -rf "$T"' EXIT

mkdir "$T/in"
head -n 60 "$ROOT/samples/capture-sjis.log" >"$T/one.log"
for i in $(seq -w 1 1000); do cp "$T/one.log" "$T/in/log$i.log"; done

declare -A MEAN
mean() {  # KEY COMMAND (run by a shell; the folders are made empty before each run)
    hyperfine --style none --warmup 2 --min-runs 10 --prepare "rm -rf $T/o && mkdir $T/o" \
        --export-csv "$T/h.csv" "$2" >/dev/null
    MEAN[$1]=$(awk -F, 'NR == 2 { print $2 }' "$T/h.csv")
}

mean ours "$BATCH convert utf8 -o $T/o $T/in/*.log && sync $T/o/*.log"
mean loop "for f in $T/in/*.log; do $BATCH convert utf8 -o $T/o/\${f##*/} \$f; done && sync $T/o/*.log"
mean iconv "for f in $T/in/*.log; do iconv -f CP932 -t UTF-8 \$f > $T/o/\${f##*/}; done && sync $T/o/*.log"
mean copy "cp $T/in/*.log $T/o/ && sync $T/o/*.log"
mean search "$BATCH search 会議室 $T/in/*.log > $T/o/s.out; sync $T/o/s.out"
printf '会議室' | iconv -f UTF-8 -t CP932 >"$T/pattern"
mean grep "grep -H -n -F -f $T/pattern $T/in/*.log > $T/o/g.out; sync $T/o/g.out"

# The results are the same bytes.
rm -rf "$T/o" && mkdir "$T/o" "$T/p"
"$BATCH" convert utf8 -o "$T/o" "$T"/in/*.log
for f in "$T"/in/*.log; do iconv -f CP932 -t UTF-8 "$f" >"$T/p/${f##*/}"; done
same="$(diff -r -q "$T/o" "$T/p" >/dev/null && echo "same bytes" || echo DIFFERENT)"

ms() { awk -v s="${MEAN[$1]}" 'BEGIN { printf "%.0f ms", s * 1000 }'; }
ratio() { awk -v a="${MEAN[$1]}" -v b="${MEAN[$2]}" 'BEGIN { printf "%.2f", a / b }'; }
echo "1,000 files of $(stat -c %s "$T/one.log") bytes; $(nproc) processors"
echo "| job | ours | peer | ratio | copy limit |"
echo "|---|---|---|---|---|"
echo "| convert utf8 -o DIR, one command, vs iconv per file ($same) | $(ms ours) | $(ms iconv) | $(ratio ours iconv) | $(ms copy) |"
echo "| convert utf8, the tool started per file, vs iconv per file | $(ms loop) | $(ms iconv) | $(ratio loop iconv) | $(ms copy) |"
echo "| search TEXT FILE..., vs grep -H -n -F | $(ms search) | $(ms grep) | $(ratio search grep) | |"
echo "(ratio = ours / peer; below 1 means soramit-batch is faster)"
