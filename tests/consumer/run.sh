#!/usr/bin/env bash
# Builds the consumer project (tests/consumer/project) the ways a user does,
# and checks at each step of its life what the build runs and rewrites:
# against the installed package and with modegen added by add_subdirectory,
# each with Ninja, Ninja Multi-Config (Debug and Release from one tree) and
# Unix Makefiles, and by FetchContent with Ninja (none of them builds the
# language server); and once with the release that the documentation's
# FetchContent snippet pins, from a fresh clone. Also checks modegen.pc,
# builds the thermostat with the Makefile of docs/build-integration.md, also
# under make -j8, and the consumer with Meson (meson.sh). Each build's
# mcgen_commands.json names the commands of its models, and the installed
# language server takes a model's import folders from it. Needs cmake, ninja,
# make, pkg-config, meson, python3 and a C++ compiler; MODEGEN_JOBS sets the build's
# parallelism; MODEGEN_BUILD_DIR names a build of modegen to install instead
# of making one.
#
#   tests/consumer/run.sh
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"
jobs="${MODEGEN_JOBS:-$(nproc)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# commands_are FILE MCGEN MODEL... < EXPECTED: the build's commands file
# holds the expected text, byte for byte, as mcgen writes it, and each of
# its commands reads its model, imports and all (see
# tests/build_commands_check.py).
commands_are() {
  diff -u - "$1" >&2 || fail "$1 is not the expected commands (the difference is above)"
  python3 "$source_dir/tests/build_commands_check.py" --same-bytes "$@"
}

# lsp_check ROOT MODEL (--found | --not-found NAME) [SERVER_ARGUMENT...]: the
# installed language server opens MODEL in the workspace ROOT and shows what
# tests/lsp_imports_check.py checks.
lsp_check() {
  python3 "$source_dir/tests/lsp_imports_check.py" "$prefix/bin/mcgen-lsp" "$@" ||
    fail "the language server on $2 in the workspace $1 (${*:3})"
}

# --- modegen, installed ------------------------------------------------------
# From MODEGEN_BUILD_DIR, a build of this tree that is already made (CI's),
# else from a build of its own.
prefix="$work/prefix"
modegen_build="${MODEGEN_BUILD_DIR:-}"
if [ -z "$modegen_build" ]; then
  modegen_build="$work/modegen-build"
  cmake -S "$source_dir" -B "$modegen_build" -G Ninja -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$modegen_build" -j "$jobs" >/dev/null
fi
cmake --install "$modegen_build" --prefix "$prefix" >/dev/null

# The package's version file: any 1.x is compatible, 2 is not.
version_dir="$work/version-check"
mkdir -p "$version_dir"
cat >"$version_dir/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(version_check NONE)
find_package(modegen 1.0 CONFIG REQUIRED)
find_package(modegen 2 CONFIG QUIET)
if(modegen_FOUND)
  message(FATAL_ERROR "modegen ${modegen_VERSION} taken for version 2")
endif()
CMAKE
cmake -S "$version_dir" -B "$version_dir/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null ||
  fail "find_package(modegen) with versions 1.0 and 2"
echo "ok: find_package(modegen 1.0) finds the installed package, find_package(modegen 2) does not"

# --- pkg-config ----------------------------------------------------------------
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
cflags="$(pkg-config --cflags modegen)"
[ "${cflags% }" = "-I$prefix/include/modegen" ] || fail "pkg-config --cflags modegen: '$cflags'"
[ -f "$prefix/include/modegen/mode_support.h" ] || fail "no mode_support.h in $prefix/include/modegen"
mcgen="$(pkg-config --variable=mcgen modegen)"
[ "$mcgen" = "$prefix/bin/mcgen" ] || fail "pkg-config --variable=mcgen modegen: '$mcgen'"
[ -x "$mcgen" ] || fail "$mcgen is not a program"
echo "ok: pkg-config --cflags and --variable=mcgen name the installed header folder and mcgen"

# The documentation's Makefile, as it stands, builds and runs the thermostat.
make_dir="$work/make-thermostat"
mkdir -p "$make_dir"
cp "$source_dir/examples/thermostat/main.cpp" "$source_dir/examples/thermostat/thermostat.mc" \
   "$make_dir/"
