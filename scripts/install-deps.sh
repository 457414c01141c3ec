#!/usr/bin/env bash
# Installs the Debian packages the game, its build and its tests need.
# Does nothing when all of them are present already.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev fonts-dejavu-core
  googletest libgtest-dev
  clang-tidy
  # Real-window tests: an X server with no core fonts (the game draws its own boxes),
  # a light window manager to run under, key presses and screenshots.
  xvfb openbox xdotool x11-utils x11-apps imagemagick python3 libx11-6
  # The package and its checks.
  dpkg-dev file appstream desktop-file-utils groff-base
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
