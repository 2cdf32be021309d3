# bash completion for mcgen: its options, their values and model files.
# Made from mcgen's options table; the tests compare it with it.

# COMPREPLY: the values of option $1 that start with $2; fails for an
# option that takes none.
_mcgen_values() {
  case "$1" in
    -o|--out-dir|--out-dir=|-I|--import-dir|--import-dir=)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "$2") ;;
    --model|--model=|--depfile|--depfile=|--depfile-target|--depfile-target=|--stamp|--stamp=|--ahead-of-build|--ahead-of-build=|--outputs-file|--outputs-file=|--names-file|--names-file=|--commands-out|--commands-out=|--graph-out|--graph-out=)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$2") ;;
    --graph|--graph=) mapfile -t COMPREPLY < <(compgen -W 'dot mermaid' -- "$2") ;;
    --color|--color=) mapfile -t COMPREPLY < <(compgen -W 'auto always never' -- "$2") ;;
    --diagnostics-format|--diagnostics-format=) mapfile -t COMPREPLY < <(compgen -W 'text sarif' -- "$2") ;;
    -fmax-errors|-fmax-errors=) ;;  # a number: nothing to offer
    --umbrella|--umbrella=) ;;  # a new name: nothing to offer
    -Werror=|-Wno-error=) mapfile -t COMPREPLY < <(compgen -W 'trigger-arguments bottom-service' -- "$2") ;;
    *) return 1 ;;
  esac
}

# COMPREPLY: model files that start with $1, and folders to look in.
_mcgen_models() {
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -d -- "$1"; compgen -f -X '!*.mc' -- "$1")
}

_mcgen() {
  local cur="${COMP_WORDS[COMP_CWORD]}" prev="" option i
  ((COMP_CWORD > 0)) && prev="${COMP_WORDS[COMP_CWORD - 1]}"
  COMPREPLY=()
  # After "--" every word is a model file.
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == -- ]]; then
      _mcgen_models "$cur"
      return 0
    fi
  done
  # "--color=al": with "=" among COMP_WORDBREAKS, as by default, the "="
  # is a word of its own; without, the value is completed inside the word.
  if [[ $cur == = ]]; then
    _mcgen_values "$prev=" ""
    return 0
  fi
  if [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    _mcgen_values "${COMP_WORDS[COMP_CWORD - 2]}=" "$cur"
    return 0
  fi
  if [[ $cur == -*=* ]]; then
    option="${cur%%=*}"
    _mcgen_values "$option=" "${cur#*=}" && COMPREPLY=("${COMPREPLY[@]/#/$option=}")
    return 0
  fi
  [[ $prev == -* ]] && _mcgen_values "$prev" "$cur" && return 0
  case "$cur" in
    -W*) mapfile -t COMPREPLY < <(compgen -W '-Wtrigger-arguments -Wno-trigger-arguments -Werror=trigger-arguments -Wno-error=trigger-arguments -Wbottom-service -Wno-bottom-service -Werror=bottom-service -Wno-error=bottom-service -Werror' -- "$cur") ;;
    -*)
      mapfile -t COMPREPLY < <(compgen -W '-o --out-dir -I --import-dir --model= --depfile --depfile-target --stamp --if-unstamped --ahead-of-build --umbrella --doc-comments --prune --list-outputs --outputs-file --names-file --commands-out --graph= --graph-out --werror --color= --no-source -fmax-errors= --diagnostics-format= --format -i --in-place --check -h --help --version --' -- "$cur")
      [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null ;;
    *) _mcgen_models "$cur" ;;
  esac
  return 0
}
complete -F _mcgen mcgen
