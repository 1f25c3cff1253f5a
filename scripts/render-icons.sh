#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the program's PNG icons into data/icons from their drawings: the ring and star drawn
# for 16, 24 and 32 pixels, the full seal for 48 and 128. Run after changing a drawing; the
# PNGs are kept in the repository so that building needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")/../data"
id=org.sealmaker.sealmaker
for size in 16 24 32 48 128; do
  drawing=icons/$id-$size.svg
  [[ -f $drawing ]] || drawing=$id.svg
  rsvg-convert --width="$size" --height="$size" "$drawing" |
    convert - -strip -define png:exclude-chunks=date,time "icons/$id-$size.png"
done
