#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes the picture readers (GIF, BMP, JPEG import) with libFuzzer, each for a bounded time.
#   scripts/fuzz-picture.sh [SECONDS_PER_TARGET]   (default 60)
# Needs clang and libclang-rt-14-dev. Seeds come from tests/fixtures/picture/<kind>/; the corpus
# grown here stays in build-picture-fuzz/corpus. A crash is written to build-picture-fuzz/findings/<kind>/: once
# fixed, copy it to tests/fixtures/picture/<kind>/regression-<what>.<ext>, where the picture
# tests replay it in every CTest run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
build=build-picture-fuzz

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSEALMAKER_FUZZ=ON -DSEALMAKER_BUILD_TESTS=OFF -DSEALMAKER_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j2 --target gif_fuzzer bmp_fuzzer jpeg_fuzzer

status=0
for kind in gif bmp jpeg; do
  corpus="$build/corpus/$kind"
  findings="$build/findings/$kind"
  mkdir -p "$corpus" "$findings"
  fuzzer="$build/fuzz/${kind}_fuzzer"
  [ -x "$fuzzer" ] || { echo "missing $fuzzer" >&2; exit 2; }
  echo "== $kind: ${seconds}s"
  # Leaks are not findings here: Qt keeps some process-wide caches.
  if ! ASAN_OPTIONS=detect_leaks=0 "$fuzzer" "$corpus" "tests/fixtures/picture/$kind" \
      -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 -timeout=30 \
      -artifact_prefix="$findings/" -print_final_stats=1; then
    echo "== $kind: finding saved in $findings"
    status=1
  fi
done
exit "$status"
