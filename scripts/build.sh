#!/usr/bin/env bash
# Configures build/ (Ninja, build type Develop: -O1 and line tables only) once
# and builds the targets named as arguments, or everything without arguments
# (the benchmarks are their own target, `benchmarks`), showing a [done/total]
# line per step as it goes.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -f build/CMakeCache.txt ]; then
    echo "build: configuring build/"
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Develop >/dev/null
fi

targets=()
for t in "$@"; do targets+=(--target "$t"); done
echo "build: building ${*:-everything} with $(nproc) jobs"
start=$SECONDS
cmake --build build -j"$(nproc)" "${targets[@]}"
echo "build: done in $((SECONDS - start)) s"
