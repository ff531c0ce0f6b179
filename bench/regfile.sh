#!/usr/bin/env bash
# Whole-HKEY_LOCAL_MACHINE .reg export and import, side by side with Wine's regedit, in a sealed
# throw-away prefix (build/prefix-bench): the imports write the exported keys and values back.
# Each figure is the best of a few runs (wall time of the whole program, start-up included for
# both), since the machine is shared.
#   bench/regfile.sh [runs]            (default 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
runs=${1:-3}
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
bench_exe=$root/build/win/bin/bench_regfile.exe

"$WINE" cmd /c exit >/dev/null 2>&1 || true  # Wine's own services start here, not in a timing
# wine-run.sh copies the build's programs into the prefix; the timings start the copy directly.
"$root/tools/wine-run.sh" "$bench_exe" >/dev/null 2>&1 || true
bench_copy='C:\quelmar\bin\bench_regfile.exe'

# Wall seconds of one command; its last output line goes to the file named by $2.
timed() {
  local out=$1 t0 t1; shift
  t0=$(date +%s.%N)
  "$@" 2>/dev/null | tail -1 >"$out" || true
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc
}
best() { printf '%s\n' "$@" | sort -g | head -1; }

# Each tool runs its rounds in a block: a process of the other code page rewrites a few font
# values at start-up, and the registry save that follows would land in whichever run comes next.
re=() qe=() ri=() qi=()
for _ in $(seq "$runs"); do re+=("$(timed /dev/null "$WINE" regedit /E 'C:\bench\regedit.reg' HKEY_LOCAL_MACHINE)"); done
for _ in $(seq "$runs"); do qe+=("$(timed /tmp/quelmar-bench-export.$$ "$WINE" "$bench_copy" export 'C:\bench\quelmar.reg')"); done
for _ in $(seq "$runs"); do ri+=("$(timed /dev/null "$WINE" regedit /S 'C:\bench\quelmar.reg')"); done
for _ in $(seq "$runs"); do qi+=("$(timed /tmp/quelmar-bench-import.$$ "$WINE" "$bench_copy" import 'C:\bench\quelmar.reg')"); done
re=$(best "${re[@]}") qe=$(best "${qe[@]}") ri=$(best "${ri[@]}") qi=$(best "${qi[@]}")

printf '%-30s %12s %12s %8s\n' "whole HKEY_LOCAL_MACHINE" "regedit (s)" "Quelmar (s)" "ratio"
printf '%-30s %12.2f %12.2f %7.2fx\n' "export" "$re" "$qe" "$(echo "$re / $qe" | bc -l)"
printf '%-30s %12.2f %12.2f %7.2fx\n' "import of Quelmar's export" "$ri" "$qi" "$(echo "$ri / $qi" | bc -l)"
echo "best of $runs runs; files: regedit.reg $(stat -c %s bench/regedit.reg) bytes (UTF-16LE)," \
     "quelmar.reg $(stat -c %s bench/quelmar.reg) bytes"
echo "last Quelmar runs, measured inside the process:"
echo "  $(cat /tmp/quelmar-bench-export.$$)"
echo "  $(cat /tmp/quelmar-bench-import.$$)"
rm -f /tmp/quelmar-bench-export.$$ /tmp/quelmar-bench-import.$$
