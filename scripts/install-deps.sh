#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the benchmarks need.
# Idempotent: apt-get runs only when a package is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build ccache g++ pkg-config clang libclang-rt-14-dev lld
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libqscintilla2-qt6-dev libgl-dev
  libssl-dev libssh-dev libcurl4-openssl-dev libarchive-dev zlib1g-dev libbz2-dev liblzma-dev libgcab-dev
  libzstd-dev
  libcanberra-dev
  # the user guide: Markdown into HTML
  cmark
  # the Debian package: CPack reads the libraries it needs through dpkg-shlibdeps; a test checks
  # the package with lintian
  dpkg-dev lintian
  # the toolbar pictures: the desktop icon theme, drawn from SVG
  libqt6svg6 adwaita-icon-theme
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  openssl curl lftp socat python3 passwd procps
  vsftpd python3-pyftpdlib python3-openssl openssh-server openssh-client dante-server tinyproxy python3-aiosmtpd
  zip unzip gzip tar bzip2 gcab p7zip-full
  xvfb xauth qt6-qpa-plugins fonts-dejavu-core xdotool imagemagick
  # the fixed font of many desktops, which fontconfig does not mark fixed-pitch: the tests pin it
  fonts-noto-mono
  # a window manager for the screenshot tests of placement and maximised windows
  openbox
  # a private session bus for the file manager calls and the automation tests
  dbus-daemon dbus-bin
  # what a desktop machine has: the suite must pass with a MIME cache, terminal programs and terminals
  desktop-file-utils vim nano xterm
  # load for the tests that must not depend on where a stop lands
  stress
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # Server packages must not start their system services: the tests start their own on free ports.
  policy=/usr/sbin/policy-rc.d
  made_policy=0
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
    $sudo chmod 755 "$policy"
    made_policy=1
  fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  [ "$made_policy" -eq 0 ] || $sudo rm -f "$policy"
fi
