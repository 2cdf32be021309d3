#!/usr/bin/env bash
# Builds the Bazel example of docs/build-integration.md, as it stands, with
# mode_component_library at each step of a project's life, and checks what
# each build runs (from Bazel's execution log) and what it leaves in the
# target's header folders:
#  - with a disk cache and an HTTP remote cache (a small server of this
#    test's own on 127.0.0.1), on one output base;
#  - cleaned and built again from the disk cache alone: every action a hit;
#  - from a copy of the project at another path, on a second output base, as
#    a second machine would, with the HTTP cache alone: every action a hit,
#    and the same steps again;
#  - the output group of the build's commands, collected as the docs say.
# The walks declare no repository nlohmann_json, which mcgen and the rule do
# not need; the language server, @modegen//:mcgen-lsp, is built once, with
# the lines of the docs that provide it, and asked to initialize, and a
# target with a generator of one's own (the example's) built with them.
# Bazel builds offline, with the WORKSPACE and .bazelrc of the docs as they
# stand: rules_java from Debian's package, and modegen's stand-in rules_cc
# (bazel/rules_cc), which forwards to Bazel's own C++ rules.
#
#   tests/bazel/run.sh WORK_DIR VERSION
#
# VERSION is the project's version, which the module, mcgen and mcgen-lsp
# must state. Exits with 77 (skipped) when bazel, python3, jq or Debian's
# nlohmann-json3-dev is missing, unless MODEGEN_REQUIRE_INTEGRATIONS=1.
# MODEGEN_JOBS sets Bazel's --jobs (4).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"
work="$1"
version="$2"
jobs="${MODEGEN_JOBS:-4}"

missing() {  # missing WHAT: skipped, or failed where integrations are required
  if [ "${MODEGEN_REQUIRE_INTEGRATIONS:-}" = 1 ]; then
    echo "FAILED: $1 is not installed, and MODEGEN_REQUIRE_INTEGRATIONS=1" >&2
    exit 1
  fi
  echo "skipped: $1 is not installed"
  exit 77
}
for tool in bazel python3 jq; do
  command -v "$tool" >/dev/null || missing "$tool"
done
# The language server's JSON library, where the docs' WORKSPACE lines find it.
[ -f /usr/include/nlohmann/json.hpp ] || missing "nlohmann-json3-dev (/usr/include/nlohmann)"

begin() {  # begin STEP
  step="$1"
  started="$SECONDS"
}
ok() {  # ok [WHAT RAN]: the step passed; how long it took, for the log
  echo "ok: $step${1:+ ($1)}, $((SECONDS - started)) s"
}
fail() {
  echo "FAILED: $step: $*" >&2
  exit 1
}

# Bazel leaves its outputs read-only.
remove_tree() {
  if [ -e "$1" ]; then chmod -R u+w "$1" && rm -rf "$1"; fi
}
remove_tree "$work"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
root="$work/bazel-root"
server_pid=""
workspaces=()

# Each output base is a server of its own; none outlives the test, and
# --max_idle_secs stops one that a killed test leaves behind. The system's
# bazelrc stays: Debian's names Bazel's install base there (and asks for
# --sandbox_debug, which the docs' .bazelrc turns off again).
bz() {  # (the machine's bazel: a step runs the docs' commands with a bazel of its own)
  command bazel --nohome_rc --output_user_root="$root" --max_idle_secs=300 "$@"
}
finish() {
  local workspace
  for workspace in "${workspaces[@]}"; do
    (cd "$workspace" && bz shutdown) >/dev/null 2>&1 || true
  done
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
}
trap finish EXIT

# --- the example, from the docs ----------------------------------------------
begin "extract the example"
ws="$work/alarm_panel"
mkdir -p "$ws"
extracted="$(awk -v ws="$ws" '
  /^<!-- bazel example: .* -->$/ { path = $4; next }
  path != "" && /^```/ && !inside {
    inside = 1; file = ws "/" path
    folder = file; sub("/[^/]*$", "", folder); system("mkdir -p \"" folder "\"")
    printf "" > file; next
  }
  inside && /^```$/ { inside = 0; close(file); print path; path = ""; next }
  inside { print > file }
