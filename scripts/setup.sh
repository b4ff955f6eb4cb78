#!/usr/bin/env bash
# Installs the Debian packages that building, testing, the end-to-end tests
# and the Debian package need.
# Does nothing when they are all present; uses sudo when not run as root.
set -euo pipefail

packages=(
    g++ make cmake
    qt6-base-dev libgl-dev libacl1-dev
    qt6-image-formats-plugins libqt6svg6
    qt6-webengine-dev libgl1-mesa-dri
    libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth xdotool xclip x11-utils wmctrl x11-xkb-utils imagemagick openbox
    poppler-utils fonts-dejavu-core
    desktop-file-utils appstream dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
