#!/usr/bin/env bash
# A consumer of 200 model files under CMake and Ninja beside the same
# consumer of 200 .proto files under protobuf_generate, built side by side:
# the whole generation from a fresh build folder, and the generation after a
# change of one model (one .proto), the two in turn. Prints the wall time of
# each whole generation (ROUNDS of each), the medians, of these and of ten
# changes a round, and the statements of each build.ninja. Needs an
# installed modegen (PREFIX), protoc and libprotobuf-dev.
#
#   bench/build_vs_protoc.sh PREFIX [ROUNDS]
set -euo pipefail
prefix="$(cd "$1" && pwd)"
rounds="${2:-5}"
models=200
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/modegen/models" "$work/protoc/protos"
{
  echo "cmake_minimum_required(VERSION 3.20)"
  echo "project(models CXX)"
  echo "find_package(modegen 1 CONFIG REQUIRED)"
  echo "add_custom_target(generate_all)"
  for i in $(seq 1 $models); do
    printf 'status S%d : int;\ncomponent c%d { status { S%d v; } top { void run(int a); } }\n' \
      "$i" "$i" "$i" >"$work/modegen/models/m$i.mc"
    echo "modegen_generate_headers(TARGET m$i MODELS models/m$i.mc)"
    echo "add_dependencies(generate_all m${i}_mcgen)"
  done
} >"$work/modegen/CMakeLists.txt"
{
  echo "cmake_minimum_required(VERSION 3.20)"
  echo "project(protos CXX)"
  echo "find_package(Protobuf REQUIRED)"
  echo "add_library(protos STATIC)"
  echo "target_link_libraries(protos PUBLIC protobuf::libprotobuf)"
  printf "protobuf_generate(TARGET protos PROTOS"
  for i in $(seq 1 $models); do
    printf 'syntax = "proto3";\npackage p%d;\nmessage M%d { int32 v = 1; }\nservice C%d { rpc Run(M%d) returns (M%d); }\n' \
      "$i" "$i" "$i" "$i" "$i" >"$work/protoc/protos/p$i.proto"
    printf " protos/p%d.proto" "$i"
  done
  echo ")"
  echo "add_custom_target(generate_all DEPENDS \${protobuf_generate_generated_files})"
  echo "get_target_property(generated protos SOURCES)"
  echo "set_property(TARGET generate_all APPEND PROPERTY SOURCES \${generated})"
} >"$work/protoc/CMakeLists.txt"
# protobuf_generate adds the files to the target's sources; a target that
# depends on them all generates without compiling.
sed -i 's/^add_custom_target(generate_all DEPENDS.*$/add_custom_target(generate_all)/' \
  "$work/protoc/CMakeLists.txt"
sed -i 's/^set_property(TARGET generate_all.*$/add_custom_target(generate_files DEPENDS ${generated})\nadd_dependencies(generate_all generate_files)/' \
  "$work/protoc/CMakeLists.txt"

seconds() {  # seconds COMMAND...: the wall time of the command
  local start end
  start="$(date +%s.%N)"
  "$@" >/dev/null
  end="$(date +%s.%N)"
  echo "$end - $start" | bc
}

change_one() {  # change_one TOOL: a change of one model's text
  if [ "$1" = modegen ]; then
    sed -i 's/void run(int [a-z]);/void run(int '"$2"');/' "$work/modegen/models/m100.mc"
  else
    sed -i 's/int32 [a-z] = 1;/int32 '"$2"' = 1;/' "$work/protoc/protos/p100.proto"
  fi
}

median() {  # median: of the numbers on standard input
  sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

# Whole generations, the two tools in turn.
for round in $(seq 1 "$rounds"); do
  for tool in modegen protoc; do
    rm -rf "$work/$tool/build"
    cmake -S "$work/$tool" -B "$work/$tool/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
    full="$(seconds ninja -C "$work/$tool/build" generate_all)"
    echo "$full" >>"$work/$tool.full"
    printf '%-8s round %d: full generation %.3f s\n' "$tool" "$round" "$full"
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
for tool in modegen protoc; do
  printf '%-8s median of %d: full generation %.3f s; median of %d: one model changed %.3f s\n' \
    "$tool" "$rounds" "$(median <"$work/$tool.full")" "$((rounds * ${#letters[@]}))" \
    "$(median <"$work/$tool.one")"
done
for tool in modegen protoc; do
  printf '%-8s build.ninja: %d statements (build lines)\n' "$tool" \
    "$(grep -c '^build ' "$work/$tool/build/build.ninja")"
done
