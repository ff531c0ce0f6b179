#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the Windows programs and the native build,
# runs the native tests and the fuzz targets briefly, makes and seals the test prefix and runs the
# Windows tests under Wine on a private X display.
#   tools/test.sh [ctest arguments...]     e.g. tools/test.sh -R inventory
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export QUELMAR_ROOT=$root QUELMAR_BUILD=$root/build
jobs=$(nproc)

"$root/tools/setup.sh"

cmake -S . -B build/win -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >/dev/null
cmake --build build/win -j "$jobs"
cmake -S native -B build/native -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/native -j "$jobs"

status=0
ctest --test-dir build/native --output-on-failure "$@" || status=1

export QUELMAR_PREFIX=$QUELMAR_BUILD/prefix-test QUELMAR_PRIVATE_X=1
source "$root/tools/wine-shell.sh"
trap quelmar_wine_stop EXIT
ctest --test-dir build/win --output-on-failure "$@" || status=1
exit $status
