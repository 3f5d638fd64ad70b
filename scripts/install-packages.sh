#!/bin/sh
# Installs the Debian 12 packages that building, running and testing Kvarel need.
# Quiet and quick when everything is there; runs apt-get update only when
# something is missing.
set -eu
packages="cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins qt6-translations-l10n libxcb1-dev
  libjpeg62-turbo-dev libsodium-dev libwmf-dev libemf2svg-dev libfontconfig-dev
  fonts-liberation fonts-dejavu-core fonts-dejavu-extra
  googletest libgtest-dev libbenchmark-dev clang-14 libclang-rt-14-dev
  xvfb xauth x11-utils x11-xserver-utils xdotool openbox wmctrl imagemagick desktop-file-utils
  python3-pil dpkg-dev man-db lintian chromium
  libxlsxwriter-dev libreoffice-calc-nogui poppler-utils
  dbus-x11 at-spi2-core python3 python3-pyatspi gir1.2-atspi-2.0"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "Installing:$missing"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing > /dev/null
