#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks an installed tree of sealmaker: every file in its place, the desktop entry and the
# AppStream metainfo accepted by their validators, the installed program drawing a seal headless
# and from an installed preset, and the bash completion answering from the installed program.
#
#   check_installed_tree.sh --install BUILD_DIR [--tree-test BINARY]   cmake --install into a temporary prefix
#   check_installed_tree.sh --deb PACKAGE.deb [--tree-test BINARY]     the package's files and Depends
#   check_installed_tree.sh --tree PREFIX [--tree-test BINARY]         a tree installed already
#
# --tree-test names installed_tree_test, which is copied into PREFIX/bin and run from there: the
# window's template dialog must start in PREFIX/share/sealmaker/presets, and the icon must draw.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The window remembers folders, its place and its last seals between runs: every run here reads
# and writes a configuration of its own, never the user's.
export XDG_CONFIG_HOME="$work/config"

fail() {
  echo "check_installed_tree: $*" >&2
  exit 1
}

prefix="" tree_test=""
while (($#)); do
  case $1 in
    --install)
      prefix=$work/prefix
      cmake --install "$2" --prefix "$prefix" >/dev/null
      shift 2
      ;;
    --deb)
      depends=$(dpkg-deb --field "$2" Depends)
      echo "Depends: $depends"
      # dpkg-shlibdeps found the Qt libraries; the CJK face is named by hand.
      for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 fonts-noto-cjk; do
        [[ $depends == *"$package"* ]] || fail "Depends lacks $package"
      done
      dpkg-deb --extract "$2" "$work/root"
      prefix=$work/root/usr
      shift 2
      ;;
    --tree)
      prefix=$2
      shift 2
      ;;
    --tree-test)
      tree_test=$2
      shift 2
      ;;
    *) fail "unknown argument $1" ;;
  esac
done
[[ -n $prefix ]] || fail "give --install, --deb or --tree"
prefix=$(realpath "$prefix")

