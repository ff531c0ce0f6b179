#!/usr/bin/env bash
# The layer check itself is tested: it passes on a copy of src/ and fails, naming the file, once
# an upward include is planted in the copy.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cp -r "$here/../src" "$work/src"
"$here/layer-check.sh" "$work/src" >/dev/null || { echo "layer check fails on an untouched copy" >&2; exit 1; }
for plant in "base/AsciiText.cpp:app/MainWindow.h" "system/ProtectedPlaces.cpp:controls/PictureButton.h" \
             "inventory/ProgramEntries.cpp:discovery/RecurseDir.h"; do
  file=${plant%%:*}; target=${plant#*:}
  rm -rf "$work/src"; cp -r "$here/../src" "$work/src"
  echo "#include \"$target\"" >>"$work/src/$file"
  if out=$("$here/layer-check.sh" "$work/src" 2>&1); then
    echo "layer check missed $target planted in $file" >&2; exit 1
  fi
  grep -q "$file" <<<"$out" || { echo "layer check did not name $file: $out" >&2; exit 1; }
done
echo "layer check: passes on src/, fails on every planted upward include"
