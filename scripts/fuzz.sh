#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes the readers of a user's files with libFuzzer (clang, AddressSanitizer, UBSan).
#   scripts/fuzz.sh TARGET [MINUTES] [JOBS]   one target: gif bmp jpeg round_template square_template
#                                             seal_json csv_rows pdf_stamp pdf_verify cms pdf_preview
#   scripts/fuzz.sh --ci [SECONDS]            every target for SECONDS (default 60) on its corpus,
#                                             then once over every reproducer in fuzz/regressions/
# A crash, a time-out over 15 s or an input that costs more than 400 MB is a finding: it is written
# to build-fuzz/findings/TARGET/ and the script fails. Once mended, copy it to
# fuzz/regressions/<reader>/, where this script (and, for documents, CTest) replays it. The corpus
# grown by a run stays in build-fuzz/corpus/TARGET/; the seeds are in the tree (fuzz/corpus/,
# tests/fixtures/picture/).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-fuzz
targets=(gif bmp jpeg round_template square_template seal_json csv_rows pdf_stamp pdf_verify cms
  pdf_preview)

# The seeds and the reproducers of each target.
seeds() {
  case "$1" in
    gif | bmp | jpeg) echo "tests/fixtures/picture/$1" ;;
    pdf_*) echo "fuzz/corpus/pdf" ;;
    *) echo "fuzz/corpus/$1" ;;
  esac
}
regressions() {
  case "$1" in
    pdf_*) echo "fuzz/regressions/pdf" ;;
    *) echo "fuzz/regressions/$1" ;;
  esac
}

configure() {
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DSEALMAKER_FUZZ=ON -DSEALMAKER_BUILD_TESTS=OFF -DSEALMAKER_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$build" -j2 --target "${@/%/_fuzzer}"
}

# Leaks are not findings here: Qt and Poppler keep process-wide caches. Inputs stay under 10 KB,
# as a stranger's would in a first run.
# A small quarantine keeps the sanitizer's own memory out of the 400 MB an input may cost.
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1:quarantine_size_mb=16
limits=(-timeout=15 -rss_limit_mb=400 -malloc_limit_mb=400 -max_len=10240)

# Runs `target` for `seconds` on its corpus (with `jobs` workers when more than one).
fuzz_target() {
  local target="$1" seconds="$2" jobs="${3:-1}"
  local corpus="$build/corpus/$target" findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  local dict=()
  [[ $target == pdf_* ]] && dict=(-dict=fuzz/pdf.dict)
  local parallel=()
  ((jobs > 1)) && parallel=(-fork="$jobs" -ignore_crashes=0)
  echo "== $target: ${seconds}s"
  "$build/fuzz/${target}_fuzzer" "$corpus" "$(seeds "$target")" "${limits[@]}" "${dict[@]}" \
    "${parallel[@]}" -max_total_time="$seconds" -artifact_prefix="$findings/" -print_final_stats=1
}

# Runs `target` once over each of its reproducers.
replay_target() {
  local target="$1" folder
  folder="$(regressions "$target")"
  [[ -d $folder ]] || return 0
  echo "== $target: the reproducers in $folder"
  "$build/fuzz/${target}_fuzzer" "${limits[@]}" "$folder"/*
}

if [[ ${1:-} == --ci ]]; then
  seconds="${2:-60}"
  configure "${targets[@]}"
  status=0
  for target in "${targets[@]}"; do
    replay_target "$target" || status=1
    fuzz_target "$target" "$seconds" || status=1
  done
  exit "$status"
fi

target="${1:?usage: scripts/fuzz.sh TARGET [MINUTES] [JOBS] | --ci [SECONDS]}"
minutes="${2:-10}"
configure "$target"
replay_target "$target"
fuzz_target "$target" $((minutes * 60)) "${3:-1}"