' "$source_dir/docs/build-integration.md" | sort | tr '\n' ' ')"
[ "$extracted" = ".bazelrc BUILD.bazel MODULE.bazel WORKSPACE alarm/BUILD.bazel alarm/alarm.mc devices/BUILD.bazel devices/devices.mc main.cpp " ] ||
  fail "docs/build-integration.md: the example's files are '$extracted'"
# mcgen and the rule need no JSON library: the walks build without one.
if grep -q nlohmann_json "$ws/WORKSPACE"; then fail "the example's WORKSPACE names nlohmann_json"; fi
mkdir -p "$ws/third_party"
ln -s "$source_dir" "$ws/third_party/modegen"
# A model of the same name beside the importing one, in no target: a build
# that read an undeclared file would find it first and fail.
cat >"$ws/alarm/devices.mc" <<'EOF'
status LEVEL : not a model;
EOF
workspaces+=("$ws")

# --- checks ----------------------------------------------------------------
log="$work/execution.json"
out="$work/build.out"
cache_flags=()

# mcgen, a tool of the build, is built without optimisation: most of the
# test's time is its first build, and the steps do not depend on it.
build_flags=(--jobs="$jobs" --color=no --curses=no --noshow_progress
             --host_compilation_mode=fastbuild)

build() {  # build: the status is the build's
  bz build "${build_flags[@]}" --execution_log_json_file="$log" "${cache_flags[@]}" \
    //:alarm_panel >"$out" 2>&1
}

# The spawns of the last build: "MNEMONIC hit" or "MNEMONIC ran", one a
# line, counted.
spawns() {
  python3 "$here/execution_log.py" "$log" | sort | uniq -c | awk '{ print $2 "=" $1 ":" $3 }' |
    tr '\n' ' ' | sed 's/ $//'
}
# The mnemonics of the spawns that ran, each once.
ran() {
  python3 "$here/execution_log.py" "$log" | awk '$2 == "ran" { print $1 }' | sort -u |
    tr '\n' ' ' | sed 's/ $//'
}

expect() {  # expect WHAT ACTUAL EXPECTED
  [ "$2" = "$3" ] || { cat "$out" >&2; fail "$1: '$2', expected '$3'"; }
}

builds() {  # builds: the build succeeds
  build || { cat "$out" >&2; fail "the build failed"; }
}

headers() {  # headers TARGET: every file in the target's folder, hidden ones too
  ls -A "$ws/bazel-bin/$1/$1.mode_headers" | tr '\n' ' ' | sed 's/ $//'
}