app_id=$(basename "$source_dir"/data/*.desktop .desktop)
program=$prefix/bin/sealmaker
desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml

echo "== the tree"
[[ -x $program ]] || fail "no $program"
mime=$prefix/share/mime/packages/$app_id.xml
manpage=$prefix/share/man/man1/sealmaker.1.gz
for file in "$desktop" "$metainfo" "$mime" "$manpage" \
  "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" \
  "$prefix/share/bash-completion/completions/sealmaker" \
  "$prefix/share/doc/sealmaker/copyright" "$prefix/share/doc/sealmaker/changelog.Debian.gz"; do
  [[ -f $file ]] || fail "no $file"
done
for size in 16 24 32 48 128; do
  icon=$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png
  [[ $(identify -format %wx%h "$icon") == "${size}x$size" ]] || fail "no $size px icon $icon"
done
presets=$prefix/share/sealmaker/presets
for preset in "$source_dir"/presets/*.tpl "$source_dir"/presets/*.json; do
  cmp "$preset" "$presets/$(basename "$preset")" || fail "preset $(basename "$preset") differs"
done

echo "== desktop entry and metainfo"
desktop-file-validate "$desktop"
grep -qx "Exec=sealmaker %f" "$desktop" || fail "the desktop entry does not start sealmaker with a file"
grep -qx "StartupWMClass=vadodudid" "$desktop" || fail "the desktop entry names another window class"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry names another icon"
appstreamcli validate --pedantic --no-net "$metainfo"
appstream-util validate-strict --nonet "$metainfo"
version=$(sed -n 's/^project(sealmaker VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
# Each screenshot is in the source tree at the size the metainfo gives.
while read -r width height name; do
  [[ $(identify -format %wx%h "$source_dir/data/screenshots/$name") == "${width}x$height" ]] ||
    fail "no screenshot $name of $width x $height"
done < <(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">.*/\([^/]*\)</image>|\1 \2 \3|p' "$metainfo")
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app_id.desktop"

echo "== the installed program, headless"
is_png() { [[ $(head -c 8 "$1" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]]; }
env -u DISPLAY -u WAYLAND_DISPLAY "$program" render round -o "$work/seal.png"
is_png "$work/seal.png" || fail "render round wrote no PNG"
"$program" render round -t "$presets/company-42mm.tpl" -o "$work/company.png"
is_png "$work/company.png" || fail "render round -t PRESET wrote no PNG"
cmp -s "$work/seal.png" "$work/company.png" && fail "the preset made no difference"

echo "== the installed program stamps a document (its PDF part is a module beside it)"
# A blank A4 page, written byte for byte with its cross-reference table.
write_pdf() {
  local body="%PDF-1.4"$'\n' offsets=() object
  for object in "<< /Type /Catalog /Pages 2 0 R >>" "<< /Type /Pages /Kids [3 0 R] /Count 1 >>" \
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"; do
    offsets+=("${#body}")
    body+="$((${#offsets[@]})) 0 obj"$'\n'"$object"$'\n'"endobj"$'\n'
  done
  local xref=${#body}
  body+="xref"$'\n'"0 4"$'\n'"0000000000 65535 f "$'\n'
  for offset in "${offsets[@]}"; do body+=$(printf '%010d 00000 n \n' "$offset")$'\n'; done
  body+="trailer"$'\n'"<< /Size 4 /Root 1 0 R >>"$'\n'"startxref"$'\n'"$xref"$'\n'"%%EOF"$'\n'
  printf '%s' "$body" >"$1"
}
write_pdf "$work/blank.pdf"
env -u DISPLAY -u WAYLAND_DISPLAY "$program" stamp "$work/blank.pdf" --shape round --page 1 \
  --at 100,100 -o "$work/stamped.pdf"
[[ $(head -c 5 "$work/stamped.pdf") == %PDF- ]] || fail "stamp wrote no PDF"
[[ $("$program" verify "$work/stamped.pdf") == "no signatures" ]] || fail "verify did not read it"

echo "== the desktop knows the files"
# A private desktop: the tree's MIME types and desktop entry, nothing of the user's.
desktop_home=$work/desktop
mkdir -p "$desktop_home/mime/packages" "$desktop_home/applications" "$work/config"
cp "$mime" "$desktop_home/mime/packages/"
cp "$desktop" "$desktop_home/applications/"
in_desktop() { env XDG_DATA_HOME="$desktop_home" XDG_DATA_DIRS=/usr/share XDG_CONFIG_HOME="$work/config" "$@"; }
in_desktop update-mime-database "$desktop_home/mime"
in_desktop update-desktop-database "$desktop_home/applications"
content_type() { in_desktop gio info --attributes=standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
# xdg-mime asks gio on a GNOME desktop, as a file manager would.
xdg_type() { in_desktop XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$1"; }
types=$work/types
mkdir "$types"
"$program" template round -o "$types/round.json"
printf '{"seal": "square", "text": "张伟"}\n' >"$types/by-hand.json"
printf '{"name": "not a seal"}\n' >"$types/other.json"
printf '{"document": "contract", "seal": "company"}\n' >"$types/other-seal.json"
printf '{include file="header.tpl"}\n' >"$types/page.tpl"
# Other people's files that hold "seal", without an extension that names their type: the desktop
# types them by content, and none of them is ours.
printf '#!/bin/sh\n# "seal": "round"\necho seal\n' >"$types/seal-it"
printf '<?xml version="1.0"?>\n<seal kind="round">"seal"</seal>\n' >"$types/seal-data"
{ printf '\xff\xfe' && printf 'Noto Serif CJK SC\r\n8\r\nseal\r\n' | iconv -f UTF-8 -t UTF-16LE; } >"$types/notes"
# Our own files lose the type with the extension: only the name makes a template.
cp "$presets/company-42mm.tpl" "$types/company-42mm"
while read -r name type; do
  file=$types/$name
  [[ $name == /* ]] && file=$name
  [[ $(content_type "$file") == "$type" ]] || fail "gio: $name is $(content_type "$file"), not $type"
  [[ $(xdg_type "$file") == "$type" ]] || fail "xdg-mime: $name is $(xdg_type "$file"), not $type"
done <<TYPES
$presets/company-42mm.tpl application/x-sealmaker-template
$presets/personal-18mm.json application/x-sealmaker-seal+json
round.json application/x-sealmaker-seal+json
by-hand.json application/x-sealmaker-seal+json
other.json application/json
other-seal.json application/json
page.tpl text/plain
seal-it application/x-shellscript
seal-data application/xml
notes application/octet-stream
company-42mm application/octet-stream
TYPES
grep -q '^MimeType=.*application/pdf;' "$desktop" || fail "the desktop entry no longer opens PDFs"
for type in application/x-sealmaker-template application/x-sealmaker-seal+json; do
  [[ $(in_desktop xdg-mime query default "$type") == "$app_id.desktop" ]] ||
    fail "$type does not open with $app_id.desktop"
done

echo "== the manual page"
# Every command has its part, and the exit statuses are there.
commands=$("$program" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z]\+\) .*/\1/p')
for command in $commands; do
  zcat "$manpage" | grep -qx ".SS $command" || fail "the manual page lacks the command $command"
done
zcat "$manpage" | grep -q '^\.SH "EXIT STATUS"' || fail "the manual page has no exit statuses"
# As a reader sees it on a terminal of 80 columns: the Chinese names of the window's buttons that
# the helps quote are there (they were "?" when help2man ran in the C locale), and no line runs
# past the edge (a help set as it was would, indented in the page).
shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$manpage" 2>/dev/null)
shown_joined=$(tr -s ' \n' ' ' <<<"$shown")
chinese=$(for command in "" $commands; do "$program" help $command; done |
  LC_ALL=C.UTF-8 grep -oP '[\x{3000}-\x{9fff}\x{ff00}-\x{ffef}]+' | sort -u)
[[ -n $chinese ]] || fail "the helps quote no Chinese text: this check would check nothing"
for word in $chinese; do
  [[ $shown_joined == *"$word"* ]] || fail "the manual page does not show $word"
done
widest=$(LC_ALL=C.UTF-8 wc -L <<<"$shown")
((widest <= 80)) || fail "the manual page has lines $widest columns wide: $(LC_ALL=C.UTF-8 awk 'length > 80' <<<"$shown")"

echo "== bash completion"
completion=$prefix/share/bash-completion/completions/sealmaker
mkdir "$work/files" "$work/files/contracts"
touch "$work/files/seal.tpl" "$work/files/seal.json" "$work/files/deal.pdf" "$work/files/notes.txt"
complete_words() { # WORD... : the completions of the last word, in a folder of a few files
  (cd "$work/files" && bash -c 'shopt -s extglob; source "$1"; shift
           COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _sealmaker
           printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@")
}
[[ $(complete_words "$program" re) == render ]] || fail "no command completed"
# The first word is also a file the window opens, or a folder on the way to one.
first_words=$(complete_words "$program" "")
for word in render contracts deal.pdf seal.json seal.tpl; do
  grep -qx "$word" <<<"$first_words" || fail "$word is not completed as the first word"
done
grep -qx notes.txt <<<"$first_words" && fail "a text file is completed as the first word"
for words in "render" "template" "batch" "template -o seal.tpl"; do
  # shellcheck disable=SC2086 # the words are split on purpose
  [[ $(complete_words "$program" $words "") == $'round\nsquare' ]] ||
    fail "no tab completed after $words"
done
[[ $(complete_words "$program" stamp in.pdf --shape "") == $'round\nsquare' ]] ||
  fail "--shape does not complete the tabs"
[[ $(complete_words "$program" stamp in.pdf --page "") == $'last\nall' ]] ||
  fail "--page does not complete last and all"
[[ $(complete_words "$program" render round --format "") == $'png\ngif\nbmp\nsvg' ]] ||
  fail "--format does not complete render's formats"
for tab in round square; do
  expected=$("$program" settings $tab | cut -f1 | sed 's/$/=/')
  [[ $(complete_words "$program" render $tab --set "") == "$expected" ]] ||
    fail "--set does not complete the $tab settings"
  [[ $(complete_words "$program" render $tab --set color = "") == $'red\nblue\ngreen\npurple' ]] ||
    fail "--set color= does not complete the colours"
done
[[ $(complete_words "$program" render round --set pattern = "ma") == map ]] ||
  fail "--set pattern= does not complete the picture names"
[[ $(complete_words "$program" help st) == stamp ]] || fail "help does not complete commands"

echo "== help and version"
"$program" --help | grep -q "^Usage: sealmaker" || fail "--help prints no usage"
[[ $("$program" --version | head -n 1) == "sealmaker $version" ]] || fail "--version is not $version"
"$program" --version | grep -qx "There is NO WARRANTY, to the extent permitted by law." ||
  fail "--version says nothing of the warranty"
"$program" --help | grep -q "^Report bugs to: " || fail "--help does not say where bugs go"

if [[ -n $tree_test ]]; then
  echo "== the window and the icon, from PREFIX/bin"
  copy=$prefix/bin/$(basename "$tree_test")
  cp "$tree_test" "$copy"
  status=0
  SEALMAKER_INSTALL_PREFIX=$prefix "$copy" || status=$?
  rm "$copy"
  ((status == 0)) || fail "installed_tree_test failed"
fi
echo "the installed tree is complete"
