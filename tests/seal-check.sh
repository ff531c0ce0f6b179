#!/usr/bin/env bash
# Checks the seal of a prefix from the host side: only c: under dosdevices, no profile folder that
# is a link, HOME inside the build tree, and no Wine menu entries written to the real home.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/wine-env.sh"
fail() { echo "seal-check: $*" >&2; exit 1; }
[ -d "$WINEPREFIX/dosdevices" ] || fail "no prefix at $WINEPREFIX"
# Wine maps the machine's serial ports (com1 -> /dev/ttyS0) again at every start; a character
# device is no way onto the host's disk, so those are allowed. Any other entry is not.
for d in "$WINEPREFIX"/dosdevices/*; do
  n=$(basename "$d")
  [ "$n" = "c:" ] && continue
  case "$n:$(readlink "$d")" in com[0-9]*:/dev/tty*) continue;; esac
  fail "extra device $d"
done
[ "$(readlink "$WINEPREFIX/dosdevices/c:")" = "../drive_c" ] || fail "c: does not point into the prefix"
for u in "$WINEPREFIX"/drive_c/users/*/; do
  for f in Desktop Documents Downloads Music Pictures Videos Templates; do
    [ -L "$u$f" ] && fail "$u$f is a link"
  done
done
case "$HOME" in "$QUELMAR_BUILD"/*) ;; *) fail "HOME $HOME is outside the build tree";; esac
case "$WINEDLLOVERRIDES" in *winemenubuilder.exe=d*) ;; *) fail "menu builder not disabled";; esac
echo "seal-check: $WINEPREFIX is sealed"
