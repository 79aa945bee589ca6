#!/bin/bash
# The build that `make install` and `make package` make: configured as they
# configure it (Release, the programs alone, dpkg-buildflags' hardening) in
# the test's own folder, with the batch tool built from it.  Every
# translation unit gets the fortify and stack-protector flags, and the
# program is position-independent, with read-only relocations bound at
# start (relro and now), calls the fortified functions and checks its stack.
set -u
SRC="$1"
. "$SRC/tests/cli/harness.sh"
harness_start hardening

if ! command -v dpkg-buildflags >/dev/null; then
    echo "dpkg-buildflags is not installed: the hardening check is skipped"
    harness_finish
    exit
fi

B="$T/release"
cmake -S "$SRC" -B "$B" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORAMIT_TESTS=OFF -DSORAMIT_BENCHMARKS=OFF \
    -DSORAMIT_DPKG_BUILDFLAGS=ON >"$T/configure.log" 2>&1
check "configure" "0" "$?"
cmake --build "$B" --target soramit-batch -j "$(nproc)" >"$T/build.log" 2>&1
check "build" "0" "$?"
[ "$failed" -eq 0 ] || cat "$T/configure.log" "$T/build.log"
# The fortified headers warn of ignored results that a plain build does not
# (CI's package build treats warnings as errors).
check "no warning under the hardening flags" "" "$(grep 'warning:' "$T/build.log")"

# Every compilation of the project's sources carries the flags.
for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Werror=format-security; do
    check "every compilation has $flag" "0" \
        "$(grep '"command"' "$B/compile_commands.json" | grep -c -v -F -e " $flag ")"
done

P="$B/soramit-batch"
check "position-independent" "DYN" "$(readelf -hW "$P" 2>/dev/null | sed -n 's/^ *Type: *\([A-Z]*\).*/\1/p')"
check "relro" "yes" "$(readelf -lW "$P" 2>/dev/null | grep -q 'GNU_RELRO' && echo yes)"
check "bind now" "yes" "$(readelf -dW "$P" 2>/dev/null | grep -q -E '\(BIND_NOW\)|\(FLAGS\).*\bNOW\b|\(FLAGS_1\).*\bNOW\b' && echo yes)"
symbols="$(readelf --dyn-syms -W "$P" 2>/dev/null)"
check "stack protector" "yes" "$(grep -q ' __stack_chk_fail' <<<"$symbols" && echo yes)"
check "fortified functions" "yes" "$(grep -q -E ' __[a-z]+_chk(@|$)' <<<"$symbols" && echo yes)"
harness_finish
