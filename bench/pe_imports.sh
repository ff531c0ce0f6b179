#!/usr/bin/env bash
# Import reading over the system folder of the test prefix: the time of bench_pe_imports.exe next
# to objdump's over the same files, and every difference between the module lists, each put down
# to a rule of the reader (a repeated name, a name inside one listed before, an empty thunk list)
# or reported as unexplained.
#   bench/pe_imports.sh            (after a build of build/win)
# The test fixtures of C:\quelmar\bin (repeated names, names inside others) are compared too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export QUELMAR_ROOT=$root QUELMAR_BUILD=${QUELMAR_BUILD:-$root/build}
"$root/tools/prefix.sh"
source "$root/tools/wine-env.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Wine's services inherit the output of the first program; start them with their output closed.
"$WINE" cmd /c exit </dev/null >/dev/null 2>&1 || true

"$root/tools/wine-run.sh" "$QUELMAR_BUILD/win/bin/bench_pe_imports.exe" --list \
  >"$work/ours.txt" 2>"$work/ours.err" </dev/null
"$root/tools/wine-run.sh" "$QUELMAR_BUILD/win/bin/bench_pe_imports.exe" --list 'C:\quelmar\bin\' \
  >"$work/fixtures.txt" 2>/dev/null </dev/null
echo "== bench_pe_imports.exe (under Wine)"
cat "$work/ours.err"

system32="$WINEPREFIX/drive_c/windows/system32"
cut -f1 "$work/ours.txt" | sed 's|^C:\\windows\\system32\\||' >"$work/names.txt"
cd "$system32"
start=$(date +%s.%N)
xargs -d '\n' x86_64-w64-mingw32-objdump -p <"$work/names.txt" >"$work/objdump.txt" 2>"$work/objdump.err" || true
end=$(date +%s.%N)
echo "== x86_64-w64-mingw32-objdump -p (native, one process for all files)"
echo "$(wc -l <"$work/names.txt") files, $(grep -c 'DLL Name:' "$work/objdump.txt") import descriptors," \
     "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f s", e - s }')"
cd "$WINEPREFIX/drive_c/quelmar/bin"
cut -f1 "$work/fixtures.txt" | sed 's|^C:\\quelmar\\bin\\||' | xargs -d '\n' x86_64-w64-mingw32-objdump -p \
  >>"$work/objdump.txt" 2>>"$work/objdump.err" || true
cat "$work/fixtures.txt" >>"$work/ours.txt"

python3 - "$work/ours.txt" "$work/objdump.txt" <<'PY'
import re, sys
ours = {}
for line in open(sys.argv[1], encoding='utf-8', errors='replace'):
    path, mods, _ = line.rstrip('\n').split('\t')
    ours[path.rsplit('\\', 1)[1].lower()] = [m for m in mods.split(',') if m]

# objdump: "<file>:     file format ...", then per descriptor "DLL Name: x" followed by its entries.
theirs, current, entries = {}, None, None
for line in open(sys.argv[2], encoding='utf-8', errors='replace'):
    m = re.match(r'^(\S+):\s+file format', line)
    if m:
        current = m.group(1).lower(); theirs[current] = []; continue
    m = re.match(r'^\s*DLL Name: (.*)$', line)
    if m and current is not None:
        entries = [m.group(1), 0]; theirs[current].append(entries); continue
    if entries is not None and re.match(r'^\s*[0-9a-f]+\s+\d+\s+\S', line):
        entries[1] += 1
    elif line.strip() == '' :
        entries = None

counts = {'descriptors': 0, 'listed': 0, 'repeated': 0, 'inside': 0, 'empty': 0, 'unexplained': 0}
for name, descriptors in sorted(theirs.items()):
    expected, text = [], ''
    for dll, n in descriptors:
        counts['descriptors'] += 1
        if n == 0:
            counts['empty'] += 1; continue
        low = dll.lower()
        if low in text:
            counts['repeated' if low in [e.lower() for e in expected] else 'inside'] += 1
            if low not in [e.lower() for e in expected]:
                print(f'  {name}: {dll} occurs inside {[e for e in expected if low in e.lower()]}')
            continue
        expected.append(dll); text = '\n\r'.join(e.lower() for e in expected)
    got = ours.get(name)
    if got is None:
        print(f'  {name}: not read by bench_pe_imports'); counts['unexplained'] += 1; continue
    counts['listed'] += len(got)
    if got != expected:
        counts['unexplained'] += 1
        print(f'  {name}: objdump {[d for d, _ in descriptors]} -> expected {expected}, read {got}')
for name in sorted(set(ours) - set(theirs)):
    print(f'  {name}: not recognised by objdump'); counts['unexplained'] += 1
print('== module lists: {descriptors} descriptors in objdump, {listed} modules listed; dropped: '
      '{repeated} repeated names, {inside} names inside a name listed before, {empty} empty thunk lists; '
      '{unexplained} unexplained differences'.format(**counts))
PY
