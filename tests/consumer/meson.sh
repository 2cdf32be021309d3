#!/usr/bin/env bash
# Builds the consumer project (tests/consumer/project) with Meson, from the
# meson.build files of docs/build-integration.md as they stand, against the
# modegen installed in PREFIX (found through pkg-config), and checks at each
# step of its life what the build runs and rewrites. Without meson the test
# is skipped, unless MODEGEN_REQUIRE_INTEGRATIONS=1.
#
#   tests/consumer/meson.sh PREFIX
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"
prefix="$1"
if ! command -v meson >/dev/null; then
  [ "${MODEGEN_REQUIRE_INTEGRATIONS:-0}" = 1 ] && { echo "FAILED: no meson" >&2; exit 1; }
  echo "skipped: the Meson consumer build (no meson)"
  exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"

fail() {
  echo "FAILED: meson, $step: $*" >&2
  [ -f "$work/build.out" ] && cat "$work/build.out" >&2
  exit 1
}

src="$work/src"
build="$work/build"
cp -r "$here/project" "$src"
rm "$src/CMakeLists.txt"
for file in meson.build devices/meson.build alarm/meson.build; do
  sed -n "/<!-- meson example: ${file//\//\\/} -->/,/<!-- end of meson example -->/p" \
    "$source_dir/docs/build-integration.md" | sed -n '/^```meson$/,/^```$/{/^```/d;p;}' \
    >"$src/$file"
  [ -s "$src/$file" ] || { step="extracting"; fail "no $file in docs/build-integration.md"; }
done

step="configure"
meson setup "$build" "$src" >"$work/build.out" 2>&1 || fail "meson setup failed"

objects() { find "$build" -name '*.o' -printf '%f %T@\n' | sort; }
headers() { (cd "$build" && find devices alarm -name '*.H' | sort | tr '\n' ' '); }

# build EXPECTED_STATUS: one build at full parallelism; says whether Meson
# configured again and how often mcgen ran.
build() {
  objects >"$work/before"
  local status=0
  ninja -C "$build" >"$work/build.out" 2>&1 || status=$?
  objects >"$work/after"
  [ "$1" = ok ] && [ "$status" != 0 ] && fail "the build failed"
  [ "$1" = failed ] && [ "$status" = 0 ] && fail "the build succeeded"
  configured=no
  grep -q "Regenerating build files" "$work/build.out" && configured=yes
  mcgen_runs="$(grep -c "Generating .* with a custom command" "$work/build.out" || true)"
  compiled="$({ diff "$work/before" "$work/after" || true; } | sed -n 's/^> \([^ ]*\) .*/\1/p' | sort |
              tr '\n' ' ' | sed 's/ $//')"
  return 0
}

expect() {  # expect WHAT ACTUAL EXPECTED
  [ "$2" = "$3" ] || fail "$1: '$2', expected '$3'"
}

nothing_runs() {
  local saved="$step"
  step="$step, then the next build"
  build ok
  expect "the build's output" "$(grep -v '^ninja: Entering' "$work/build.out")" \
    "ninja: no work to do."
  step="$saved"
}

program_prints() { expect "the program's output" "$("$build/alarm_panel")" "$1"; }

step="first build"
build ok
expect "headers" "$(headers)" "alarm/alarm.H alarm/alarm_status_constraint_LEVEL_updates_lamp.H \
alarm/alarm_status_type_refinement.H devices/lamp.H devices/meter.H devices/siren.H "
program_prints "lamp: light
level 2, meter is an interface: 1"
nothing_runs
step="the build's commands"
python3 "$source_dir/tests/build_commands_check.py" --same-bytes "$build/mcgen_commands.json" \
  "$(pkg-config --variable=mcgen modegen)" "$src/devices/devices.mc" "$src/alarm/alarm.mc" ||
  fail "mcgen_commands.json"
echo "ok: meson: first build, and a build with nothing to do"
echo "ok: meson: mcgen_commands.json holds the command of each model"

sleep 1
step="a comment-only change"
echo "// A note." >>"$src/devices/devices.mc"
build ok
expect "configured again" "$configured" no
expect "mcgen runs" "$mcgen_runs" 2
expect "objects compiled" "$compiled" ""
nothing_runs
echo "ok: meson: $step runs mcgen and compiles nothing"

sleep 1
step="the imported model's status type"
sed -i 's/status LEVEL : int;/status LEVEL : long;/' "$src/devices/devices.mc"
build ok
expect "configured again" "$configured" no
grep -q "typedef status < long > LEVEL;" "$build/alarm/alarm.H" || fail "alarm.H is old"
expect "objects compiled" "$compiled" "main.cpp.o"
program_prints "lamp: light
level 2, meter is an interface: 1"
nothing_runs
echo "ok: meson: $step gives new headers and a new program in one build"

sleep 1
step="a refinement added"
cp "$src/alarm/alarm.mc" "$work/alarm.mc.before"
cp "$src/main.cpp" "$work/main.cpp.before"
cat "$here/steps/siren_refinement.mc" >>"$src/alarm/alarm.mc"
cp "$here/steps/main_with_siren.cpp" "$src/main.cpp"
build ok
[ -f "$build/alarm/alarm_status_constraint_ARMED_updates_siren.H" ] || fail "no new header"
program_prints "lamp: light
siren: wail
level 2, meter is an interface: 1"
# The set of headers changed: the next build configures, and compiles nothing.
step="a refinement added, the build after"
build ok
expect "configured again" "$configured" yes
expect "objects compiled" "$compiled" ""
nothing_runs
echo "ok: meson: $step: its header appears, Meson configures once"

sleep 1
step="the refinement removed"
cp "$work/alarm.mc.before" "$src/alarm/alarm.mc"
cp "$work/main.cpp.before" "$src/main.cpp"
build ok
[ ! -e "$build/alarm/alarm_status_constraint_ARMED_updates_siren.H" ] || fail "not pruned"
program_prints "lamp: light
level 2, meter is an interface: 1"
build ok
expect "configured again" "$configured" yes
nothing_runs
echo "ok: meson: $step: its header is pruned"

sleep 1
step="a model error"
(cd "$build" && find devices alarm -name '*.H' -exec md5sum {} + | sort) >"$work/headers.before"
sed -i 's/demon LEVEL invokes lamp.light;/demon LEVEL invokes lamp.glow;/' "$src/alarm/alarm.mc"
build failed
grep -q "alarm/alarm.mc:[0-9]*:[0-9]*: error: " "$work/build.out" || fail "no located diagnostic"
(cd "$build" && find devices alarm -name '*.H' -exec md5sum {} + | sort) >"$work/headers.after"
cmp -s "$work/headers.before" "$work/headers.after" || fail "headers changed"
# There when Meson configures, the error stops the configuration with it.
step="a model error, configured afresh"
if meson setup "$work/fresh" "$src" >"$work/build.out" 2>&1; then fail "meson setup succeeded"; fi
grep -q "alarm.mc:[0-9]*:[0-9]*: error: .*'glow'" "$work/build.out" || fail "no located diagnostic"
step="the error fixed"
cp "$work/alarm.mc.before" "$src/alarm/alarm.mc"
build ok
program_prints "lamp: light
level 2, meter is an interface: 1"
nothing_runs
echo "ok: meson: a model error fails the build with mcgen's diagnostic; fixed, it builds"
echo "meson consumer build: all steps passed"