header_texts() {  # header_texts NAME: the text of every header, for changed
  (cd "$ws/bazel-bin" && md5sum devices/devices.mode_headers/* alarm/alarm.mode_headers/*) \
    >"$work/$1.texts"
}
changed() {  # changed BEFORE AFTER: the headers whose text differs
  diff "$work/$1.texts" "$work/$2.texts" | sed -n 's|^> [^ ]*  .*/||p' | sort | tr '\n' ' ' |
    sed 's/ $//'
}

program_prints() {  # program_prints EXPECTED
  expect "the program's output" "$("$ws/bazel-bin/alarm_panel")" "$1"
}

replace() {  # replace FILE OLD NEW: OLD must be in FILE
  grep -qF -- "$2" "$1" || fail "'$2' is not in $1"
  sed -i "s|$2|$3|" "$1"
}

devices_headers="lamp.H siren.H"
alarm_headers="alarm.H alarm_status_constraint_LEVEL_updates_lamp.H alarm_status_type_refinement.H"

# The steps of a project's life, on the workspace $ws with $cache_flags.
# EXPECT_FIRST: what the first build's spawns did ("ran" or "hit"); WALK names
# the walk, so that each walk's comment is new to the caches.
walk() {  # walk WALK EXPECT_FIRST
  local walk="$1"
  begin "$walk: first build"
  builds
  expect "headers of //devices" "$(headers devices)" "$devices_headers"
  expect "headers of //alarm" "$(headers alarm)" "$alarm_headers"
  grep -q "typedef status < int > LEVEL;" "$ws/bazel-bin/alarm/alarm.mode_headers/alarm.H" ||
    fail "alarm.H does not say status < int >"
  program_prints "lamp: light
level 3"
  case "$2" in
    ran) expect "actions that ran" "$(ran)" "CppCompile CppLink ModeComponentHeaders" ;;
    hit) expect "actions that ran" "$(ran)" "" ;;
  esac
  ok "$(spawns)"

  begin "$walk: no-op build"
  builds
  expect "spawns" "$(spawns)" ""
  ok

  begin "$walk: comment-only change of the imported model"
  header_texts before
  sed -i "1i // Changed in the $walk walk." "$ws/devices/devices.mc"
  builds
  header_texts after
  expect "spawns" "$(spawns)" "ModeComponentHeaders=2:ran"
  expect "headers whose text changed" "$(changed before after)" ""
  ok

  begin "$walk: change of the imported model's status type"
  header_texts before
  replace "$ws/devices/devices.mc" "status LEVEL : int;" "status LEVEL : double;"
  builds
  header_texts after
  expect "headers whose text changed" "$(changed before after)" "alarm.H"
  grep -q "typedef status < double > LEVEL;" "$ws/bazel-bin/alarm/alarm.mode_headers/alarm.H" ||
    fail "alarm.H does not say status < double >"
  program_prints "lamp: light
level 3.5"
  ok "$(spawns)"

  begin "$walk: a component added"
  cat >>"$ws/devices/devices.mc" <<'EOF'

component buzzer {
  top {
    void buzz();
  }
}
EOF
  builds
  expect "headers of //devices" "$(headers devices)" "buzzer.H $devices_headers"
  expect "headers of //alarm" "$(headers alarm)" "$alarm_headers"
  ok "$(spawns)"

  begin "$walk: the component removed"
  sed -i '/^component buzzer {/,/^}/d' "$ws/devices/devices.mc"
  builds
  expect "headers of //devices" "$(headers devices)" "$devices_headers"
  program_prints "lamp: light
level 3.5"
  ok "$(spawns)"

  begin "$walk: a model error"
  header_texts before
  cp "$ws/alarm/alarm.mc" "$work/alarm.mc.good"
  replace "$ws/alarm/alarm.mc" "demon LEVEL invokes lamp.light;" "demon LEVEL invokes lamp.lihgt;"
  if build; then fail "the build succeeded"; fi
  expect "error lines" "$(grep -c "^alarm/alarm.mc:[0-9]*:[0-9]*: error: " "$out")" 1
  grep -q "did you mean 'light'?" "$out" || { cat "$out" >&2; fail "no suggestion"; }
  # Near the top of a short output, not under the sandbox's set-up that
  # Debian's --sandbox_debug adds (line 103 of 118 with it).
  local at lines
  at="$(grep -n -m1 "^alarm/alarm.mc:[0-9]*:[0-9]*: error: " "$out" | cut -d: -f1)"
  lines="$(wc -l <"$out")"
  [ "$at" -le 10 ] && [ "$lines" -le 25 ] ||
    { cat "$out" >&2; fail "mcgen's diagnostic at line $at of Bazel's $lines"; }
  # No header of the failed target, whole or in part, nor anything else.
  local left
  left="$(ls -A "$ws/bazel-bin/alarm/alarm.mode_headers" 2>/dev/null | tr '\n' ' ')"
  expect "files in //alarm's header folder" "$left" ""
  ok

  begin "$walk: the error fixed"
  cp "$work/alarm.mc.good" "$ws/alarm/alarm.mc"
  builds
  header_texts after
  expect "headers whose text changed" "$(changed before after)" ""
  program_prints "lamp: light
level 3.5"
  ok "$(spawns)"
}

