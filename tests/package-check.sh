#!/usr/bin/env bash
# What the `package` target made, checked with Debian's tools: the portable archive passes
# `unzip -t` and holds the three files in a Quelmar folder; every executable shipped (the archive's
# and the installer) imports only libraries Windows itself has (tests/windows-dlls.txt); the help
# file's page index lists every page of docs/help, and each page decompiles to its source.
#   package-check.sh <build folder> <source folder>
set -uo pipefail
build=$1 src=$2
fail=0
bad() { echo "FAILED: $*"; fail=1; }

zip=$(ls "$build"/package/Quelmar-*-portable.zip 2>/dev/null)
[ -f "$zip" ] || { echo "FAILED: no portable archive in $build/package"; exit 1; }
unzip -t "$zip" || bad "unzip -t $zip"
names=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$names" = "Quelmar/ Quelmar/Quelmar.chm Quelmar/Quelmar.exe Quelmar/quelmar-cli.exe " ] ||
  bad "the archive holds: $names"

# Wine has libraries Windows lacks (zlib1.dll among them), so a program that starts under Wine may
# not start on Windows: the import tables are read instead.
allowed=$(grep -v '^#' "$src/tests/windows-dlls.txt" | awk 'NF { print tolower($1) }')
shipped=$(mktemp -d)
unzip -q "$zip" -d "$shipped"
for exe in "$shipped"/Quelmar/*.exe "$build"/package/Quelmar-*-setup.exe; do
  [ -f "$exe" ] || { bad "missing $exe"; continue; }
  imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
  [ -n "$imports" ] || bad "$(basename "$exe") lists no imports"
  for dll in $imports; do
    grep -qxF "$dll" <<<"$allowed" || bad "$(basename "$exe") imports $dll, which Windows does not have"
  done
done
rm -rf "$shipped"

chm=$build/bin/Quelmar.chm
index=$(enum_chmLib "$chm") || bad "enum_chmLib $chm"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
extract_chmLib "$chm" "$out" >/dev/null || bad "extract_chmLib $chm"
# Every file of the help project is in the file and comes out as it went in.
pages=$(sed -n '/^\[FILES\]/,/^\[/p' "$src/docs/help/Quelmar.hhp" | grep -v '^\[' | grep -v '^$')
pages="$pages Contents.hhc Index.hhk"
for page in $pages; do
  awk -v p="/$page" '$NF == p { found = 1 } END { exit !found }' <<<"$index" || bad "$page is not in the help file's index"
  cmp -s "$src/docs/help/$page" "$out/$page" || bad "$page does not decompile to its source"
done
grep -q '"Local" value="command-line.html"' "$out/Contents.hhc" || bad "the contents lack the command line page"

[ $fail = 0 ] && echo "package-check: the archive and the help file are whole"
exit $fail
