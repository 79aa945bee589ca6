#!/bin/bash
# --help, --version and unknown options of both programs, run without a
# display: each command's help, the version, and a one-line error naming an
# unknown option with exit status 2.
set -u
BATCH="$1"
VIEWER="$2"
VERSION="$3"
. "$(dirname "$0")/harness.sh"
harness_start help
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

run --version
check "batch --version" "0:soramit-batch $VERSION" "$rc:$out"
run --help
check "batch --help starts with the usage" "0:Usage: soramit-batch COMMAND [OPTION]... ARGUMENT..." "$rc:$(head -n 1 <<<"$out")"
whole="$(tr -s ' \n' ' ' <"$T/out")"
commands="$(sed -n '/^Commands:/,/^Options:/s/^  \([a-z-]*\) .*/\1/p' <<<"$out")"
check "the help lists the commands" "yes" "$([ "$(wc -l <<<"$commands")" -ge 9 ] && echo yes || echo no)"

# Each command: its help (also after other words), and an unknown option.
for c in $commands; do
    run "$c" --help
    check "$c --help" "0:Usage: soramit-batch $c" "$rc:$(head -n 1 <<<"$out" | cut -d' ' -f1-3)"
    check "$c --help writes no error" "" "$err"
    check "$c --help has no doubled blank line" 0 \
        "$(awk 'NR > 1 && prev == "" && $0 == "" { n++ } { prev = $0 } END { print n + 0 }' "$T/out")"
    description="$(awk 'NR > 1 && /^$/ { exit } NR > 1 && !/^    / { print }' "$T/out" | tr -s ' \n' ' ')"
    grep -q -F -- "$description" <<<"$whole"
    check "$c's description is in the whole help" "0:yes" "$?:$([ ${#description} -gt 20 ] && echo yes)"
    run "$c" -h x y
    check "$c -h" "0" "$rc"
    run "$c" --frobnicate x
    check "$c unknown option" "2:1:yes:" "$rc:$(wc -l <<<"$err"):$(grep -q -- '--frobnicate' <<<"$err" && echo yes):$out"
done

check "extended's help: runs of a repeated byte" 1 "$(grep -c -F 'runs of a repeated byte' <<<"$whole")"

# After "--" a --help is an argument, not a request for help.
run index -- --help
check "index -- --help is a file name" "2" "$rc"

while IFS='|' read -r name args code first; do
    # shellcheck disable=SC2086
    run $args
    check "$name" "$code" "$rc"
    check "$name: first line" "$first" "$(head -n 1 <<<"$out$err")"
done <<'EOF_CASES'
no command||2|Usage: soramit-batch COMMAND [OPTION]... ARGUMENT...
unknown top option|--frobnicate|2|soramit-batch: unknown option --frobnicate (try --help)
unknown command|frobnicate|2|soramit-batch: unknown command frobnicate (try --help)
EOF_CASES

"$BATCH" --help >/dev/full 2>"$T/full.err"
check "help to a full output fails" "2:1" "$?:$(wc -l <"$T/full.err")"

# The viewer reads its command line before it reaches a display.
BATCH="$VIEWER"
while IFS='|' read -r name args code first; do
    # shellcheck disable=SC2086
    run $args
    check "viewer $name" "$code" "$rc"
    check "viewer $name: first line" "$first" "$(head -n 1 <<<"$out$err")"
done <<EOF_CASES
--help|--help|0|Usage: soramit [OPTION]... [FILE]
-h|-h x.log|0|Usage: soramit [OPTION]... [FILE]
--version|--version|0|soramit $VERSION
-V|-V|0|soramit $VERSION
unknown option|--frobnicate x.log|2|soramit: unknown option --frobnicate (try --help)
unknown short option|-z|2|soramit: unknown option -z (try --help)
valued Qt option without value|-platform|2|soramit: option -platform needs a value
help after a Qt option|-style fusion --help|0|Usage: soramit [OPTION]... [FILE]
a second FILE|a.log b.log|2|soramit: soramit shows one FILE, not b.log as well (try --help)
a second FILE after --|a.log -- -x|2|soramit: soramit shows one FILE, not -x as well (try --help)
EOF_CASES
harness_finish