sed -n '/<!-- pkg-config example/,/<!-- end of pkg-config example -->/p' "$source_dir/docs/build-integration.md" |
  sed -n '/^```make$/,/^```$/{/^```/d;p;}' >"$make_dir/Makefile"
[ -s "$make_dir/Makefile" ] || fail "no Makefile between the pkg-config example markers of docs/build-integration.md"
make -C "$make_dir" -s >/dev/null || fail "the documentation's Makefile does not build the thermostat"
"$make_dir/thermostat" | grep -q "display: temperature is 22" || fail "the thermostat built by make"
# A second make runs nothing. (Its dry runs, make -q and make -n, take the
# headers' empty recipes for work: they cannot know that these change nothing.)
make_does_nothing() {  # make_does_nothing WHEN
  local said
  said="$(make -C "$make_dir" --no-print-directory 2>&1)" || fail "$1: make failed: $said"
  [ "$said" = "make: 'thermostat' is up to date." ] || fail "$1: a second make ran: $said"
}
make_does_nothing "the documentation's Makefile"
commands_are "$make_dir/mcgen_commands.json" "$mcgen" "$make_dir/thermostat.mc" <<EOF
[
  {
    "directory": "$make_dir",
    "file": "$make_dir/thermostat.mc",
    "arguments": ["mcgen", "--werror", "thermostat.mc"]
  }
]
EOF
echo "ok: the documentation's Makefile builds the thermostat with pkg-config, and a second make does nothing"
echo "ok: the documentation's Makefile leaves the thermostat's command in mcgen_commands.json"

# Under make -j8 too: the set point's type changes back and forth, one build
# each time, and the program prints the new value every time.
for flip in 1 2 3 4 5 6 7 8 9 10; do
  if [ $((flip % 2)) = 1 ]; then
    sed -i 's/status SETPOINT : double;/status SETPOINT : int;/' "$make_dir/thermostat.mc"
    wanted="heater: set point is 21"
  else
    sed -i 's/status SETPOINT : int;/status SETPOINT : double;/' "$make_dir/thermostat.mc"
    wanted="heater: set point is 21.5"
  fi
  make -C "$make_dir" -s -j8 >/dev/null || fail "make -j8, change $flip"
  "$make_dir/thermostat" | grep -qx "$wanted" || fail "make -j8, change $flip: a stale thermostat"
  make_does_nothing "make -j8, change $flip"
done
echo "ok: the documentation's Makefile under make -j8: ten changes of a status type, each seen after one build"

