# bash completion for mcgen: its options, their values and model files.
# Made from mcgen's options table; the tests compare it with it.

# COMPREPLY: the values of option $1 that start with $2; fails for an
# option that takes none.
_mcgen_values() {
  case "$1" in
    -o|--out-dir|--out-dir=|-I|--import-dir|--import-dir=)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "$2") ;;
    --model|--model=|--depfile|--depfile=|--depfile-target|--depfile-target=|--stamp|--stamp=|--ahead-of-build|--ahead-of-build=|--outputs-file|--outputs-file=|--names-file|--names-file=|--commands-out|--commands-out=|--graph-out|--graph-out=|--describe-out|--describe-out=|--generator-path|--generator-path=)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$2") ;;
    --against|--against=)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "$2") ;;
    --doc|--doc=) mapfile -t COMPREPLY < <(compgen -W 'markdown html' -- "$2") ;;
    --graph|--graph=) mapfile -t COMPREPLY < <(compgen -W 'dot mermaid svg' -- "$2") ;;
    --describe|--describe=) mapfile -t COMPREPLY < <(compgen -W 'json' -- "$2") ;;
    --color|--color=) mapfile -t COMPREPLY < <(compgen -W 'auto always never' -- "$2") ;;
    --diagnostics-format|--diagnostics-format=) mapfile -t COMPREPLY < <(compgen -W 'text sarif github' -- "$2") ;;
    --breaking|--breaking=) mapfile -t COMPREPLY < <(compgen -W 'source provider build behaviour all' -- "$2") ;;
    --lint=) mapfile -t COMPREPLY < <(compgen -W 'minimal standard comments' -- "$2") ;;
    --generator-timeout|--generator-timeout=|-fmax-errors|-fmax-errors=) ;;  # a number: nothing to offer
    --umbrella|--umbrella=) ;;  # a new name: nothing to offer
    --generator|--generator=) ;;  # a generator: nothing to offer
    -Werror=|-Wno-error=) mapfile -t COMPREPLY < <(compgen -W 'trigger-arguments bottom-service generator-warning ignored-qualifiers unchecked-type breaking-component-removed breaking-status-variable-removed breaking-status-type-changed breaking-service-removed breaking-service-changed breaking-header-removed breaking-header-renamed breaking-demon-provider-changed breaking-file-removed breaking-top-service-added breaking-bottom-service-added breaking-bottom-service-changed breaking-outputs-added breaking-outputs-removed breaking-demon-service-changed breaking-demon-order-changed lint-unused-import lint-unused-status-type lint-status-type-name lint-component-name lint-service-name lint-variable-name lint-parameter-name lint-unused-component lint-missing-doc-comment' -- "$2") ;;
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
    -W*) mapfile -t COMPREPLY < <(compgen -W '-Wtrigger-arguments -Wno-trigger-arguments -Werror=trigger-arguments -Wno-error=trigger-arguments -Wbottom-service -Wno-bottom-service -Werror=bottom-service -Wno-error=bottom-service -Wgenerator-warning -Wno-generator-warning -Werror=generator-warning -Wno-error=generator-warning -Wignored-qualifiers -Wno-ignored-qualifiers -Werror=ignored-qualifiers -Wno-error=ignored-qualifiers -Wunchecked-type -Wno-unchecked-type -Werror=unchecked-type -Wno-error=unchecked-type -Wbreaking-component-removed -Wno-breaking-component-removed -Werror=breaking-component-removed -Wno-error=breaking-component-removed -Wbreaking-status-variable-removed -Wno-breaking-status-variable-removed -Werror=breaking-status-variable-removed -Wno-error=breaking-status-variable-removed -Wbreaking-status-type-changed -Wno-breaking-status-type-changed -Werror=breaking-status-type-changed -Wno-error=breaking-status-type-changed -Wbreaking-service-removed -Wno-breaking-service-removed -Werror=breaking-service-removed -Wno-error=breaking-service-removed -Wbreaking-service-changed -Wno-breaking-service-changed -Werror=breaking-service-changed -Wno-error=breaking-service-changed -Wbreaking-header-removed -Wno-breaking-header-removed -Werror=breaking-header-removed -Wno-error=breaking-header-removed -Wbreaking-header-renamed -Wno-breaking-header-renamed -Werror=breaking-header-renamed -Wno-error=breaking-header-renamed -Wbreaking-demon-provider-changed -Wno-breaking-demon-provider-changed -Werror=breaking-demon-provider-changed -Wno-error=breaking-demon-provider-changed -Wbreaking-file-removed -Wno-breaking-file-removed -Werror=breaking-file-removed -Wno-error=breaking-file-removed -Wbreaking-top-service-added -Wno-breaking-top-service-added -Werror=breaking-top-service-added -Wno-error=breaking-top-service-added -Wbreaking-bottom-service-added -Wno-breaking-bottom-service-added -Werror=breaking-bottom-service-added -Wno-error=breaking-bottom-service-added -Wbreaking-bottom-service-changed -Wno-breaking-bottom-service-changed -Werror=breaking-bottom-service-changed -Wno-error=breaking-bottom-service-changed -Wbreaking-outputs-added -Wno-breaking-outputs-added -Werror=breaking-outputs-added -Wno-error=breaking-outputs-added -Wbreaking-outputs-removed -Wno-breaking-outputs-removed -Werror=breaking-outputs-removed -Wno-error=breaking-outputs-removed -Wbreaking-demon-service-changed -Wno-breaking-demon-service-changed -Werror=breaking-demon-service-changed -Wno-error=breaking-demon-service-changed -Wbreaking-demon-order-changed -Wno-breaking-demon-order-changed -Werror=breaking-demon-order-changed -Wno-error=breaking-demon-order-changed -Wlint-unused-import -Wno-lint-unused-import -Werror=lint-unused-import -Wno-error=lint-unused-import -Wlint-unused-status-type -Wno-lint-unused-status-type -Werror=lint-unused-status-type -Wno-error=lint-unused-status-type -Wlint-status-type-name -Wno-lint-status-type-name -Werror=lint-status-type-name -Wno-error=lint-status-type-name -Wlint-component-name -Wno-lint-component-name -Werror=lint-component-name -Wno-error=lint-component-name -Wlint-service-name -Wno-lint-service-name -Werror=lint-service-name -Wno-error=lint-service-name -Wlint-variable-name -Wno-lint-variable-name -Werror=lint-variable-name -Wno-error=lint-variable-name -Wlint-parameter-name -Wno-lint-parameter-name -Werror=lint-parameter-name -Wno-error=lint-parameter-name -Wlint-unused-component -Wno-lint-unused-component -Werror=lint-unused-component -Wno-error=lint-unused-component -Wlint-missing-doc-comment -Wno-lint-missing-doc-comment -Werror=lint-missing-doc-comment -Wno-error=lint-missing-doc-comment -Werror' -- "$cur") ;;
    -*)
      mapfile -t COMPREPLY < <(compgen -W '-o --out-dir -I --import-dir --model= --depfile --depfile-target --stamp --if-unstamped --ahead-of-build --umbrella --mocks --doc= --doc-comments --prune --list-outputs --outputs-file --names-file --commands-out --graph= --graph-out --describe= --describe-out --generator= --generator-path --generator-timeout= --werror --color= --no-source -fmax-errors= --diagnostics-format= --against= --breaking= --lint --format -i --in-place --check -h --help --version --' -- "$cur")
      [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null ;;
    *) _mcgen_models "$cur" ;;
  esac
  return 0
}
complete -F _mcgen mcgen
