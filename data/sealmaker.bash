# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for sealmaker: the commands, their options, the tabs (as a command's word and
# for --shape), the pages, formats and colours, and the setting names and named values that
# `sealmaker settings round|square` lists for --set.

_sealmaker_tab() {
  local word
  for word in "${COMP_WORDS[@]:2:COMP_CWORD-2}"; do
    case $word in
      round | square)
        echo "$word"
        return
        ;;
    esac
  done
}

# The first column of `sealmaker settings TAB`, the names --set takes.
_sealmaker_setting_names() {
  "$1" settings "$2" 2>/dev/null | cut -f1 | grep -E '^[A-Za-z][A-Za-z0-9_-]*$'
}

# The formats --format takes for command $2, as its help names them from the program's table of
# formats: the usage's "[--format png|gif]", or an option's "... format: pdf, the only one".
_sealmaker_formats() {
  "$1" help "$2" 2>/dev/null |
    sed -n -e 's/.*\[--format \([a-z|]*\)\].*/\1/p' \
      -e 's/^ *--format <FORMAT> .*: \([a-z]*\), the only one$/\1/p' | tr '|' '\n'
}

# The named values of setting $3 ("red", "arc", "star"): its last column without ranges.
_sealmaker_setting_values() {
  "$1" settings "$2" 2>/dev/null | awk -F '\t' -v name="$3" '$1 == name { print $5 }' |
    tr '|' '\n' | grep -vE '\.\.|^text$'
}

_sealmaker() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]}
  local commands="render batch template convert settings patterns stamp verify help"
  COMPREPLY=()

  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "$commands --help --version" -- "$cur")
    # Or a file for the window: a template, a seal file or a PDF, and the folders on the way.
    if [[ $cur != -* ]]; then
      compopt -o filenames 2>/dev/null
      mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -d -- "$cur"
        compgen -f -X '!*.@(tpl|json|pdf)' -- "$cur")
    fi
    return
  fi
  if [[ ${COMP_WORDS[1]} == help ]]; then
    ((COMP_CWORD == 2)) && mapfile -t COMPREPLY < <(compgen -W "${commands% help}" -- "$cur")
    return
  fi

  # --set NAME=VALUE: bash splits the word at "=", so VALUE follows the words NAME and "=".
  if ((COMP_CWORD >= 4)) && [[ ${COMP_WORDS[COMP_CWORD - 3]} == --set ]] && [[ $prev == = ]]; then
    local tab
    tab=$(_sealmaker_tab)
    [[ -n $tab ]] || return
    mapfile -t COMPREPLY < <(compgen -W "$(_sealmaker_setting_values "${COMP_WORDS[0]}" "$tab" \
      "${COMP_WORDS[COMP_CWORD - 2]}")" -- "$cur")
    return
  fi

  local command=${COMP_WORDS[1]}
  case $prev in
    -o | --output | --password-file | --sign-password-file | --sign | --trust | --pkcs11-module \
      | --chain)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
    -t | --template)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -X '!*.@(tpl|json)' -- "$cur"; compgen -d -- "$cur")
      return
      ;;
    --csv | --jobs)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -X '!*.csv' -- "$cur"; compgen -d -- "$cur")
      return
      ;;
    --color)
      mapfile -t COMPREPLY < <(compgen -W "red blue green purple" -- "$cur")
      return
      ;;
    --shape)
      mapfile -t COMPREPLY < <(compgen -W "round square" -- "$cur")
      return
      ;;
    --page)
      mapfile -t COMPREPLY < <(compgen -W "last all" -- "$cur")
      return
      ;;
    --match)
      mapfile -t COMPREPLY < <(compgen -W "first last all" -- "$cur")
      return
      ;;
    --cross-edge)
      mapfile -t COMPREPLY < <(compgen -W "right left top bottom" -- "$cur")
      return
      ;;
    --format)
      mapfile -t COMPREPLY < <(compgen -W "$(_sealmaker_formats "${COMP_WORDS[0]}" "$command")" \
        -- "$cur")
      return
      ;;
    --set)
      local tab
      tab=$(_sealmaker_tab)
      [[ -n $tab ]] || return
      compopt -o nospace 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -W "$(_sealmaker_setting_names "${COMP_WORDS[0]}" "$tab")" \
        -S = -- "$cur")
      return
      ;;
  esac

  # The tab, until one is given, wherever an option's value is not due.
  case $command in
    render | template | batch | settings)
      if [[ $cur != -* && -z $(_sealmaker_tab) ]]; then
        mapfile -t COMPREPLY < <(compgen -W "round square" -- "$cur")
        return
      fi
      ;;
  esac

  local options
  case $command in
    render) options="-t --set -o --format --transparent" ;;
    template) options="-t --set -o --format" ;;
    batch) options="-t --csv -o --transparent --quiet" ;;
    patterns) options="--color -o --format" ;;
    stamp)
      options="-o -t --shape --set --page --at --cross-page --pages --cross-y --allow-unsigning"
      options+=" --format --password-file --sign --sign-password-file --reason --location"
      options+=" --contact --tsa --pkcs11-module --chain --level --ocsp-response --crl"
      options+=" --ink --opacity --at-text --match --offset --cross-x --cross-edge --cross-max"
      options+=" --cross-required --jobs --quiet"
      ;;
    verify) options="--trust --json" ;;
    settings | convert) options="" ;;
    *) options="" ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options --help" -- "$cur")
    return
  fi
  case $command in
    convert)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      ;;
    stamp | verify)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -X '!*.[pP][dD][fF]' -- "$cur"; compgen -d -- "$cur")
      ;;
  esac
}

complete -F _sealmaker sealmaker