# The rest of a model's life under the documented Makefile, at -j8.
main_time() { stat -c %Y.%y "$make_dir/main.o"; }
before="$(main_time)"
sleep 1
echo "// A note." >>"$make_dir/thermostat.mc"
said="$(make -C "$make_dir" -j8 --no-print-directory 2>&1)" || fail "make, a comment: $said"
grep -q -- "--stamp" <<<"$said" || fail "make, a comment: mcgen did not run: $said"
[ "$(main_time)" = "$before" ] || fail "make, a comment: main.o was compiled again"
make_does_nothing "make, a comment"
echo "component spare { }" >>"$make_dir/thermostat.mc"
make -C "$make_dir" -s -j8 >/dev/null || fail "make, a component added"
[ -f "$make_dir/gen/spare.H" ] || fail "make, a component added: no gen/spare.H"
sed -i '/^component spare { }$/d' "$make_dir/thermostat.mc"
make -C "$make_dir" -s -j8 >/dev/null || fail "make, the component removed"
[ ! -e "$make_dir/gen/spare.H" ] || fail "make, the component removed: gen/spare.H is left"
make_does_nothing "make, the component removed"
cp "$make_dir/thermostat.mc" "$work/thermostat.mc.good"
(cd "$make_dir/gen" && md5sum ./*.H) >"$work/make-headers.before"
sed -i 's/demon TEMPERATURE invokes display.refresh;/demon TEMPERATURE invokes display.redraw;/' \
  "$make_dir/thermostat.mc"
if said="$(make -C "$make_dir" -j8 --no-print-directory 2>&1)"; then
  fail "make, a model error: the build succeeded"
fi
grep -q "thermostat.mc:[0-9]*:[0-9]*: error: " <<<"$said" || fail "make, a model error: $said"
(cd "$make_dir/gen" && md5sum ./*.H) | cmp -s - "$work/make-headers.before" ||
  fail "make, a model error: headers changed"
cp "$work/thermostat.mc.good" "$make_dir/thermostat.mc"
make -C "$make_dir" -s -j8 >/dev/null || fail "make, the error fixed"
"$make_dir/thermostat" | grep -qx "heater: set point is 21.5" || fail "make, the error fixed"
make_does_nothing "make, the error fixed"
echo "ok: the documented Makefile at -j8: a comment compiles nothing, a component comes and goes, an error shows mcgen's diagnostic"

# --- Meson ---------------------------------------------------------------------
"$here/meson.sh" "$prefix"

# The documentation's complete project, as it stands, builds the consumer
# project against the installed package.
complete_dir="$work/complete-project"
cp -r "$here/project" "$complete_dir"
sed -n '/<!-- complete project/,/^```$/p' "$source_dir/docs/build-integration.md" |
  sed -n '/^```cmake$/,/^```$/{/^```/d;p;}' >"$complete_dir/CMakeLists.txt"
[ -s "$complete_dir/CMakeLists.txt" ] || fail "no complete project in docs/build-integration.md"
cmake -S "$complete_dir" -B "$complete_dir/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null &&
  cmake --build "$complete_dir/build" -j "$jobs" >/dev/null ||
  fail "the documentation's complete project does not build"
"$complete_dir/build/alarm_panel" | grep -q "lamp: light" ||
  fail "the documentation's complete project: the program"
echo "ok: the documentation's complete project builds against the installed package"

# --- the consumer build --------------------------------------------------------
# The devices' registry comes from the example generator of the tree.
generators="$source_dir/examples/generator"
# Each walk works on its own copy of the project, which its steps change.
src=""
build=""

snapshot() {  # snapshot NAME: file times and header texts of the build
  (cd "$build" && find . -name '*.o' -printf '%p %T@\n' | sort) >"$work/$1.objects"
  (cd "$build" && find generated modegen -name '*.H' -printf '%p %T@\n' | sort) \
    >"$work/$1.header-times"
  (cd "$build" && find generated modegen -name '*.H' -exec md5sum {} + | sort -k2) \
    >"$work/$1.header-texts"
  find "$build" -maxdepth 2 -name alarm_panel -printf '%T@\n' | sort >"$work/$1.program"
}

changed() {  # changed KIND BEFORE AFTER: the files whose line differs
  case "$1" in
    objects | header-times) diff <(sort "$work/$2.$1") <(sort "$work/$3.$1") |
                              sed -n 's/^> \([^ ]*\) .*/\1/p' | xargs -rn1 basename | sort ;;
    header-texts) diff "$work/$2.$1" "$work/$3.$1" | sed -n 's/^> [^ ]*  //p' |
                    xargs -rn1 basename | sort ;;
  esac | tr '\n' ' ' | sed 's/ $//'
}

# With Ninja Multi-Config, Debug and then Release, from one tree.
configs=""
run_build() {  # run_build: builds; the status is the build's
  if [ -z "$configs" ]; then
    cmake --build "$build" -j "$jobs" >"$work/build.out" 2>&1
    return
  fi
  : >"$work/build.out"
  for config in $configs; do
    cmake --build "$build" --config "$config" -j "$jobs" >>"$work/build.out" 2>&1 || return
  done
}

# The objects expected: with several configurations, each once for each.
objects_of() {  # objects_of NAMES
  local names=""
  for name in $1; do
    for config in ${configs:-one}; do names="$names $name"; done
  done
  echo "$names" | tr ' ' '\n' | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//'
}

# How many times mcgen was started in the last build: each start is a
# command that the build announces ("Generating the headers of ..."), the
# build's own run, or with Ninja an early run too (see
# modegen_generate_headers).
mcgen_runs() {
  grep -c "Generating the headers of" "$work/build.out" || true
}

expect() {  # expect WHAT ACTUAL EXPECTED
  [ "$2" = "$3" ] || { cat "$work/build.out" >&2; fail "$step: $1: '$2', expected '$3'"; }
}