# --- one machine: a disk cache and the HTTP cache ------------------------------
begin "start the HTTP cache"
python3 "$here/http_cache.py" "$work/http-cache" "$work/http-cache.port" 1800 &
server_pid=$!
for _ in $(seq 100); do
  [ -s "$work/http-cache.port" ] && break
  kill -0 "$server_pid" 2>/dev/null || fail "the HTTP cache did not start"
  sleep 0.1
done
[ -s "$work/http-cache.port" ] || fail "the HTTP cache did not say its port"
remote_cache="--remote_cache=http://127.0.0.1:$(cat "$work/http-cache.port")"

cp -r "$ws" "$work/pristine"
cache_flags=(--disk_cache="$work/disk-cache" "$remote_cache")
(cd "$ws" && walk first-machine ran)

# The output group of the build's commands, collected by the command of the
# docs (with this test's Bazel options), names each model of the example
# with its import folders, as the docs show; each command reads its model
# from the workspace's root, once the model beside alarm.mc that no target
# has (which the sandbox hides from the actions) is set aside.
begin "first machine: the build's commands"
documented() {  # documented MARKER: the first block after the marker in the docs
  awk -v marker="<!-- $1" '
    index($0, marker) == 1 { wanted = 1; next }
    wanted && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }
  ' "$source_dir/docs/build-integration.md"
}
collect="$(documented "bazel commands: ")"
[ -n "$collect" ] || fail "docs/build-integration.md: no command that collects the build's commands"
(
  cd "$ws"
  bazel() {
    local command="$1"
    shift
    bz "$command" "${build_flags[@]}" "${cache_flags[@]}" "$@"
  }
  eval "$collect"
) >"$out" 2>&1 || { cat "$out" >&2; fail "the documented command failed"; }
expect "the commands" "$(cd "$ws" && jq -c '.[]' mcgen_commands.json)" \
  "$(documented "bazel commands of the example: ")"
mcgen_built="$(cd "$ws" && find "$(bz info output_path 2>/dev/null)" -path '*/external/modegen/mcgen' -type f)"
mv "$ws/alarm/devices.mc" "$work/not-a-model.mc"
python3 "$source_dir/tests/build_commands_check.py" "$ws/mcgen_commands.json" "$mcgen_built" \
  "$ws/alarm/alarm.mc" "$ws/devices/devices.mc" || fail "the commands do not read their models"
mv "$work/not-a-model.mc" "$ws/alarm/devices.mc"
mv "$ws/mcgen_commands.json" "$work/mcgen_commands.json"  # for the language server, below
ok

# The rule's options, and imports through deps of deps: a third library,
# not part of the example, whose model imports alarm.mc, which imports
# devices.mc. Its trigger calls a service that takes a parameter, which
# mcgen warns about. And an import from a folder of a package to its top.
begin "first machine: imports through deps of deps and within a package, werror, warnings, mocks"
mkdir -p "$ws/console"
cat >"$ws/console/console.mc" <<'EOF'
import "alarm.mc";

component console {
  top {
    void show(int digits);
  }
}

refine alarm {
  demon ARMED invokes console.show;
}
EOF
cat >"$ws/console/BUILD.bazel" <<'EOF'
load("@modegen//bazel:defs.bzl", "mode_component_library")

mode_component_library(
    name = "console",
    srcs = ["console.mc"],
    warnings = ["-Wno-trigger-arguments"],
    werror = True,
    deps = ["//alarm"],
)

mode_component_library(
    name = "strict",
    srcs = ["console.mc"],
    werror = True,
    deps = ["//alarm"],
)

mode_component_library(
    name = "warned",
    srcs = ["console.mc"],
    deps = ["//alarm"],
)

# A model in a folder of the package imports one at the package's top.
mode_component_library(
    name = "knob",
    srcs = [
        "parts/knob.mc",
        "types.mc",
    ],
)

mode_component_library(
    name = "mocked",
    srcs = ["console.mc"],
    mocks = True,
    warnings = ["-Wno-trigger-arguments"],
    deps = ["//alarm"],
)

