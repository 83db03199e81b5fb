#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
# The program builds with both compilers: the clang++ 14 build goes to a folder of its own and
# builds the program, its plug-ins and drivers; the tests are built and run on the g++ build
# (QV_CLANG_BUILD=0 leaves the clang++ build out).
if [ "${QV_CLANG_BUILD:-1}" != 0 ]; then
  CC=clang-14 CXX=clang++-14 BUILD_DIR="${BUILD_DIR:-build}-clang" bash scripts/build.sh -DQV_BUILD_TESTS=OFF
fi
export QT_QPA_PLATFORM=offscreen
BUILD=${BUILD_DIR:-build}
# The computing tests share one processor slot per processor and one more, for the time they
# spend on files and the programs they start; the tests labelled "waits" (the real program driven
# under a virtual display) take no slot and run beside them (cmake/Quilvar.cmake).
slots=$(($(nproc) + 1))
waiting=$(ctest --test-dir "$BUILD" -N -L '^waits$' | sed -n 's/^Total Tests: //p')
mkdir -p "$BUILD/testroot"
resources=$(realpath "$BUILD/testroot")/resources.json
printf '{"version": {"major": 1, "minor": 0}, "local": [{"cpus": [{"id": "0", "slots": %d}]}]}\n' "$slots" \
  > "$resources"
ctest --test-dir "$BUILD" --output-on-failure -j "$((slots + ${waiting:-0}))" \
  --resource-spec-file "$resources"
