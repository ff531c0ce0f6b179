#!/usr/bin/env bash
# The .reg benchmark with the import: whole-HKEY_LOCAL_MACHINE export and import, side by side with
# Wine's regedit, in a sealed throw-away prefix (build/prefix-bench), since the imports write every
# exported key and value back. (bench/run.sh runs the export side alone in the test prefix.)
#   bench/regfile.sh [runs]            (default 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --build build/win -j 2 --target bench_regfile >/dev/null
export QUELMAR_PREFIX=$root/build/prefix-bench QUELMAR_PRIVATE_X=0
source "$root/tools/wine-shell.sh"
trap quelmar_wine_stop EXIT
cd "$WINEPREFIX/drive_c"  # a working folder Wine can map
"$root/tools/wine-run.sh" "$root/build/win/bin/bench_regfile.exe" --import --runs "${1:-3}"
