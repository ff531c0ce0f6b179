#!/usr/bin/env bash
# Links inside the sealed prefix for the tests of junctions and symbolic links, made from the host
# side: Wine 8 cannot make one (CreateSymbolicLink returns success and makes nothing,
# FSCTL_SET_REPARSE_POINT fails with ERROR_NOT_SUPPORTED), but it shows a Unix symbolic link to a
# folder as a folder with the reparse-point attribute that leads to its target, as Windows shows a
# junction. Every link leads to a folder inside the prefix.
#   link-fixture.sh make|remove
# C:\quelmar-links\<group>\Holder\QmxLink leads to C:\quelmar-links\<group>\Outside, which holds
# "QmxLinked keep.txt"; C:\quelmar-links\remove\Holder\FontsLink leads to C:\windows\Fonts.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/wine-env.sh"
base=$WINEPREFIX/drive_c/quelmar-links
[ -d "$WINEPREFIX/drive_c" ] || { echo "link-fixture: no prefix at $WINEPREFIX" >&2; exit 1; }
rm -rf "$base"   # removes links, never what they lead to
[ "${1:-make}" = remove ] && exit 0
for group in scan remove decoy; do
  mkdir -p "$base/$group/Outside" "$base/$group/Holder"
  echo "not the program's" > "$base/$group/Outside/QmxLinked keep.txt"
  ln -s "$base/$group/Outside" "$base/$group/Holder/QmxLink"
done
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
ln -s "$WINEPREFIX/drive_c/windows/Fonts" "$base/remove/Holder/FontsLink"
echo "link-fixture: links made in $base"
