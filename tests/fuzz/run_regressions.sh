#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the built program on every file that fuzzing found costly or fatal (fuzz/regressions/pdf/),
# one command group at a time:
#   run_regressions.sh SEALMAKER stamp|cross-page|verify|preview REGRESSIONS_DIR MEMORY_BYTES
# Each run must end by itself within 15 s and within MEMORY_BYTES of address space (0: no limit,
# for sanitizer builds, whose shadow memory alone is terabytes), with a result or a clean refusal:
# exit status 0 or 1 for the commands (with a verdict or a message), one of the child's own statuses for the page preview.
# A crash, a signal or the time limit is a failure.
set -uo pipefail

program="$1"
group="$2"
folder="$3"
memory="$4"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

limit=()
if [[ $memory != 0 ]]; then limit=(prlimit --as="$memory"); fi

failed=0
for file in "$folder"/*.pdf; do
  case "$group" in
    stamp) args=(stamp "$file" --shape round --page all --at 50,50 -o "$out/out.pdf") ;;
    cross-page) args=(stamp "$file" --shape round --cross-page -o "$out/out.pdf") ;;
    verify) args=(verify "$file") ;;
    preview) args=(--page-preview "$file" 0 800 1000) ;;
    *) echo "unknown group $group" >&2; exit 2 ;;
  esac
  timeout -k 2 15 "${limit[@]}" "$program" "${args[@]}" >"$out/stdout" 2>"$out/stderr"
  status=$?
  if [[ $group == preview ]]; then allowed=" 0 3 4 5 6 7 "; else allowed=" 0 1 "; fi
  if [[ $allowed != *" $status "* ]]; then
    echo "FAILED $group $(basename "$file"): exit status $status" >&2
    tail -n 3 "$out/stderr" >&2
    failed=1
  elif [[ $group != preview && $status == 1 && ! -s $out/stdout ]] &&
    ! grep -q '^sealmaker: ' "$out/stderr"; then
    # A refusal names its reason, and verify's verdict (status 1: not every signature holds)
    # is on standard output; a bare status 1 is an exception that escaped.
    echo "FAILED $group $(basename "$file"): refused without a message" >&2
    failed=1
  fi
done
exit "$failed"
