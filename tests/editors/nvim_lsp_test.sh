#!/bin/sh
# Neovim (nvim --headless), set up as docs/editors.md says, drives mcgen-lsp
# through a session of requests; what it received must be
# lsp_session.expected.
# usage: nvim_lsp_test.sh MCGEN_LSP
# Exit status 77: Neovim is missing (a failure with MODEGEN_REQUIRE_INTEGRATIONS=1).
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
if ! command -v nvim >/dev/null; then
  echo "skipped: nvim is not installed (Debian: apt-get install neovim)"
  [ "${MODEGEN_REQUIRE_INTEGRATIONS:-0}" = 1 ] && exit 1
  exit 77
fi
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/model"
. "$here/lsp_model.sh"
write_lsp_model "$dir/model"
# The configuration of docs/editors.md, as it stands there, with mcgen-lsp
# on the PATH.
sed -n '/<!-- neovim set-up -->/,/<!-- end of neovim set-up -->/{/^```/d;/^<!--/d;p;}' \
  "$here/../../docs/editors.md" >"$dir/init.lua"
[ -s "$dir/init.lua" ] || { echo "docs/editors.md has no Neovim set-up" >&2; exit 1; }
mkdir "$dir/bin"
ln -s "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" "$dir/bin/mcgen-lsp"
PATH="$dir/bin:$PATH" MODEL_DIR="$(cd "$dir/model" && pwd -P)" RESULT="$dir/result" \
  nvim --headless -u "$dir/init.lua" -i NONE -n -c "luafile $here/nvim_lsp_test.lua" \
  </dev/null >"$dir/nvim.log" 2>&1 || true
if ! diff -u "$here/lsp_session.expected" "$dir/result"; then
  cat "$dir/nvim.log"
  exit 1
fi