mode_component_library(
    name = "misused",
    srcs = ["console.mc"],
    warnings = ["--out-dir=/tmp"],
    deps = ["//alarm"],
)
EOF
mkdir -p "$ws/console/parts"
echo 'status TURN : int;' >"$ws/console/types.mc"
cat >"$ws/console/parts/knob.mc" <<'EOF'
import "types.mc";

component knob {
  status {
    TURN turn;
  }
}
EOF
console_build() {  # console_build TARGET...: the status is the build's
  (cd "$ws" && bz build "${build_flags[@]}" "${cache_flags[@]}" "$@" >"$out" 2>&1)
}
console_build //console //console:warned //console:knob //console:mocked ||
  { cat "$out" >&2; fail "the build failed"; }
expect "headers of //console:knob" "$(ls -A "$ws/bazel-bin/console/knob.mode_headers" | tr '\n' ' ')" \
  "knob.H knob_status_type_refinement.H "
expect "headers of //console" "$(ls -A "$ws/bazel-bin/console/console.mode_headers" | tr '\n' ' ')" \
  "alarm_status_constraint_ARMED_updates_console.H console.H "
expect "headers of //console:mocked" \
  "$(ls -A "$ws/bazel-bin/console/mocked.mode_headers" | tr '\n' ' ')" \
  "alarm_status_constraint_ARMED_updates_console.H console.H console_mock.H "
grep -q "^console/console.mc:[0-9]*:[0-9]*: warning: .*\[-Wtrigger-arguments\]$" "$out" ||
  { cat "$out" >&2; fail "no warning from //console:warned"; }
if console_build //console:strict; then fail "//console:strict built despite werror"; fi
grep -q "^console/console.mc:[0-9]*:[0-9]*: error: .*\[-Werror=trigger-arguments\]$" "$out" ||
  { cat "$out" >&2; fail "no error from //console:strict"; }
if console_build //console:misused; then fail "//console:misused built"; fi
grep -q "'--out-dir=/tmp' is not a warning option of mcgen" "$out" ||
  { cat "$out" >&2; fail "no error for //console:misused"; }
ok

# The module's version and that of the mcgen that Bazel built.
begin "versions"
grep -q "^    version = \"$version\",$" "$source_dir/MODULE.bazel" ||
  fail "MODULE.bazel does not give the version $version"
expect "mcgen --version" "$("$mcgen_built" --version)" "mcgen $version"
echo "ok: MODULE.bazel and Bazel's mcgen give the version $version"

# The language server, with the WORKSPACE lines of the docs that provide its
# JSON library: it gives its version and answers initialize, shutdown and
# exit, each framed as the protocol wants.
begin "first machine: the language server"
lsp_lines="$(awk '
  /^<!-- bazel language server: WORKSPACE -->$/ { wanted = 1; next }
  wanted && /^```/ { if (inside) exit; inside = 1; next }
  inside { print }
' "$source_dir/docs/build-integration.md")"
[ -n "$lsp_lines" ] || fail "docs/build-integration.md: no WORKSPACE lines for the language server"
printf '\n%s\n' "$lsp_lines" >>"$ws/WORKSPACE"
console_build @modegen//:mcgen-lsp || { cat "$out" >&2; fail "the build failed"; }
mcgen_lsp="$ws/bazel-bin/external/modegen/mcgen-lsp"
expect "mcgen-lsp --version" "$("$mcgen_lsp" --version)" "mcgen-lsp $version"
framed() {  # framed JSON: one message with its Content-Length header
  printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"
}
lsp_status=0
{
  framed '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"processId":null,"rootUri":null,"capabilities":{}}}'
  framed '{"jsonrpc":"2.0","id":2,"method":"shutdown"}'
  framed '{"jsonrpc":"2.0","method":"exit"}'
} | "$mcgen_lsp" >"$work/lsp.out" 2>&1 || lsp_status=$?
expect "mcgen-lsp's exit status" "$lsp_status" 0
grep -q '"capabilities"' "$work/lsp.out" || { cat "$work/lsp.out" >&2; fail "no capabilities"; }
# It opens alarm.mc with no mcgen_flags.txt, and finds the devices.mc that
# it imports through the build's commands that the output group gave
# (collected above, as the documentation says), and not without them; the
# model of the same name beside alarm.mc, which no target has, set aside.
mv "$work/mcgen_commands.json" "$ws/mcgen_commands.json"
mv "$ws/alarm/devices.mc" "$work/not-a-model.mc"
python3 "$source_dir/tests/lsp_imports_check.py" "$mcgen_lsp" "$ws" "$ws/alarm/alarm.mc" --found ||
  fail "the language server on alarm.mc with the build's commands"
rm "$ws/mcgen_commands.json"
python3 "$source_dir/tests/lsp_imports_check.py" "$mcgen_lsp" "$ws" "$ws/alarm/alarm.mc" \
  --not-found devices.mc || fail "the language server on alarm.mc without the build's commands"
mv "$work/not-a-model.mc" "$ws/alarm/devices.mc"
rm -rf "$ws/.cache"  # the server's index of the workspace
ok

# A generator of one's own, the example's, as an sh_binary: with it the rule
# runs the mcgen that runs generators, which needs the JSON library that the
# lines above provide. Its file joins the headers; an error of the generator
# fails the build.
begin "first machine: a generator of one's own"
mkdir -p "$ws/registry"
cp "$source_dir/examples/generator/mcgen-gen-registry" "$ws/registry/registry.py"
cat >"$ws/registry/BUILD.bazel" <<'EOF'
load("@modegen//bazel:defs.bzl", "mode_component_library")

sh_binary(
    name = "mcgen-gen-registry",
    srcs = ["registry.py"],
)

mode_component_library(
    name = "console_registry",
    srcs = ["//console:console.mc"],
    generator_options = {"registry": "file=console.json"},
    generators = [":mcgen-gen-registry"],
    warnings = ["-Wno-trigger-arguments"],
    deps = ["//alarm"],
)

mode_component_library(
    name = "misconfigured",
    srcs = ["//console:console.mc"],
    generator_options = {"registry": "colour=red"},
    generators = [":mcgen-gen-registry"],
    warnings = ["-Wno-trigger-arguments"],
    deps = ["//alarm"],
)
EOF
echo 'exports_files(["console.mc"])' >>"$ws/console/BUILD.bazel"
console_build //registry:console_registry || { cat "$out" >&2; fail "the build failed"; }
expect "files of //registry:console_registry" \
  "$(ls -A "$ws/bazel-bin/registry/console_registry.mode_headers" | tr '\n' ' ')" \
  "alarm_status_constraint_ARMED_updates_console.H console.H console.json "
grep -q '"provider": "console"' "$ws/bazel-bin/registry/console_registry.mode_headers/console.json" ||
  fail "console.json has no trigger of the console"
if console_build //registry:misconfigured; then fail "//registry:misconfigured built"; fi
grep -q "error: generator 'registry': unknown option 'colour=red'" "$out" ||
  { cat "$out" >&2; fail "no error of the generator"; }
ok

begin "first machine: clean, then built from the disk cache alone"
cache_flags=(--disk_cache="$work/disk-cache")
(cd "$ws" && bz clean >/dev/null 2>&1 && builds &&
  expect "spawns" "$(spawns | sed 's/=[0-9]*//g')" "CppCompile:hit CppLink:hit ModeComponentHeaders:hit")
program_prints "lamp: light
level 3.5"
ok "$(cd "$ws" && spawns)"

# --- a second machine: another path, another output base, the HTTP cache ----
ws="$work/second-machine/alarm_panel"
mkdir -p "$work/second-machine"
cp -r "$work/pristine" "$ws"
workspaces+=("$ws")
cache_flags=("$remote_cache")
(cd "$ws" && walk second-machine hit)

echo "Bazel builds: all steps passed"
