#!/usr/bin/env bash
# Installs the Debian packages Velloro needs to build, run and test, and nothing when they are all there.
# With --tests it also installs what only the tests use (LibreOffice for the interoperability tests).
set -euo pipefail
PKGS=(
  # build
  build-essential cmake ninja-build ccache pkg-config
  # toolkit and libraries
  libwxgtk3.2-dev libwxgtk-media3.2-dev libgtk-3-dev libx11-dev
  libboost-regex-dev libpoco-dev libjansson-dev libhidapi-dev
  # playback
  libvlc-dev libvlc-bin vlc-plugin-base vlc-plugin-video-output
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly gstreamer1.0-libav
  gstreamer1.0-x gstreamer1.0-alsa
  # the desktop's mail handler for the support mail
  xdg-utils
  # fonts
  fonts-liberation2 fonts-noto-core
  # tests
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils desktop-file-utils sox espeak-ng ffmpeg valgrind
  # window managers the tests run the program under, and the tool that asks them to maximize
  openbox icewm wmctrl
)
# Only for the tests (never needed to build or run the program).
TEST_PKGS=(libreoffice-writer-nogui)
[ "${1:-}" = "--tests" ] && PKGS+=("${TEST_PKGS[@]}")
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
