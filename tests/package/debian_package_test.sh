#!/bin/bash
# The Debian package, made by CPack from this build into the test's own
# folder: its name, its fields, its file list, its Depends, and both
# programs run from the unpacked tree.
set -u
SRC="$1"
BUILD="$2"
VERSION="$3"
. "$SRC/tests/cli/harness.sh"
harness_start deb
unset DISPLAY WAYLAND_DISPLAY

cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$T/cpack" >"$T/cpack.log" 2>&1
check "cpack" "0" "$?"
arch="$(dpkg --print-architecture)"
deb="$T/cpack/soramit_${VERSION}_${arch}.deb"
check "package name" "soramit_${VERSION}_${arch}.deb" "$(cd "$T/cpack" && ls soramit_*.deb 2>/dev/null)"
if [ ! -f "$deb" ]; then
    cat "$T/cpack.log"
    harness_finish
    exit
fi

while IFS='|' read -r field value; do
    check "field $field" "$value" "$(dpkg-deb -f "$deb" "$field")"
done <<EOF_CASES
Package|soramit
Version|$VERSION
Architecture|$arch
Section|text
EOF_CASES

# Depends: what dpkg-shlibdeps found, and the run-time packages named.
depends="$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')"
for p in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 fonts-ipafont-gothic \
    fonts-ipafont-mincho qt6-qpa-plugins; do
    check "Depends $p" "yes" "$(grep -qx "$p" <<<"$depends" && echo yes)"
done

# Exactly these files, nothing of the build's tests or libraries.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | sort >"$T/files"
{
    echo usr/bin/soramit
    echo usr/bin/soramit-batch
    echo usr/share/applications/org.soramit.Soramit.desktop
    for size in 16 22 24 32 48 64 128 256; do echo "usr/share/icons/hicolor/${size}x${size}/apps/soramit.png"; done
    echo usr/share/icons/hicolor/scalable/apps/soramit.svg
    echo usr/share/man/man1/soramit-batch.1.gz
    echo usr/share/man/man1/soramit.1.gz
    echo usr/share/metainfo/org.soramit.Soramit.metainfo.xml
} | sort >"$T/expected"
check "file list" "$(cat "$T/expected")" "$(cat "$T/files")"

# Unpacked, the programs run from their place in /usr/bin.
dpkg-deb -x "$deb" "$T/root"
check "soramit-batch --version" "soramit-batch $VERSION" "$("$T/root/usr/bin/soramit-batch" --version)"
check "soramit --version" "soramit $VERSION" "$("$T/root/usr/bin/soramit" --version)"
printf 'a\nb\n' >"$T/two.txt"
check "soramit-batch index" "2" "$("$T/root/usr/bin/soramit-batch" index "$T/two.txt")"
check "programs stripped" "no" "$(file "$T/root/usr/bin/soramit" | grep -q 'not stripped' && echo yes || echo no)"
desktop-file-validate "$T/root/usr/share/applications/org.soramit.Soramit.desktop" >/dev/null 2>&1
check "installed desktop entry" "0" "$?"
check "installed man page" "yes" "$(zcat "$T/root/usr/share/man/man1/soramit-batch.1.gz" | grep -q '^\.TH SORAMIT-BATCH' && echo yes)"
harness_finish
