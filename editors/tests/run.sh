#!/bin/sh
# Runs one editor's test of the syntax colouring and the file type's
# settings on the sample files, the assertion files beside the VS Code
# grammar (editors/vscode/syntaxes/*.test.mc).
# usage: run.sh vim|emacs|vscode MCGEN
# (MCGEN: the formatter, which the samples' layout must be that of.)
#    or: run.sh vsix OUT_DIR
# (the VS Code extension's package, made into OUT_DIR and checked.)
# Exit status 77: the editor (or node and the npm packages) is missing; with
# MODEGEN_REQUIRE_INTEGRATIONS=1 that is a failure instead.
set -eu
editors="$(cd "$(dirname "$0")/.." && pwd)"
editor="$1"
mcgen="$2"
case "$mcgen" in /*) ;; *) mcgen="$PWD/$mcgen" ;; esac
samples="$(ls "$editors"/vscode/syntaxes/*.test.mc)"

skip() {
  echo "skipped: $1"
  [ "${MODEGEN_REQUIRE_INTEGRATIONS:-0}" = 1 ] && exit 1
  exit 77
}

# The npm packages of package-lock.json, installed beside the extension or,
# for a copy of the tree, where MODEGEN_NODE_MODULES says; skipped without
# node or without the package PACKAGE among them.
node_modules() {  # node_modules PACKAGE
  command -v node >/dev/null || skip "node is not installed (Debian: apt-get install nodejs npm)"
  modules="$editors/vscode/node_modules"
  [ -d "$modules" ] || modules="${MODEGEN_NODE_MODULES:-$modules}"
  [ -d "$modules/$1" ] || skip "the npm packages are not installed (npm ci in editors/vscode)"
}

case "$editor" in
  vim)
    command -v nvim >/dev/null || skip "nvim is not installed (Debian: apt-get install neovim)"
    dir="$(mktemp -d)"
    trap 'rm -rf "$dir"' EXIT
    result="$dir/result"
    MCGEN="$mcgen" MC_SAMPLES="$samples" MC_RESULT="$result" nvim --headless -u NONE -i NONE -n \
      --cmd "set runtimepath^=$editors/vim" -c 'filetype plugin indent on' -c 'syntax on' \
      -c "source $editors/vim/test/syntax_test.vim" </dev/null >/dev/null 2>&1 || true
    # The script writes the file at its end, empty when all held.
    [ -f "$result" ] || { echo "nvim did not run the test to its end"; exit 1; }
    [ -s "$result" ] && { cat "$result"; exit 1; }
    echo "nvim: every syntax group and setting as expected"
    ;;
  emacs)
    command -v emacs >/dev/null || skip "emacs is not installed (Debian: apt-get install emacs-nox)"
    log="$(mktemp)"
    trap 'rm -f "$log"' EXIT
    # shellcheck disable=SC2086 # one sample a word
    if ! MCGEN="$mcgen" emacs --batch -Q -L "$editors/emacs" \
        -l "$editors/emacs/test/mc-mode-test.el" -f mc-test-run $samples >"$log" 2>&1; then
      grep -v '^Indenting region' "$log"
      exit 1
    fi
    echo "emacs: every face, the indentation and the settings as expected"
    ;;
  vscode)
    node_modules vscode-tmgrammar-test
    NODE_PATH="$modules" node "$editors/vscode/test/run.js"
    ;;
  vsix)
    # vsce runs npm for the extension's bundling script.
    node_modules @vscode/vsce
    command -v npm >/dev/null || skip "npm is not installed (Debian: apt-get install npm)"
    NODE_PATH="$modules" node "$editors/vscode/test/package.js" "$2"
    ;;
  *)
    echo "usage: run.sh vim|emacs|vscode MCGEN, or run.sh vsix OUT_DIR" >&2
    exit 2
    ;;
esac
