#!/usr/bin/env bash
# A consumer of MODELS model files under CMake and Ninja, one
# modegen_generate_headers call for each as a monorepo writes it, beside the
# same consumer of MODELS .proto files with one protobuf_generate call for
# each, the two in turn in one run. Each round, for each tool: the configure
# of a fresh build folder, the whole generation there, a build with nothing
# changed; then ten changes of one model (one .proto) a round, a build after
# each. Prints each round's figures, the medians side by side with the ratio
# of mcgen's to protoc's, and what Ninja has to read: the statements of each
# build.ninja and, from `ninja -d stats` on a build with nothing changed, the
# files it looked at (its two counts of stat calls name the same calls, one
# within the other: the larger is printed) and the dependency files it read. Needs an installed
# modegen (PREFIX), protoc and libprotobuf-dev (Debian: protobuf-compiler
# libprotobuf-dev).
#
#   bench/build_vs_protoc.sh PREFIX [MODELS [ROUNDS]]   (200 models, 5 rounds)
set -euo pipefail
prefix="$(cd "$1" && pwd)"
models="${2:-200}"
rounds="${3:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
changed_model=$(((models + 1) / 2))

mkdir -p "$work/modegen/models" "$work/protoc/protos"
{
  echo "cmake_minimum_required(VERSION 3.20)"
  echo "project(models CXX)"
  echo "find_package(modegen 1 CONFIG REQUIRED)"
  echo "add_custom_target(generate_all)"
  for i in $(seq 1 "$models"); do
    printf 'status S%d : int;\ncomponent c%d { status { S%d v; } top { void run(int a); } }\n' \
      "$i" "$i" "$i" >"$work/modegen/models/m$i.mc"
    echo "modegen_generate_headers(TARGET m$i MODELS models/m$i.mc)"
    echo "add_dependencies(generate_all m${i}_mcgen)"
  done
} >"$work/modegen/CMakeLists.txt"
# The generated files go to the library's sources through OUT_VAR: with
# TARGET, each call of CMake 3.25's protobuf_generate looks at every source
# that the target has so far, and the configure of 2,000 calls takes 10 s.
# A custom target that depends on the files generates without compiling.
{
  echo "cmake_minimum_required(VERSION 3.20)"
  echo "project(protos CXX)"
  echo "find_package(Protobuf REQUIRED)"
  echo "add_library(protos STATIC)"
  echo "target_link_libraries(protos PUBLIC protobuf::libprotobuf)"
  for i in $(seq 1 "$models"); do
    printf 'syntax = "proto3";\npackage p%d;\nmessage M%d { int32 v = 1; }\nservice C%d { rpc Run(M%d) returns (M%d); }\n' \
      "$i" "$i" "$i" "$i" "$i" >"$work/protoc/protos/p$i.proto"
    echo "protobuf_generate(OUT_VAR generated PROTOS protos/p$i.proto)"
    echo "target_sources(protos PRIVATE \${generated})"
    echo "list(APPEND all_generated \${generated})"
  done
  echo "add_custom_target(generate_all DEPENDS \${all_generated})"
} >"$work/protoc/CMakeLists.txt"

seconds() {  # seconds COMMAND...: the wall time of the command
  local start end
  start="$(date +%s.%N)"
  "$@" >/dev/null
  end="$(date +%s.%N)"
  awk -v start="$start" -v end="$end" 'BEGIN {printf "%.6f\n", end - start}'
}

change_one() {  # change_one TOOL LETTER: a change of one model's text
  if [ "$1" = modegen ]; then
    sed -i 's/void run(int [a-z]);/void run(int '"$2"');/' "$work/modegen/models/m$changed_model.mc"
  else
    sed -i 's/int32 [a-z] = 1;/int32 '"$2"' = 1;/' "$work/protoc/protos/p$changed_model.proto"
  fi
}

median() {  # median: of the numbers on standard input
  sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

# Fresh build folders, the two tools in turn.
for round in $(seq 1 "$rounds"); do
  for tool in modegen protoc; do
    build="$work/$tool/build"
    rm -rf "$build"
    configure="$(seconds cmake -S "$work/$tool" -B "$build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix")"
    full="$(seconds ninja -C "$build" generate_all)"
    nothing="$(seconds ninja -C "$build" generate_all)"
    echo "$configure" >>"$work/$tool.configure"
    echo "$full" >>"$work/$tool.full"
    echo "$nothing" >>"$work/$tool.nothing"
    printf '%-8s round %d: configure %.3f s, whole generation %.3f s, nothing changed %.3f s\n' \
      "$tool" "$round" "$configure" "$full" "$nothing"
  done
done
# Changes of one model, the two tools in turn, ten times each round; a
# second apart, so that each change is later than the build before it.
sleep 1
letters=(b c d e f g h i j k)
for round in $(seq 1 "$rounds"); do
  for letter in "${letters[@]}"; do
    for tool in modegen protoc; do
      change_one "$tool" "$letter"
      seconds ninja -C "$work/$tool/build" generate_all >>"$work/$tool.one"
    done
    sleep 0.1
  done
done

echo
echo "$models models, medians in seconds (configure, whole generation and nothing changed of $rounds rounds; one model changed of $((rounds * ${#letters[@]})))"
echo
echo "| | configure | whole generation | nothing changed | one model changed |"
echo "|---|---:|---:|---:|---:|"
for tool in modegen protoc; do
  printf '| %s' "$tool"
  for figure in configure full nothing one; do
    median <"$work/$tool.$figure" >"$work/$tool.$figure.median"
    printf ' | %.3f' "$(cat "$work/$tool.$figure.median")"
  done
  echo " |"
done
printf '| modegen / protoc'
for figure in configure full nothing one; do
  printf ' | %.2f' "$(awk -v a="$(cat "$work/modegen.$figure.median")" \
    -v b="$(cat "$work/protoc.$figure.median")" 'BEGIN {print a / b}')"
done
echo " |"
echo
for tool in modegen protoc; do
  build="$work/$tool/build"
  stats="$(ninja -C "$build" -d stats generate_all)"
  printf '%-8s build.ninja: %d build statements (%d phony); nothing changed: %s files looked at, %s dependency files read\n' \
    "$tool" "$(grep -c '^build ' "$build/build.ninja")" "$(grep -c '^build .*: phony' "$build/build.ninja")" \
    "$(awk '$1 == "node" && $2 == "stat" && $3 > n {n = $3} END {print n + 0}' <<<"$stats")" \
    "$(awk '$1 == "depfile" && $2 == "load" {n += $3} END {print n + 0}' <<<"$stats")"
done
