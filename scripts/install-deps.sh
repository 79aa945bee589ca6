#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs every Debian package that building, testing, benchmarking and
# running Soramit needs.  Does nothing when all of them are present.
set -eu

# clang-tidy brings run-clang-tidy too, which scripts/tidy.sh (make tidy and
# the test `tidy`) runs.
PACKAGES="
cmake
clang-format
clang-tidy
python3
ninja-build
g++
clang-14
libclang-rt-14-dev
make
pkg-config
qt6-base-dev
qt6-qpa-plugins
libgl-dev
libgtest-dev
libgmock-dev
libuchardet-dev
libuchardet0
libbenchmark-dev
fonts-ipafont-gothic
fonts-ipafont-mincho
xvfb
xauth
xdotool
x11-utils
poppler-utils
nkf
hyperfine
dos2unix
xxd
bsdextrautils
qt6-translations-l10n
locales
libc-l10n
librsvg2-bin
help2man
desktop-file-utils
appstream
dpkg-dev
file
lintian
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    SUDO="sudo"
fi
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    # shellcheck disable=SC2086
    $SUDO apt-get install -y -q --no-install-recommends $missing
fi

# The viewer gives the system's error texts in Japanese: that needs the
# Japanese locale, which Debian does not generate by default.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    echo "Generating the locale ja_JP.UTF-8"
    $SUDO localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