# Builds and checks one step: the build's success, how often mcgen ran, which
# headers changed text (each rewritten exactly when its text changed) and
# which objects were compiled; and that no reconfigure took place.
step_builds() {  # step_builds STATUS MCGEN_RUNS CHANGED_HEADERS RECOMPILED_OBJECTS
  snapshot before
  local status=0
  run_build || status=$?
  snapshot after
  if [ "$1" = ok ]; then expect "build status" "$status" 0; else
    [ "$status" != 0 ] || fail "$step: the build succeeded"
  fi
  expect "mcgen runs" "$(mcgen_runs)" "$2"
  expect "headers whose text changed" "$(changed header-texts before after)" "$3"
  expect "headers rewritten" "$(changed header-times before after)" "$3"
  expect "objects compiled" "$(changed objects before after)" "$(objects_of "$4")"
  if grep -q 'Re-running CMake\|Configuring done' "$work/build.out"; then
    fail "$step: the build configured again"
  fi
}

# The next build does nothing: mcgen is not started, nothing is compiled or
# linked.
next_build_does_nothing() {
  local saved="$step"
  step="$saved, then the next build"
  step_builds ok 0 "" ""
  expect "program relinked" "$(cat "$work/before.program")" "$(cat "$work/after.program")"
  step="$saved"
}

program_prints() {  # program_prints EXPECTED_OUTPUT
  if [ -z "$configs" ]; then
    expect "the program's output" "$("$build/alarm_panel")" "$1"
    return
  fi
  for config in $configs; do
    expect "the $config program's output" "$("$build/$config/alarm_panel")" "$1"
  done
}

replace() {  # replace FILE OLD NEW: OLD must be in FILE
  grep -qF -- "$2" "$1" || fail "'$2' is not in $1"
  sed -i "s|$2|$3|" "$1"
}

