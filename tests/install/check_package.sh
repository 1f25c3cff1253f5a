#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Debian package as a packager would: lintian at its pedantic level, every tag that
# is left justified in debian/sealmaker.lintian-overrides; debian/copyright read strictly as
# machine-readable DEP-5; the build log clean for blhc; the program hardened as Debian builds
# programs; and a second build of the same source, in another folder, giving the very same
# package.
#
#   check_package.sh OUT/sealmaker_V_ARCH.changes   what build_debian_package.sh OUT built
#   check_package.sh PACKAGE.deb BUILD_DIR          a quick package of cpack -G DEB in BUILD_DIR
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check_package: $*" >&2
  exit 1
}

if [[ $1 == *.changes ]]; then
  changes=$(realpath "$1")
  out=$(dirname "$changes")
  package=$(echo "$out"/sealmaker_*.deb)
  build_dir=$(echo "$out"/sealmaker/obj-*)
  linted=$changes
else
  changes=""
  package=$(realpath "$1")
  build_dir=$(realpath "$2")
  linted=$package
fi
[[ -f $package && -f $build_dir/compile_commands.json ]] || fail "no package or build in $*"

echo "== lintian --pedantic"
# Lintian warns when run as root, as in CI; that line is no finding.
status=0
findings=$(lintian --pedantic --display-info --fail-on error,warning,pedantic,info "$linted" 2>&1) ||
  status=$?
grep -v '^running with root privileges' <<<"$findings" || true
((status == 0)) || fail "lintian found what is above"

echo "== debian/copyright as strict DEP-5"
# Run from / with the system's Python: a debian/ folder in the working directory would stand in
# for the python3-debian module.
(cd / && /usr/bin/python3 -c 'import sys
from debian.copyright import Copyright
Copyright(open(sys.argv[1], encoding="utf-8"), strict=True)' "$source_dir/debian/copyright") ||
  fail "debian/copyright is not machine-readable DEP-5"

if [[ -n $changes ]]; then
  echo "== blhc: every compile and link line with Debian's flags"
  blhc --all "$out/build.log" || fail "blhc found compile or link lines without the build flags"
  [[ -f $(echo "$out"/sealmaker-dbgsym_*.deb) ]] || fail "no -dbgsym package: something stripped the program"
fi

echo "== hardening"
dpkg-deb --extract "$package" "$work/root"
# Control-flow protection cannot show in the linked program: Debian 12's C start files
# (Scrt1.o, crti.o) carry no IBT/SHSTK note, so the linker drops it from every program, Debian's
# own too (hardening-check /usr/bin/qpdf says the same). It is checked on the objects below.
hardening-check --nocfprotection "$work/root/usr/bin/sealmaker" ||
  fail "the program lacks Debian's hardening"
# Position-independent code: -fPIE in the program, -fPIC in its libraries.
for flag in -fstack-protector-strong -fstack-clash-protection -fcf-protection -D_FORTIFY_SOURCE=2 \
  -fPI; do
  missing=$(jq -r --arg flag "$flag" '.[] | select(.command | contains($flag) | not) | .file' \
    "$build_dir/compile_commands.json")
  [[ -z $missing ]] || fail "compiled without $flag: $missing"
done
without_cet=$(find "$build_dir/src" -name '*.o' -exec sh -c \
  'readelf -n "$1" | grep -q "x86 feature: IBT, SHSTK" || echo "$1"' _ {} \;)
[[ -z $without_cet ]] || fail "objects without control-flow protection: $without_cet"

echo "== a second build, elsewhere, gives the same package"
if [[ -n $changes ]]; then
  # dpkg-buildpackage takes SOURCE_DATE_EPOCH from debian/changelog.
  bash "$source_dir/tests/install/build_debian_package.sh" "$work/elsewhere"
  again=$(echo "$work"/elsewhere/sealmaker_*.deb)
  cmp -s "$(echo "$out"/sealmaker-dbgsym_*.deb)" "$(echo "$work"/elsewhere/sealmaker-dbgsym_*.deb)" ||
    fail "two builds of one source give different -dbgsym packages"
else
  [[ -n ${SOURCE_DATE_EPOCH:-} ]] || fail "SOURCE_DATE_EPOCH is not set: the builds cannot agree"
  mkdir "$work/elsewhere"
  (cd "$source_dir" && git ls-files -z | xargs -0 cp --parents -t "$work/elsewhere")
  cmake -S "$work/elsewhere" -B "$work/elsewhere-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSEALMAKER_WERROR=ON -DSEALMAKER_BUILD_TESTS=OFF -DSEALMAKER_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$work/elsewhere-build" >/dev/null
  (cd "$work/elsewhere-build" && cpack -G DEB >/dev/null)
  again=$(echo "$work"/elsewhere-build/sealmaker_*.deb)
fi
if ! cmp -s "$package" "$again"; then
  dpkg-deb --extract "$again" "$work/again"
  diff -r "$work/root" "$work/again" || true
  diff <(dpkg-deb --info "$package") <(dpkg-deb --info "$again") || true
  fail "two builds of one source differ"
fi
# No folder of either build is left in the program.
strings "$work/root/usr/bin/sealmaker" | grep -E "$source_dir|$work|$build_dir" &&
  fail "the program names a build folder"
echo "the package is clean, hardened and reproducible"
