#!/bin/sh
# Neovim (nvim --headless), set up as docs/editors.md says (one init.lua:
# the editors/vim plugin and mcgen-lsp), drives mcgen-lsp through a session
# of requests; what it received must be lsp_session.expected. Then, in a
# workspace of 2,000 model files, it is shown the index's progress and ends
# with complete references and rename: lsp_index_session.expected.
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
# The configuration file of docs/editors.md, as it stands there, as the
# user's one init.lua, with the source tree's path in place of
# /path/to/modegen and mcgen-lsp on the PATH.
source_dir="$(cd "$here/../.." && pwd)"
mkdir -p "$dir/config/nvim" "$dir/data"
sed -n '/<!-- neovim set-up -->/,/<!-- end of neovim set-up -->/{/^```/d;/^<!--/d;p;}' \
  "$source_dir/docs/editors.md" >"$dir/config/nvim/init.lua"
grep -q "/path/to/modegen/editors/vim" "$dir/config/nvim/init.lua" ||
  { echo "docs/editors.md: the Neovim set-up does not load /path/to/modegen/editors/vim" >&2; exit 1; }
sed -i "s|/path/to/modegen|$source_dir|" "$dir/config/nvim/init.lua"
mkdir "$dir/bin"
ln -s "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" "$dir/bin/mcgen-lsp"
PATH="$dir/bin:$PATH" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" \
  MODEL_DIR="$(cd "$dir/model" && pwd -P)" RESULT="$dir/result" \
  nvim --headless -i NONE -n -c "luafile $here/nvim_lsp_test.lua" \
  </dev/null >"$dir/nvim.log" 2>&1 || true
if ! diff -u "$here/lsp_session.expected" "$dir/result"; then
  cat "$dir/nvim.log"
  exit 1
fi
mkdir "$dir/large"
write_large_workspace "$dir/large" 2000
PATH="$dir/bin:$PATH" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" \
  MODEL_DIR="$(cd "$dir/large" && pwd -P)" RESULT="$dir/large-result" \
  nvim --headless -i NONE -n -c "luafile $here/nvim_lsp_index_test.lua" \
  </dev/null >"$dir/nvim-large.log" 2>&1 || true
if ! diff -u "$here/lsp_index_session.expected" "$dir/large-result"; then
  cat "$dir/nvim-large.log"
  exit 1
fi
