#!/usr/bin/env bash
# Runs the libFuzzer targets of the native build for longer than CTest does, one at a time, from
# their seed corpus (fuzz/corpus/<name>) and a work corpus kept in the build tree. Findings
# (crash-*, timeout-*, oom-*) are written to build/native/fuzz-findings/<name>/.
#   tools/fuzz.sh [name|all] [seconds per target]     e.g. tools/fuzz.sh pe_imports 600
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
target=${1:-all}
seconds=${2:-60}
build=$root/build/native

cmake -S native -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
if [ "$target" = all ]; then
  names=$(cd fuzz && ls *.cpp | sed 's/\.cpp$//')
else
  names=$target
fi
cmake --build "$build" -j 2 --target $(for n in $names; do printf 'fuzz_%s ' "$n"; done)

status=0
for name in $names; do
  work=$build/fuzz-work/$name
  findings=$build/fuzz-findings/$name
  mkdir -p "$work" "$findings"
  echo "== fuzz_$name for $seconds s"
  log=$findings/last-run.log
  if ! "$build/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$work" "fuzz/corpus/$name" >"$log" 2>&1; then
    status=1
    echo "   FAILED: see $log"
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" || true
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^Done' "$log" || true
  echo "   corpus: $(ls "$work" | wc -l) units"
done
exit $status
