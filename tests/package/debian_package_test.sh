#!/bin/bash
# The Debian package, made by CPack from this build into the test's own
# folder: its name, its fields, its file list, its Depends, its copyright
# and changelog, both programs run from the unpacked tree, and lintian's
# verdict where lintian is installed.
set -u
SRC="$1"
BUILD="$2"
VERSION="$3"
DEB_VERSION="$VERSION-1"
. "$SRC/tests/cli/harness.sh"
harness_start deb
unset DISPLAY WAYLAND_DISPLAY

cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$T/cpack" >"$T/cpack.log" 2>&1
check "cpack" "0" "$?"
arch="$(dpkg --print-architecture)"
deb="$T/cpack/soramit_${DEB_VERSION}_${arch}.deb"
check "package name" "soramit_${DEB_VERSION}_${arch}.deb" "$(cd "$T/cpack" && ls soramit_*.deb 2>/dev/null)"
if [ ! -f "$deb" ]; then
    cat "$T/cpack.log"
    harness_finish
    exit
fi

while IFS='|' read -r field value; do
    check "field $field" "$value" "$(dpkg-deb -f "$deb" "$field")"
done <<EOF_CASES
Package|soramit
Version|$DEB_VERSION
Maintainer|Soramit maintainers <maintainer@soramit.invalid>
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
    echo usr/share/doc/soramit/changelog.Debian.gz
    echo usr/share/doc/soramit/copyright
    for size in 16 22 24 32 48 64 128 256; do
        echo "usr/share/icons/hicolor/${size}x${size}/apps/org.soramit.Soramit.png"
    done
    echo usr/share/icons/hicolor/scalable/apps/org.soramit.Soramit.svg
    echo usr/share/lintian/overrides/soramit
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
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$T/root/usr/share/applications/org.soramit.Soramit.desktop" >/dev/null 2>&1
    check "installed desktop entry" "0" "$?"
fi
check "installed man page" "yes" "$(zcat "$T/root/usr/share/man/man1/soramit-batch.1.gz" | grep -q '^\.TH SORAMIT-BATCH' && echo yes)"

# The copyright in the machine-readable format, the MIT licence under its
# Debian name; the changelog's entry is this version's.
copyright="$T/root/usr/share/doc/soramit/copyright"
check "copyright format" "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
    "$(head -n 1 "$copyright")"
check "copyright licence" "License: Expat" "$(grep -m 1 '^License:' "$copyright")"
check "copyright holder" "Copyright: 2026 The Soramit developers" "$(grep -m 1 '^Copyright:' "$copyright")"
check "changelog entry" "soramit ($DEB_VERSION) unstable; urgency=medium" \
    "$(zcat "$T/root/usr/share/doc/soramit/changelog.Debian.gz" | head -n 1)"
check "changelog maintainer" "yes" \
    "$(zcat "$T/root/usr/share/doc/soramit/changelog.Debian.gz" | grep -q '^ -- Soramit maintainers <maintainer@soramit.invalid>  [A-Z][a-z][a-z], ' && echo yes)"

# lintian: no error and no warning but the placeholder maintainer's mail
# host.  (This build is the tests' own, without the package's hardening
# flags; lintian reports those as information only.)
if command -v lintian >/dev/null; then
    lintian --pedantic --no-cfg "$deb" >"$T/lintian.log" 2>&1
    check "lintian: no error or warning" "" \
        "$(grep -E '^[EW]: ' "$T/lintian.log" | grep -v -E ': (maintainer-address-malformed|bogus-mail-host) ')"
    [ "$failed" -eq 0 ] || cat "$T/lintian.log"
else
    echo "lintian is not installed: the package's lintian check is skipped"
fi
harness_finish