walk() {  # walk HOW GENERATOR: HOW is installed, subdirectory or fetchcontent
  local name="$1-${2// /-}"
  src="$work/$name/src"
  build="$work/$name/build"
  mkdir -p "$work/$name"
  cp -r "$here/project" "$src"
  local how=(-DCMAKE_PREFIX_PATH="$prefix")
  [ "$1" = subdirectory ] && how=(-DMODEGEN_SOURCE_DIR="$source_dir")
  [ "$1" = fetchcontent ] && how=(-DMODEGEN_FETCH_SNIPPET="$fetch_snippet")
  configs=""
  [ "$2" = "Ninja Multi-Config" ] && configs="Debug Release"
  cmake -S "$src" -B "$build" -G "$2" "${how[@]}" -DCMAKE_PROGRAM_PATH="$generators" >/dev/null
  local devices="$build/generated/devices" alarm="$build/modegen/alarm/include"
  echo "== $1, $2"

  # With Ninja and a mcgen of the project's own, a failed early run stays
  # quiet, and the build's own run then reports the error.
  local runs_on_error=1
  if [ "$1" != installed ] && { [ "$2" = Ninja ] || [ "$2" = "Ninja Multi-Config" ]; }; then
    runs_on_error=2
  fi

  step="fresh build"
  run_build || { cat "$work/build.out" >&2; fail "$step: the build failed"; }
  expect "devices' files" "$(ls "$devices" | tr '\n' ' ')" "devices.json lamp.H meter.H siren.H "
  grep -q '"name": "meter"' "$devices/devices.json" || fail "$step: no meter in devices.json"
  expect "alarm's headers" "$(ls "$alarm" | tr '\n' ' ')" \
    "alarm.H alarm_status_constraint_LEVEL_updates_lamp.H alarm_status_type_refinement.H "
  program_prints "lamp: light
level 2, meter is an interface: 1"
  # A project that adds modegen builds mcgen, and nothing of the language server.
  if [ "$1" != installed ]; then
    [ -n "$(find "$build" -path '*/CMakeFiles/mcgen.dir/*' -name '*.o')" ] ||
      fail "$step: no object of mcgen's in the build"
    expect "objects of the language server" \
      "$(find "$build" -path '*/lsp/CMakeFiles/*' -name '*.o' | wc -l)" 0
  fi
  # SYSTEM and OPTIONS reach the compiler and mcgen.
  grep -rqE --include='*.ninja' --include=flags.make -- "-isystem [^ ]*generated/devices" "$build" ||
    fail "$step: the devices' folder is no system include folder"
  grep -rq --include='*.ninja' --include=build.make -- "-Wno-trigger-arguments" "$build" ||
    fail "$step: OPTIONS are not in mcgen's command"
  # With Ninja and an installed mcgen, the files that an early run read
  # (imports included) are in Ninja's deps log, not in a file read at each
  # start.
  if [ "$1" = installed ] && [ "$2" = Ninja ]; then
    deps="$(ninja -C "$build" -t deps modegen/alarm/ninja-anchor)"
    grep -q "/devices/devices.mc$" <<<"$deps" ||
      fail "$step: Ninja's deps log does not name the model that alarm.mc imports: $deps"
  fi
  # The build's commands, each model's in the top build folder, with its
  # call's import folders and warning options.
  commands_are "$build/mcgen_commands.json" "$mcgen" "$src/alarm/alarm.mc" \
    "$src/devices/devices.mc" <<EOF
[
  {
    "directory": "$build",
    "file": "$src/alarm/alarm.mc",
    "arguments": ["mcgen", "-I", "$src/devices", "--werror", "-Wno-trigger-arguments", "$src/alarm/alarm.mc"]
  },
  {
    "directory": "$build",
    "file": "$src/devices/devices.mc",
    "arguments": ["mcgen", "$src/devices/devices.mc"]
  }
]
EOF
  # The language server, as a newcomer opens the alarm after the build, with
  # no mcgen_flags.txt: its import and warning options come from the build's
  # commands, found in a build/ folder of the workspace or named with
  # --commands-dir; without them, the import is not found.
  if [ "$1" = installed ] && [ "$2" = Ninja ]; then
    if [ -x "$prefix/bin/mcgen-lsp" ]; then
      lsp_check "$work/$name" "$src/alarm/alarm.mc" --found
      lsp_check "$src" "$src/alarm/alarm.mc" --found --commands-dir "$build"
      lsp_check "$src" "$src/alarm/alarm.mc" --not-found devices.mc
      echo "ok: $step: the language server finds the alarm's import from the build's commands"
    elif [ "${MODEGEN_REQUIRE_INTEGRATIONS:-0}" = 1 ]; then
      fail "$step: no mcgen-lsp in the installed package (nlohmann_json missing?)"
    else
      echo "skipped: the language server: no mcgen-lsp in the installed package"
    fi
  fi
  echo "ok: $step"

  step="build again"
  step_builds ok 0 "" ""
  echo "ok: $step"

  sleep 1  # file times: each change below is later than the build before it
  step="touch a model, bytes unchanged"
  touch "$src/alarm/alarm.mc"
  step_builds ok 1 "" ""
  next_build_does_nothing
  echo "ok: $step"

  sleep 1
  step="change one service"
  replace "$src/devices/devices.mc" "void show();" "void show(int digits);"
  step_builds ok 2 "meter.H" "meter_probe.cpp.o"
  grep -q "virtual void show(int digits) = 0;" "$devices/meter.H" || fail "$step: meter.H"
  grep -q '"void show(int digits)"' "$devices/devices.json" || fail "$step: devices.json"
  next_build_does_nothing
  echo "ok: $step"

  sleep 1
  step="change the imported model"
  replace "$src/devices/devices.mc" "status LEVEL : int;" "status LEVEL : long;"
  step_builds ok 2 "alarm.H" "main.cpp.o"
  grep -q "typedef status < long > LEVEL;" "$alarm/alarm.H" || fail "$step: alarm.H"
  next_build_does_nothing
  echo "ok: $step"

  sleep 1
  step="add a refinement and include its new header"
  cat "$here/steps/siren_refinement.mc" >>"$src/alarm/alarm.mc"
  cp "$here/steps/main_with_siren.cpp" "$src/main.cpp"
  step_builds ok 1 "alarm_status_constraint_ARMED_updates_siren.H" "main.cpp.o"
  program_prints "lamp: light
siren: wail
level 2, meter is an interface: 1"
  next_build_does_nothing
  echo "ok: $step"

  sleep 1
  step="a model error"
  cp "$src/alarm/alarm.mc" "$work/alarm.mc.good"
  replace "$src/alarm/alarm.mc" "demon ARMED invokes siren.wail;" "demon ARMED invokes siren.whistle;"
  step_builds failed "$runs_on_error" "" ""
  expect "error lines" "$(grep -c "alarm/alarm.mc:[0-9]*:[0-9]*: error: " "$work/build.out")" 1
  grep -q "alarm/alarm.mc:[0-9]*:[0-9]*: error: " "$work/build.out" ||
    { cat "$work/build.out" >&2; fail "$step: no FILE:LINE:COLUMN: error: line"; }
  # mcgen runs once: the early run again after its error, or the build's own.
  step="a model error, built again"
  step_builds failed 1 "" ""
  expect "error lines" "$(grep -c "alarm/alarm.mc:[0-9]*:[0-9]*: error: " "$work/build.out")" 1
  cp "$work/alarm.mc.good" "$src/alarm/alarm.mc"
  step="a model error, mended"
  step_builds ok 1 "" ""
  next_build_does_nothing
  echo "ok: a model error"

  sleep 1
  # The command that used the old name fails; the build must still rerun
  # CMake, which mends it.
  step="rename a model, in CMakeLists.txt too"
  mv "$src/alarm/alarm.mc" "$src/alarm/panel.mc"
  replace "$src/CMakeLists.txt" "MODELS alarm/alarm.mc" "MODELS alarm/panel.mc"
  snapshot before
  run_build || { cat "$work/build.out" >&2; fail "$step: the build failed"; }
  snapshot after
  expect "headers whose text changed" "$(changed header-texts before after)" ""
  expect "objects compiled" "$(changed objects before after)" ""
  next_build_does_nothing
  python3 "$source_dir/tests/build_commands_check.py" --same-bytes "$build/mcgen_commands.json" \
    "$mcgen" "$src/alarm/panel.mc" "$src/devices/devices.mc"
  echo "ok: $step"

  sleep 1
  step="remove the folder of the build's own files for a target"
  rm -rf "$build/modegen/alarm"
  run_build || { cat "$work/build.out" >&2; fail "$step: the build failed"; }
  [ -f "$alarm/alarm.H" ] || fail "$step: no alarm.H"
  next_build_does_nothing
  echo "ok: $step"

  sleep 1
  step="remove a component"
  sed -i '/^component meter {/,/^}/d' "$src/devices/devices.mc"
  step_builds failed 2 "" ""
  [ ! -e "$devices/meter.H" ] || fail "$step: meter.H is still in the output folder"
  if grep -q '"name": "meter"' "$devices/devices.json"; then fail "$step: meter in devices.json"; fi
  grep -q "meter.H" "$work/build.out" ||
    { cat "$work/build.out" >&2; fail "$step: the code that includes meter.H compiled"; }
  echo "ok: $step"
}

