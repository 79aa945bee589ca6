#!/bin/bash
# The layer check passes the tree as it is and fails, naming the line, on a
# Qt include in the core and on an include against the layer order.
#   check_layers_test.sh SOURCE_DIR
set -uo pipefail
ROOT="$1"
. "$ROOT/tests/cli/harness.sh"
harness_start layers
CHECK="$ROOT/scripts/check-layers.py"

"$CHECK" "$ROOT/src" >/dev/null
check "the tree keeps the order" 0 $?

tree() {  # a copy of src/ with one extra line in one file
    rm -rf "$T/src"; cp -r "$ROOT/src" "$T/src"
    printf '%s\n' "$2" >>"$T/src/$1"
}

tree core/files/file_system.h '#include <QString>'
out="$("$CHECK" "$T/src")"; status=$?
check "Qt in the core fails" 1 $status
check "Qt in the core is named" "core/files/file_system.h" "$(grep -o '^core/files/file_system.h' <<<"$out")"

tree core/document/settings.cpp '#include "core/convert/transforms.h"'
out="$("$CHECK" "$T/src")"; status=$?
check "a higher layer fails" 1 $status
check "the line is printed" 1 "$(grep -c 'settings.cpp:[0-9]*: #include "core/convert/transforms.h"' <<<"$out")"

tree core/page/page_text.cpp '#include "core/dump/dump_format.h"'
"$CHECK" "$T/src" >/dev/null
check "a sibling layer fails" 1 $?

tree ui/common/fonts.cpp '#include "ui/main_window/main_window.h"'
"$CHECK" "$T/src" >/dev/null
check "ui common may not reach the main window" 1 $?

tree ui/main_window/main_window.cpp '#include <QWidget>'
"$CHECK" "$T/src" >/dev/null
check "Qt in the ui is fine" 0 $?

harness_finish
