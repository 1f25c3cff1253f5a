#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Debian package as a packager would: lintian at its pedantic level, every tag that
# is left justified in lintian-justified.txt; the program hardened as Debian builds programs; and
# a second build of the same source, in another folder, giving the very same package.
#
#   check_package.sh PACKAGE.deb BUILD_DIR     BUILD_DIR: the build the package was made from
set -euo pipefail
package=$(realpath "$1")
build_dir=$(realpath "$2")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check_package: $*" >&2
  exit 1
}

echo "== lintian --pedantic"
# Lintian warns when run as root, as in CI; that line is no finding.
status=0
findings=$(lintian --pedantic --display-info --fail-on error,warning,pedantic,info \
  --suppress-tags-from-file "$source_dir/tests/install/lintian-justified.txt" "$package" 2>&1) ||
  status=$?
grep -v '^running with root privileges' <<<"$findings" || true
((status == 0)) || fail "lintian found what is above"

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
[[ -n ${SOURCE_DATE_EPOCH:-} ]] || fail "SOURCE_DATE_EPOCH is not set: the builds cannot agree"
mkdir "$work/elsewhere"
(cd "$source_dir" && git ls-files -z | xargs -0 cp --parents -t "$work/elsewhere")
cmake -S "$work/elsewhere" -B "$work/elsewhere-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSEALMAKER_WERROR=ON -DSEALMAKER_BUILD_TESTS=OFF -DSEALMAKER_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$work/elsewhere-build" >/dev/null
(cd "$work/elsewhere-build" && cpack -G DEB >/dev/null)
again=$(echo "$work"/elsewhere-build/sealmaker_*.deb)
if ! cmp -s "$package" "$again"; then
  dpkg-deb --extract "$again" "$work/again"
  diff -r "$work/root" "$work/again" || true
  diff <(dpkg-deb --info "$package") <(dpkg-deb --info "$again") || true
  fail "two builds of one source differ"
fi
# No folder of either build is left in the program.
strings "$work/root/usr/bin/sealmaker" | grep -E "$source_dir|$work" && fail "the program names a build folder"
echo "the package is clean, hardened and reproducible"
