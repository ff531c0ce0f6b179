#!/usr/bin/env bash
# Runs one benchmark (or all) in the sealed test prefix: tools/../bench/run.sh [name...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --build build/win -j2 >/dev/null
source "$root/tools/wine-shell.sh"
trap quelmar_wine_stop EXIT
names=("$@")
[ ${#names[@]} -eq 0 ] && names=($(ls build/win/bin/bench_*.exe | sed 's/.*bench_\(.*\)\.exe/\1/'))
for n in "${names[@]}"; do
  echo "== $n"
  "$root/tools/wine-run.sh" "build/win/bin/bench_$n.exe"
done
