#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the manual page sealmaker(1), gzipped, from the program's own help: help2man makes the
# synopsis, description and options of `sealmaker --help`; each command's `sealmaker help
# COMMAND` becomes a subsection of COMMANDS, and data/man/sealmaker.h2m adds the exit statuses,
# the environment and the files. The date is SOURCE_DATE_EPOCH's when it is set, so that two
# builds of one source give the same page.
#
#   make-manpage.sh PROGRAM INCLUDE.h2m OUT.1.gz
set -euo pipefail
program=$1 include=$2 out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
# In a build for the sanitizers, what Qt keeps until the process ends is no finding of the page's.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# roff text of a help: backslashes, leading dots and quotes, and option hyphens escaped.
as_roff() {
  sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\&\1/" -e 's/-/\\-/g'
}

{
  echo "[COMMANDS]"
  commands=$("$program" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z]\+\) .*/\1/p')
  [[ -n $commands ]] || { echo "make-manpage: no commands in $program --help" >&2; exit 1; }
  for command in $commands; do
    echo ".SS $command"
    echo ".nf"
    "$program" help "$command" | as_roff
    echo ".fi"
  done
  cat "$include"
} >"$work/sealmaker.h2m"

help2man --no-info --section=1 --name="draw official Chinese seals, stamp and sign PDF documents" \
  --include="$work/sealmaker.h2m" --output="$work/sealmaker.1" "$program"
gzip -n -9 <"$work/sealmaker.1" >"$out"
