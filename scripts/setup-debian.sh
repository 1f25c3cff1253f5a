#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that building, testing and running sealmaker need, and those
# that check its Debian package (lintian, hardening-check of devscripts, the AppStream validators).
# Runs apt only for what is missing, as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev
  libjpeg62-turbo-dev libgif-dev
  libqpdf-dev libpoppler-qt6-dev zlib1g-dev
  libssl-dev openssl
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk
  clang-format clang-tidy clang libclang-rt-14-dev
  xvfb xauth xdotool imagemagick
  desktop-file-utils appstream appstream-util shared-mime-info help2man
  libglib2.0-bin xdg-utils jq lintian devscripts
  qpdf poppler-utils mupdf-tools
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
