#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that building, testing and running sealmaker need, and those
# that build and check its Debian package (debhelper, lintian, blhc, hardening-check of
# devscripts, python3-debian's DEP-5 reader, the AppStream validators).
# Runs apt only for what is missing, as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev
  libjpeg62-turbo-dev libgif-dev
  libqpdf-dev libpoppler-qt6-dev zlib1g-dev
  libssl-dev openssl
  libopencv-dev qt6-image-formats-plugins
  libp11-dev libp11-kit-dev p11-kit p11-kit-modules softhsm2 opensc
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk fonts-cwtex-fs fonts-liberation
  clang-format clang-tidy clang libclang-rt-14-dev
  xvfb xauth xdotool imagemagick
  desktop-file-utils appstream appstream-util shared-mime-info help2man
  libglib2.0-bin xdg-utils man-db jq lintian devscripts
  dpkg-dev debhelper blhc python3-debian
  qpdf poppler-utils poppler-data mupdf-tools
  libnss3-tools
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
else
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
