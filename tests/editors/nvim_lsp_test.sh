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
# session SCRIPT MODEL EXPECTED: Neovim runs SCRIPT on the model in folder
# MODEL; what it received must be EXPECTED.
session() {
  PATH="$dir/bin:$PATH" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" \
    MODEL_DIR="$(cd "$dir/$2" && pwd -P)" RESULT="$dir/$2.result" SESSION_LUA="$here/nvim_lsp_client.lua" \
    nvim --headless -i NONE -n -c "luafile $here/$1" </dev/null >"$dir/$2.log" 2>&1 || true
  same_result "$here/$3" "$dir/$2.result" "$dir/$2.log"
}
session nvim_lsp_test.lua model lsp_session.expected
mkdir "$dir/large"
write_large_workspace "$dir/large" 2000
session nvim_lsp_index_test.lua large lsp_index_session.expected
