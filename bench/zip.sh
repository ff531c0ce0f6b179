#!/usr/bin/env bash
# The ZIP benchmark: the .reg files of a whole-registry backup (the seven root keys of the sealed
# test prefix, exported by Wine's regedit /E, a generated 100 MB REGEDIT4 export the size of a
# real machine's HKEY_LOCAL_MACHINE, and per-program backup folders of small .reg files) archived
# by Info-ZIP's "zip -9 -r" and by the program's writer, and both archives checked by
# "unzip -t" and by the program's test mode. The program's side is measured twice: natively
# (build/native/ziptool, the same portable code on the host's files, the like-for-like figure)
# and under Wine (bench_zip.exe, the Windows file side in the sealed prefix). Each figure is the
# best of the runs, since the machine is shared.
#   bench/zip.sh [runs]            (default 3)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
runs=${1:-3}
cmake -S native -B build/native -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/native -j 2 --target ziptool >/dev/null
cmake --build build/win -j 2 --target bench_zip >/dev/null
ziptool=$root/build/native/ziptool
source "$root/tools/wine-shell.sh"
trap quelmar_wine_stop EXIT
work=$WINEPREFIX/drive_c/quelmar-bench-zip
files=$work/files

if [ ! -f "$work/.complete" ]; then
  rm -rf "$work"
  mkdir -p "$files"
  for key in hkcr:HKEY_CLASSES_ROOT hkcu:HKEY_CURRENT_USER hklm:HKEY_LOCAL_MACHINE hku:HKEY_USERS \
             hkcc:HKEY_CURRENT_CONFIG hkpd:HKEY_PERFORMANCE_DATA hkdd:HKEY_DYN_DATA; do
    name=${key%%:*}
    # A root key the export refuses leaves a header line alone, as the backup's own export does.
    "$WINE" regedit /E "C:\\quelmar-bench-zip\\files\\$name.reg" "${key#*:}" >/dev/null 2>&1 ||
      printf 'REGEDIT4\r\n' >"$files/$name.reg"
    [ -f "$files/$name.reg" ] || printf 'REGEDIT4\r\n' >"$files/$name.reg"
  done
  python3 - "$files" <<'PY'
import os, random, sys
files = sys.argv[1]
random.seed(7)
words = ["Microsoft", "Windows", "CurrentVersion", "Classes", "Installer", "Components", "Products",
         "Explorer", "Shell", "Services", "Control", "Software", "Policies", "Runtime", "Update"]
def guid():
    return "{%08X-%04X-%04X-%04X-%012X}" % (random.getrandbits(32), random.getrandbits(16),
            random.getrandbits(16), random.getrandbits(16), random.getrandbits(48))
def block(i):
    path = "\\".join(random.choice(words) for _ in range(random.randint(2, 5)))
    lines = ["", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\%s\\%s]" % (path, guid())]
    for v in range(random.randint(1, 6)):
        kind = random.random()
        name = random.choice(words) + str(v)
        if kind < 0.4:
            lines.append('"%s"="C:\\\\Program Files\\\\%s\\\\%s.dll"' % (name, random.choice(words), random.choice(words)))
        elif kind < 0.7:
            lines.append('"%s"=dword:%08x' % (name, random.getrandbits(random.choice([1, 8, 32]))))
        else:
            data = ",".join("%02x" % random.getrandbits(8) for _ in range(random.randint(4, 40)))
            lines.append('"%s"=hex:%s' % (name, data))
    return "\r\n".join(lines) + "\r\n"
with open(os.path.join(files, "hklm-100mb.reg"), "w", newline="") as f:
    f.write("REGEDIT4\r\n")
    i = 0
    while f.tell() < 100 * 1024 * 1024:
        f.write(block(i)); i += 1
for n in range(1, 41):
    folder = os.path.join(files, "Backups", str(100000 + n * 7919))
    os.makedirs(folder, exist_ok=True)
    for r in range(1, 4):
        with open(os.path.join(folder, "%d.reg" % r), "w", newline="") as f:
            f.write("REGEDIT4\r\n" + "".join(block(r) for _ in range(random.randint(5, 80))) + "\r\n")
PY
  touch "$work/.complete"
fi

best() {  # best wall seconds of $runs runs of the command
  python3 - "$runs" "$@" <<'PY'
import subprocess, sys, time
best = None
for _ in range(int(sys.argv[1])):
    start = time.perf_counter()
    if subprocess.run(sys.argv[2:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        print("failed"); sys.exit()
    t = time.perf_counter() - start
    best = t if best is None else min(best, t)
print("%.2f" % best)
PY
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", b / a }'; }

total=$(du -sb "$files" | cut -f1)
count=$(find "$files" -type f | wc -l)
echo "files: $count, $((total / 1024)) KiB (hklm.reg from regedit: $(($(stat -c %s "$files/hklm.reg") / 1024)) KiB)"
rm -f "$work/infozip.zip" "$work/ours.zip"
zip_t=$(best sh -c "cd '$files' && rm -f '$work/infozip.zip' && zip -9 -r -q '$work/infozip.zip' .")
ours_t=$(best "$ziptool" write "$work/ours.zip" "$files")
unzip_i=$(best unzip -tq "$work/infozip.zip")
unzip_o=$(best unzip -tq "$work/ours.zip")
test_i=$(best "$ziptool" test "$work/infozip.zip")
test_o=$(best "$ziptool" test "$work/ours.zip")
extract() {  # extract TOOL ARCHIVE: best time of extracting into a fresh folder
  if [ "$1" = unzip ]; then best sh -c "rm -rf '$work/x' && unzip -q -o '$2' -d '$work/x'"
  else best sh -c "rm -rf '$work/x' && '$ziptool' extract '$2' '$work/x'"; fi
}
extract_ui=$(extract unzip "$work/infozip.zip")
extract_uo=$(extract unzip "$work/ours.zip")
extract_oi=$(extract ours "$work/infozip.zip")
extract_oo=$(extract ours "$work/ours.zip")
rm -rf "$work/x"
zip_size=$(stat -c %s "$work/infozip.zip")
ours_size=$(stat -c %s "$work/ours.zip")

printf '%-34s %14s %14s %8s\n' "" "Info-ZIP" "Quelmar" "ratio"
printf '%-34s %14s %14s %8s\n' "archive size (bytes)" "$zip_size" "$ours_size" "$(ratio "$zip_size" "$ours_size")"
printf '%-34s %14s %14s %8s\n' "write, s (zip -9 -r / native)" "$zip_t" "$ours_t" "$(ratio "$zip_t" "$ours_t")"
printf '%-34s %14s %14s %8s\n' "test zip's archive, s (unzip -t)" "$unzip_i" "$test_i" "$(ratio "$unzip_i" "$test_i")"
printf '%-34s %14s %14s %8s\n' "test our archive, s (unzip -t)" "$unzip_o" "$test_o" "$(ratio "$unzip_o" "$test_o")"
printf '%-34s %14s %14s %8s\n' "extract zip's archive, s (unzip)" "$extract_ui" "$extract_oi" "$(ratio "$extract_ui" "$extract_oi")"
printf '%-34s %14s %14s %8s\n' "extract our archive, s (unzip)" "$extract_uo" "$extract_oo" "$(ratio "$extract_uo" "$extract_oo")"
echo "Under Wine, the Windows file side (WriteZipOfFolder, TestZipFile, ExtractZipToFolder) and the"
echo "whole-registry backup of the prefix as \"Backup Now\" makes it (BackupWholeRegistry):"
"$root/tools/wine-run.sh" "$root/build/win/bin/bench_zip.exe" --runs "$runs"
