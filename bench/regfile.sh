#!/usr/bin/env bash
# Whole-HKEY_LOCAL_MACHINE .reg export and import, side by side with Wine's regedit, in a sealed
# throw-away prefix (build/prefix-bench): the imports write the exported keys and values back.
#   bench/regfile.sh            (after a build of build/win)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export QUELMAR_ROOT=$root QUELMAR_BUILD=$root/build
export QUELMAR_PREFIX=$QUELMAR_BUILD/prefix-bench
cmake --build build/win -j 2 --target bench_regfile >/dev/null
tools/prefix.sh
source tools/wine-env.sh
"$WINESERVER" -p
trap '"$WINESERVER" -k >/dev/null 2>&1 || true' EXIT
drive_c=$WINEPREFIX/drive_c
mkdir -p "$drive_c/bench"
cd "$drive_c"  # Wine starts programs in their Windows folder, not in a Unix one

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc; }
wall() {  # wall seconds of one command, output kept out of the table
  local t0 t1
  t0=$(now); "$@" >/dev/null 2>&1 || true; t1=$(now)
  elapsed "$t0" "$t1"
}
size() { stat -c %s "$1"; }

"$WINE" cmd /c exit >/dev/null 2>&1 || true  # Wine's own services start here, not in a timing
# wine-run.sh copies the build's programs into the prefix the first time: not in a timing either.
"$root/tools/wine-run.sh" build/win/bin/bench_regfile.exe >/dev/null 2>&1 || true

regedit_export=$(wall "$WINE" regedit /E 'C:\bench\regedit.reg' HKEY_LOCAL_MACHINE)
t0=$(now)
ours_export_line=$("$root/tools/wine-run.sh" build/win/bin/bench_regfile.exe export 'C:\bench\quelmar.reg')
t1=$(now); ours_export=$(elapsed "$t0" "$t1")
regedit_import=$(wall "$WINE" regedit /S 'C:\bench\quelmar.reg')
t0=$(now)
ours_import_line=$("$root/tools/wine-run.sh" build/win/bin/bench_regfile.exe import 'C:\bench\quelmar.reg')
t1=$(now); ours_import=$(elapsed "$t0" "$t1")

printf '%-28s %12s %12s %8s\n' "whole HKEY_LOCAL_MACHINE" "regedit (s)" "Quelmar (s)" "ratio"
printf '%-28s %12.2f %12.2f %7.1fx\n' "export" "$regedit_export" "$ours_export" "$(echo "$regedit_export / $ours_export" | bc -l)"
printf '%-28s %12.2f %12.2f %7.1fx\n' "import of Quelmar's export" "$regedit_import" "$ours_import" "$(echo "$regedit_import / $ours_import" | bc -l)"
echo "files: regedit.reg $(size bench/regedit.reg) bytes (UTF-16), quelmar.reg $(size bench/quelmar.reg) bytes"
echo "Quelmar, measured inside the process:"
echo "  $ours_export_line"
echo "  $ours_import_line"
