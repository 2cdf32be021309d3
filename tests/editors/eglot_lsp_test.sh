#!/bin/sh
# Emacs with eglot (emacs --batch, with Debian's site start, which finds
# eglot), set up as docs/editors.md says, drives mcgen-lsp through the
# session of Neovim's test; what it received must be lsp_session.expected.
# Then, in a workspace of 2,000 model files, it ends with complete
# references and rename, as Neovim does: lsp_index_session.expected.
# usage: eglot_lsp_test.sh MCGEN_LSP
# Exit status 77: Emacs or eglot is missing (a failure with
# MODEGEN_REQUIRE_INTEGRATIONS=1).
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
skip() {
  echo "skipped: $1"
  [ "${MODEGEN_REQUIRE_INTEGRATIONS:-0}" = 1 ] && exit 1
  exit 77
}
command -v emacs >/dev/null || skip "emacs is not installed (Debian: apt-get install emacs-nox)"
emacs --batch --eval "(require 'eglot)" >/dev/null 2>&1 ||
  skip "eglot is not installed (Debian: apt-get install elpa-eglot)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/model"
. "$here/lsp_model.sh"
write_lsp_model "$dir/model"
# The set-up of docs/editors.md, as it stands there, with mcgen-lsp on the
# PATH.
sed -n '/<!-- emacs set-up -->/,/<!-- end of emacs set-up -->/{/^```/d;/^<!--/d;p;}' \
  "$here/../../docs/editors.md" >"$dir/setup.el"
[ -s "$dir/setup.el" ] || { echo "docs/editors.md has no Emacs set-up" >&2; exit 1; }
mkdir "$dir/bin"
ln -s "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" "$dir/bin/mcgen-lsp"
# session SCRIPT MODEL EXPECTED: Emacs runs SCRIPT on the model in folder
# MODEL; what it received must be EXPECTED.
session() {
  PATH="$dir/bin:$PATH" EMACS_SETUP="$dir/setup.el" MODEL_DIR="$(cd "$dir/$2" && pwd -P)" \
    RESULT="$dir/$2.result" HOME="$dir" \
    emacs --batch -l "$here/$1" </dev/null >"$dir/$2.log" 2>&1 || true
  same_result "$here/$3" "$dir/$2.result" "$dir/$2.log"
}
session eglot_lsp_test.el model lsp_session.expected
mkdir "$dir/large"
write_large_workspace "$dir/large" 2000
session eglot_lsp_index_test.el large lsp_index_session.expected
