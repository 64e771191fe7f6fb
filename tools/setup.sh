#!/usr/bin/env bash
# Installs, from Debian, every package the build and the tests need; only what is missing.
# Packages named as arguments are installed too (tools/fuzz.sh asks for clang that way).
set -euo pipefail
packages=(
  cmake ninja-build g++ clang mold ccache pkg-config python3 locales clang-format
  libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev
  libtbb-dev libtinyxml-dev zlib1g-dev libbz2-dev libcgns-dev libhdf5-dev
  libgl-dev libegl-dev libglu1-mesa-dev libegl-mesa0 libgl1-mesa-dri
  libfontconfig-dev libfreetype-dev fonts-dejavu-core
  python3-pil libtiff-dev ghostscript libjpeg-dev libgif-dev
  libzip-dev libssl-dev 7zip
  qtbase5-dev libqt5opengl5-dev qttools5-dev-tools libqwt-qt5-dev
  xvfb xauth openbox x11-utils
)
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq </dev/null
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
# A locale with ',' as decimal separator, so number formatting is tested under it.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  if [ -f /etc/locale.gen ]; then
    $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null || true
  fi
fi