# --- FetchContent, as the documentation writes it -----------------------------
# Its snippet pins a release by the commit that CHANGELOG.md names for the
# project's version. That commit must be in this tree's history (so in main's,
# once this tree is merged there: a commit cannot name itself), resolve in a
# fresh clone of that history alone, and build the consumer project there.
# (A consumer project that comes to need more than that release has fails
# here: the next release is due.) The tag form that the documentation gives
# names the same release, and a published tag of it must be on that commit.
# The walks below fetch this tree's own commit with the same snippet.
version="$(sed -n 's/^project(modegen VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")"
release="$(sed -n "/^## \[$version\]/,/^## /p" "$source_dir/CHANGELOG.md" |
  grep -o '\b[0-9a-f]\{40\}\b' | head -n 1 || true)"
[ -n "$release" ] || fail "CHANGELOG.md names no commit for its release $version"
documented_snippet="$work/fetch_modegen.documented.cmake"
sed -n '/<!-- FetchContent snippet/,/^```$/p' "$source_dir/docs/build-integration.md" |
  sed -n '/^```cmake$/,/^```$/{/^```/d;p;}' >"$documented_snippet"
grep -q "GIT_TAG $release)" "$documented_snippet" ||
  fail "the FetchContent snippet of docs/build-integration.md does not pin $release, the commit of $version in CHANGELOG.md"
