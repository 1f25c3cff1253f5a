#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the manual page sealmaker(1), gzipped, from the program's own help: help2man makes the
# synopsis, description and options of `sealmaker --help`; each command's `sealmaker help
# COMMAND` becomes a subsection of COMMANDS (help-to-roff.awk beside this script), and
# data/man/sealmaker.h2m adds the exit statuses, the environment and the files. The date is
# SOURCE_DATE_EPOCH's when it is set, so that two builds of one source give the same page.
#
#   make-manpage.sh PROGRAM INCLUDE.h2m OUT.1.gz
set -euo pipefail
program=$1 include=$2 out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
# In a build for the sanitizers, what Qt keeps until the process ends is no finding of the page's.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# The help is UTF-8 with Chinese names of the window's buttons in it: help2man reads the program's
# output and our additions in its locale's encoding, and in its default C locale every Chinese
# character became "?". C.UTF-8 is on every Debian system.
export LC_ALL=C.UTF-8

{
  echo "[COMMANDS]"
  commands=$("$program" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z]\+\) .*/\1/p')
  [[ -n $commands ]] || { echo "make-manpage: no commands in $program --help" >&2; exit 1; }
  for command in $commands; do
    echo ".SS $command"
    "$program" help "$command" | awk -f "$(dirname "$0")/help-to-roff.awk"
  done
  cat "$include"
} >"$work/sealmaker.h2m"

help2man --locale=C.UTF-8 --no-info --section=1 --name="draw official Chinese seals, stamp and sign PDF documents" \
  --include="$work/sealmaker.h2m" --output="$work/sealmaker.1" "$program"
gzip -n -9 <"$work/sealmaker.1" >"$out"
