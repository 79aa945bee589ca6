#!/bin/sh
# Installs every Debian package that building, testing, benchmarking and
# running Soramit needs.  Does nothing when all of them are present.
set -eu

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
xxd
bsdextrautils
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing
