#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when files of the source tree depend on each other in a loop: a unit (a header and its
# source, "app/main_window") that includes a unit which, directly or through others, includes it
# again. Each include of the project's own headers is an edge from the including unit to the
# included one; tsort names the units of every loop.
set -euo pipefail
src=${1:?usage: check_include_loops.sh SRC_DIR}
cd "$src"
edges=$(grep -rHo --include='*.h' --include='*.cpp' -E '^#include "[^"]+\.h"' . |
  sed -E 's|^\./||; s|\.(h\|cpp):#include "| |; s|\.h"$||' |
  awk '$1 != $2')
loops=$(printf '%s\n' "$edges" | tsort 2>&1 > /dev/null || true)
if [ -n "$loops" ]; then
  printf 'files that depend on each other in a loop:\n%s\n' "$loops" >&2
  exit 1
fi
echo "no include loops among $(printf '%s\n' "$edges" | wc -l) includes"
