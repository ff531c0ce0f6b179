#!/usr/bin/env bash
# The discovery benchmark: makes the 100,000-file tree in the sealed prefix (once) and runs
# bench_discovery, which prints the file scan, a bare FindFirstFile walk, Wine's cmd /c dir /s /b
# of the same tree and the keys per second of a thorough registry scan, side by side.
#   bench/discovery.sh            (after a build of build/win)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/wine-env.sh"
"$root/tools/prefix.sh"
"$root/bench/make-tree.sh"
cd "$WINEPREFIX/drive_c"   # a working folder Wine can map (only C: exists)
"$root/tools/wine-run.sh" "$root/build/win/bin/bench_discovery.exe" 'C:\quelmar-bench'
