#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Does nothing when everything is already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev libqt6opengl6-dev libgl-dev libglu1-mesa-dev
  libfreetype-dev libfontconfig-dev libtiff-dev libhunspell-dev hunspell-en-us libcups2-dev
  libgtest-dev libgmock-dev libbenchmark-dev libdxflib-dev fonts-dejavu-core locales libcgal-dev libadmesh-dev libpolyclipping-dev libboost-dev libocct-foundation-dev libocct-modeling-data-dev libocct-modeling-algorithms-dev
  fonts-liberation2 fonts-freefont-ttf fonts-urw-base35 fonts-crosextra-carlito fonts-crosextra-caladea
  fonts-linuxlibertine fonts-open-sans libmagick++-dev
  fonts-dejavu fonts-liberation hershey-fonts-data hunspell-fr hunspell-de-de libharfbuzz-dev
  xvfb xauth xdotool xclip imagemagick cups-daemon cups-client
  qt6-multimedia-dev
  hp2xx unrtf python3-ezdxf admesh ghostscript poppler-utils povray
  potrace libpotrace-dev libocct-data-exchange-dev plasma-workspace-wallpapers libopencv-dev
  linuxcnc-uspace breeze-icon-theme libqt6svg6 libsane-dev openbox clang-format
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
