#!/usr/bin/env bash
# Installs this build into a fresh prefix and checks what a user reaches
# there: `man mcgen` through MANPATH, and the bash completion loaded from its
# folder as bash-completion loads it.
#
#   tests/install_test.sh BUILD_DIR
set -euo pipefail

build_dir="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

# The schemas of mcgen --describe=json and of a generator's answer, where the
# documentation says.
for schema in model.schema.json generator-answer.schema.json; do
  cmp -s "$prefix/share/modegen/$schema" "$(dirname "$0")/../docs/$schema" ||
    fail "the installed share/modegen/$schema is not docs/$schema"
done
echo "ok: the JSON Schemas are installed in share/modegen"

if ! command -v man >/dev/null; then
  [ "${MODEGEN_REQUIRE_INTEGRATIONS:-}" = 1 ] && fail "no man to read the manual page with"
  echo "skipped: no man to read the manual page with (Debian: man-db)"
  exit 77
fi

page="$(MANPATH="$prefix/share/man" man -w mcgen)" || fail "man -w mcgen finds no page"
[ "$page" = "$prefix/share/man/man1/mcgen.1" ] || fail "man -w mcgen: $page"
MANPATH="$prefix/share/man" MANWIDTH=80 man mcgen 2>&1 | grep -q -- '--out-dir DIR' ||
  fail "man mcgen does not show the options"
echo "ok: man mcgen shows the installed page"

completion="$prefix/share/bash-completion/completions/mcgen"
[ -f "$completion" ] || fail "no $completion"
offered="$(bash -c 'source "$1" && complete -p mcgen && COMP_WORDS=(mcgen --graph =) &&
  COMP_CWORD=2 && _mcgen && echo "${COMPREPLY[*]}"' bash "$completion")"
[ "$offered" = "$(printf 'complete -F _mcgen mcgen\ndot mermaid svg')" ] ||
  fail "the installed completion: $offered"
echo "ok: the installed completion completes mcgen"
