#!/usr/bin/env bash
# Runs one benchmark (or all) in the sealed test prefix: tools/../bench/run.sh [name...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --build build/win -j2 >/dev/null
source "$root/tools/wine-shell.sh"
trap '"$WINESERVER" -k >/dev/null 2>&1; [ -n "${QUELMAR_XVFB_PID:-}" ] && kill "$QUELMAR_XVFB_PID" 2>/dev/null; true' EXIT
names=("$@")
[ ${#names[@]} -eq 0 ] && names=($(ls build/win/bin/bench_*.exe | sed 's/.*bench_\(.*\)\.exe/\1/'))
for n in "${names[@]}"; do
  echo "== $n"
  "$root/tools/wine-run.sh" "build/win/bin/bench_$n.exe"
done
