#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from debian/ as a packager would, never in the checkout: the tracked
# files (as they are now, changes not yet committed included) are copied into OUT/sealmaker and
# `dpkg-buildpackage -us -uc -b` runs there. The packages and the .changes land in OUT, the build
# log (for blhc) in OUT/build.log.
#
#   build_debian_package.sh OUT
#
# DEB_BUILD_OPTIONS is passed on; without it the build skips the tests (nocheck: the test command
# and the sanitizer build of .ci/run run them) and uses every core.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
out=$(realpath "$1")
mkdir -p "$out/sealmaker"
(cd "$source_dir" && git ls-files -z | xargs -0 cp --parents -t "$out/sealmaker")
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS-nocheck parallel=$(nproc)}
status=0
(cd "$out/sealmaker" && dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1 || status=$?
if ((status != 0)); then
  tail -n 50 "$out/build.log" >&2
  echo "build_debian_package: dpkg-buildpackage failed, the whole log is $out/build.log" >&2
  exit 1
fi