grep -qF "\`GIT_TAG v$version\`" "$source_dir/docs/build-integration.md" ||
  fail "docs/build-integration.md does not give the tag form, GIT_TAG v$version"
git clone -q --bare --single-branch --no-tags "$source_dir" "$work/modegen.git"
head_commit="$(git -C "$source_dir" rev-parse HEAD)"
[ "$(git -C "$work/modegen.git" rev-parse HEAD)" = "$head_commit" ] ||
  fail "the fresh clone is not of this tree's commit"
git -C "$work/modegen.git" cat-file -e "$release^{commit}" 2>/dev/null ||
  fail "$release, the commit of $version in CHANGELOG.md, is not in a fresh clone of this tree"
git -C "$work/modegen.git" merge-base --is-ancestor "$release" HEAD ||
  fail "$release, the commit of $version in CHANGELOG.md, is not in this tree's history"
if tagged="$(git -C "$source_dir" rev-parse -q --verify "refs/tags/v$version^{commit}")"; then
  [ "$tagged" = "$release" ] || fail "the tag v$version is on $tagged, CHANGELOG.md names $release"
fi
replace "$documented_snippet" "https://example.org/modegen.git" "file://$work/modegen.git"
pinned="$work/fetchcontent-release"
cp -r "$here/project" "$pinned"
# The project's generator (GENERATORS) came after 1.0.0: that release builds
# the project without it. Drop this once the next release is pinned.
if [ "$version" = 1.0.0 ]; then
  replace "$pinned/CMakeLists.txt" " GENERATORS registry=file=devices.json" ""
fi
cmake -S "$pinned" -B "$pinned/build" -G Ninja -DMODEGEN_FETCH_SNIPPET="$documented_snippet" \
  >"$work/build.out" 2>&1 &&
  cmake --build "$pinned/build" -j "$jobs" --target alarm_panel >>"$work/build.out" 2>&1 ||
  { cat "$work/build.out" >&2; fail "the documented FetchContent snippet does not build the consumer project"; }
"$pinned/build/alarm_panel" | grep -q "lamp: light" || fail "the program of the pinned release"
echo "ok: the FetchContent snippet pins $version by its commit, which a fresh clone has, and builds the consumer project"
fetch_snippet="$work/fetch_modegen.cmake"
sed "s/GIT_TAG $release)/GIT_TAG $head_commit)/" "$documented_snippet" >"$fetch_snippet"

for generator in Ninja "Unix Makefiles"; do
  walk installed "$generator"
  walk subdirectory "$generator"
done
# FetchContent adds the project as add_subdirectory does; once is enough.
# It fetches the documentation's snippet from the clone made above.
walk fetchcontent Ninja
# With Ninja and an installed mcgen, the build fails on a model error for the
# stamp that no rule makes; so it must too where the project keeps CMake's
# old phony rules for unknown dependencies (CMP0058).
old_policy="$work/cmp0058-old"
cp -r "$here/project" "$old_policy"
sed -i 's/^project(alarm_panel CXX)$/&\ncmake_policy(SET CMP0058 OLD)/' "$old_policy/CMakeLists.txt"
grep -q "CMP0058 OLD" "$old_policy/CMakeLists.txt" || fail "CMP0058: the project was not changed"
cmake -S "$old_policy" -B "$old_policy/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_PROGRAM_PATH="$generators" >/dev/null 2>&1
cmake --build "$old_policy/build" -j "$jobs" >/dev/null || fail "CMP0058 OLD: the build failed"
replace "$old_policy/alarm/alarm.mc" "invokes lamp.light" "invokes lamp.glow"
if said="$(cmake --build "$old_policy/build" -j "$jobs" 2>&1)"; then
  fail "CMP0058 OLD, a model error: the build succeeded: $said"
fi
grep -q "alarm/alarm.mc:[0-9]*:[0-9]*: error: " <<<"$said" ||
  fail "CMP0058 OLD, a model error: no diagnostic: $said"
echo "ok: CMP0058 OLD: a model error fails the build"

# Debug and Release from one tree.
walk installed "Ninja Multi-Config"
walk subdirectory "Ninja Multi-Config"
echo "consumer builds: all steps passed"
