#!/usr/bin/env bash
# Interoperability of the ZIP code with Info-ZIP's zip and unzip and Python's zipfile, on a tree
# of the member kinds the backups hold (empty, one byte, incompressible, 10 MB of text, UTF-8
# names, nested and empty folders):
#  - an archive of ours passes "unzip -t" and zipfile's testzip(), with the same names and
#    contents, and unzip extracts the tree as it was;
#  - archives of "zip -9 -r" (seekable, and streamed with data descriptors) pass our test mode and
#    extract to the same tree.
#   zip-interop.sh ZIPTOOL
set -euo pipefail
ziptool=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/zip-interop.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
tree=$work/tree
mkdir -p "$tree/Übersicht/日本語" "$tree/a/b/c/d" "$tree/leer" "$tree/Program Files (x86)"
: >"$tree/empty.reg"
printf x >"$tree/one.bin"
head -c 300000 /dev/urandom >"$tree/noise.bin"
python3 - "$tree/hklm.reg" <<'PY'
import sys
with open(sys.argv[1], "w", newline="") as f:
    f.write("REGEDIT4\r\n")
    i = 0
    while f.tell() < 10 * 1024 * 1024:
        f.write(f'\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\{{{i:08X}-0000-0000-C000-000000000046}}]\r\n'
                f'@="Object {i}"\r\n"ThreadingModel"="Both"\r\n"Size"=dword:{i * 2654435761 % 2**32:08x}\r\n')
        i += 1
PY
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Übersicht]\r\n' >"$tree/Übersicht/日本語/ファイル.reg"
printf 'deep\r\n' >"$tree/a/b/c/d/deep.reg"
printf 'spaces\r\n' >"$tree/Program Files (x86)/x y.reg"

fail() { echo "FAILED: $*" >&2; exit 1; }

# Ours, read by the others.
"$ziptool" write "$work/ours.zip" "$tree" || fail "ziptool write"
unzip -tq "$work/ours.zip" || fail "unzip -t of our archive"
python3 - "$work/ours.zip" "$tree" <<'PY' || fail "zipfile on our archive"
import os, sys, zipfile
archive, tree = sys.argv[1], sys.argv[2]
expected = {}
for folder, dirs, files in os.walk(tree):
    rel = os.path.relpath(folder, tree)
    if not dirs and not files:
        expected[rel + "/"] = b""
    for name in files:
        with open(os.path.join(folder, name), "rb") as f:
            expected[os.path.normpath(os.path.join(rel, name))] = f.read()
with zipfile.ZipFile(archive) as z:
    bad = z.testzip()
    if bad is not None:
        sys.exit(f"testzip: {bad} is damaged")
    got = {i.filename: z.read(i) for i in z.infolist()}
if got.keys() != expected.keys():
    sys.exit(f"names differ: {sorted(got.keys() ^ expected.keys())}")
for name in expected:
    if got[name] != expected[name]:
        sys.exit(f"contents differ: {name}")
PY
mkdir "$work/by-unzip"
unzip -q "$work/ours.zip" -d "$work/by-unzip" || fail "unzip of our archive"
diff -r "$tree" "$work/by-unzip" || fail "unzip extracted another tree"

# Info-ZIP's, read by ours.
(cd "$tree" && zip -9 -r -q "$work/infozip.zip" .) || fail "zip -9 -r"
(cd "$tree" && zip -9 -r -q - . >"$work/streamed.zip") || fail "zip -9 -r to a pipe"
for archive in infozip streamed; do
    "$ziptool" test "$work/$archive.zip" || fail "test mode on $archive.zip"
    "$ziptool" extract "$work/$archive.zip" "$work/out-$archive" || fail "extracting $archive.zip"
    diff -r "$tree" "$work/out-$archive" || fail "$archive.zip extracted to another tree"
done
echo "zip interoperability: passed"
