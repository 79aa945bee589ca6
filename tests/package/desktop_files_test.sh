#!/bin/bash
# The files an installation adds besides the programs, as the build made
# them: the desktop entry and the metainfo pass their validators, the icons
# have their sizes, and the manual pages hold every command of the batch
# tool, the settings file and the viewer's keys.
set -u
SRC="$1"
BUILD="$2"
BATCH="$3"
. "$SRC/tests/cli/harness.sh"
harness_start desktop
DESKTOP="$SRC/data/org.soramit.Soramit.desktop"
METAINFO="$BUILD/data/org.soramit.Soramit.metainfo.xml"

# The validators, each where it is installed (the install script brings both).
: >"$T/validate.log"
: >"$T/appstream.log"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$DESKTOP" >"$T/validate.log" 2>&1
    check "desktop-file-validate" "0:" "$?:$(grep -v ': hint: ' "$T/validate.log")"
else
    echo "desktop-file-validate is not installed: the desktop entry's validation is skipped"
fi
# Pedantic: only the note that the id has capitals (the reverse-DNS id of
# the desktop entry's name) may remain.
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --pedantic --no-net "$METAINFO" >"$T/appstream.log" 2>&1
    check "appstreamcli validate --pedantic" "0:" \
        "$?:$(grep -E '^[EWIP]: ' "$T/appstream.log" | grep -v ' cid-contains-uppercase-letter ')"
else
    echo "appstreamcli is not installed: the metainfo's validation is skipped"
fi
[ "$failed" -eq 0 ] || cat "$T/validate.log" "$T/appstream.log"

while IFS='|' read -r key value; do
    check "desktop $key" "$value" "$(sed -n "s/^$key=//p" "$DESKTOP")"
done <<'EOF_CASES'
Exec|soramit %f
Categories|Utility;TextTools;Viewer;
MimeType|text/plain;text/x-log;text/html;
Icon|org.soramit.Soramit
StartupWMClass|Soramit
Name|Soramit
Name\[ja\]|Soramit
Comment\[ja\]|大きな日本語のキャプチャログ (シフトJIS・JIS・EUC) を表示し、変換します
EOF_CASES
check "English comment" "yes" "$(grep -q '^Comment=View and convert' "$DESKTOP" && echo yes)"

# The metainfo offers the program for the MIME types the desktop entry
# opens, and states the licence, the developer, the content rating and a
# screenshot.
metainfo_value() { sed -n "s|^ *<$1\( [^>]*\)\?>\(.*\)</$1>|\2|p" "$METAINFO"; }
check "metainfo MIME types" "$(sed -n 's/^MimeType=//p' "$DESKTOP" | tr ';' '\n' | sed '/^$/d' | sort)" \
    "$(metainfo_value mediatype | sort)"
check "metainfo project_license" "MIT" "$(metainfo_value project_license)"
check "metainfo developer" "The Soramit developers" "$(metainfo_value developer_name)"
check "metainfo content_rating" "yes" "$(grep -q '<content_rating type="oars-1.1"' "$METAINFO" && echo yes)"
check "metainfo screenshot" "yes" \
    "$(grep -A3 '<screenshot type="default">' "$METAINFO" | grep -q '<image[^>]*>https://' && echo yes)"
check "metainfo icon" "org.soramit.Soramit" "$(metainfo_value icon)"

for size in 16 22 24 32 48 64 128 256; do
    check "icon ${size}x${size}" "PNG image data, $size x $size" \
        "$(file -b "$BUILD/data/icons/${size}x${size}/org.soramit.Soramit.png" | cut -d, -f1-2)"
done

# Every command that --help lists has its entry in the manual page, with
# each of its options.
MAN="$BUILD/data/man/soramit-batch.1"
commands="$("$BATCH" --help | sed -n '/^Commands:/,/^Options:/s/^  \([a-z-]*\) .*/\1/p')"
# The entry of command $1: from its tag to the next command's.
entry() {
    awk -v tag="$(sed 's/-/\\\\-/g' <<<"$1") " '
        prev == ".TP" && /^[a-z]/ { inside = (index($0, tag) == 1) }
        inside { print } { prev = $0 }' "$MAN"
}
for c in $commands; do
    check "soramit-batch(1) has $c" "yes" "$([ -n "$(entry "$c")" ] && echo yes)"
    for flag in $("$BATCH" "$c" --help | sed -n 's/^  \(-[-a-z0-9]*\).*/\1/p'); do
        check "soramit-batch(1) has $c $flag" "yes" \
            "$(entry "$c" | grep -q -F "\\fB${flag//-/\\-}\\fR" && echo yes)"
    done
done
# Each command's options are nested under it: after its tag and its
# description, between .RS and .RE, and only options there; one such block
# for every command that has options.
with_options=0
for c in $commands; do
    "$BATCH" "$c" --help | grep -q '^Options:' && with_options=$((with_options + 1))
done
nesting="$(awk '
    /^\.SS "Commands:"/ { on = 1; next }
    /^\.S[SH]/ { on = 0 }
    !on { next }
    prev == ".TP" && /^[a-z]/ { if (rs) bad++; command = 1 }
    prev == ".TP" && /^\\fB\\-/ { if (!rs) bad++ }
    /^\.RS/ { if (rs || !command) bad++; rs = 1 }
    /^\.RE/ { if (!rs) bad++; rs = 0; nested++ }
    { prev = $0 }
    END { print nested + 0 " blocks, " bad + 0 " misplaced" }' "$MAN")"
check "soramit-batch(1) nests the options under their commands" "$with_options blocks, 0 misplaced" "$nesting"
for section in SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT EXAMPLES; do
    check "soramit-batch(1) $section" "yes" "$(grep -q "^\.SH $section" "$MAN" && echo yes)"
done
check "soramit-batch(1) exit status" "yes" "$(grep -q '^\.SS "Exit status:"' "$MAN" && echo yes)"
VMAN="$BUILD/data/man/soramit.1"
for word in '^\.SH KEYS' '^\.SH FILES' 'SORAMIT\.DAT' '^\.B F9' '^\.B F2' '^\.B Ctrl+O' '^\.B Ctrl+B, Ctrl+N' \
    'XDG_CONFIG_HOME' 'ファイルを開く'; do
    check "soramit(1) has $word" "yes" "$(grep -q "$word" "$VMAN" && echo yes)"
done
harness_finish
