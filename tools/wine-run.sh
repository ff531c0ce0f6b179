#!/usr/bin/env bash
# Runs a Windows program of the build in the sealed prefix, from a C:\ path: Wine reports broken
# module paths for programs started from Unix paths. The program's folder (the build's bin folder,
# with every test fixture and the help file) is mirrored to C:\quelmar\bin first.
#   wine-run.sh path/to/program.exe [arguments...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
exe=$1; shift
bindir=$(cd "$(dirname "$exe")" && pwd)
target="$WINEPREFIX/drive_c/quelmar/bin"
mkdir -p "$target"
for f in "$bindir"/*.exe "$bindir"/*.dll "$bindir"/*.chm "$bindir"/*.msi; do
  [ -f "$f" ] || continue
  t="$target/$(basename "$f")"
  # Copy and rename, so a program that is running from the old copy keeps an intact image.
  if [ ! -f "$t" ] || [ "$f" -nt "$t" ]; then cp "$f" "$t.new.$$" && mv -f "$t.new.$$" "$t"; fi
done
exec "$WINE" "C:\\quelmar\\bin\\$(basename "$exe")" "$@"
