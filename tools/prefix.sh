#!/usr/bin/env bash
# Makes (once) and seals the project-local Wine prefix named by QUELMAR_PREFIX (see wine-env.sh).
# The seal is checked on every call, so a prefix made by an older script is repaired or refused.
#   - only drive C: exists (Wine maps Z: to the host's "/");
#   - the profile folders are real folders inside the prefix, not links into a home folder;
#   - no browser, no menu builder, no crash dialog, no window manager decorations.
# Tests run as root: a removal bug that could reach the host disk must find nothing to reach.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"

# A prefix made while 32-bit Wine could not run has an empty syswow64, and 32-bit setups fail in
# it. It holds only what tests make and take away again, so it is made anew; only a prefix this
# script sealed (it has the marker) is ever removed.
marker="$WINEPREFIX/.quelmar-sealed"
if [ -f "$marker" ] && quelmar_runs_32bit && [ -z "$(ls -A "$WINEPREFIX/drive_c/windows/syswow64" 2>/dev/null)" ]; then
  echo "prefix.sh: $WINEPREFIX lacks the 32-bit Windows folder; making it anew" >&2
  rm -rf --one-file-system "$WINEPREFIX"
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # Seal the drives before Wine ever starts a program in the prefix.
  "$WINE" wineboot -i >/dev/null 2>&1 || true
  "$WINESERVER" -w
fi

seal_drives() {
  local d
  for d in "$WINEPREFIX"/dosdevices/*; do
    [ -e "$d" ] || [ -L "$d" ] || continue
    [ "$(basename "$d")" = "c:" ] && continue
    rm -f "$d"
  done
}

seal_profile() {
  local users="$WINEPREFIX/drive_c/users" u f
  for u in "$users"/*; do
    [ -d "$u" ] || continue
    for f in Desktop Documents Downloads Music Pictures Videos Templates "Saved Games" Contacts Favorites Links Searches; do
      if [ -L "$u/$f" ]; then rm -f "$u/$f"; mkdir -p "$u/$f"; fi
    done
    for f in "$u"/AppData/Roaming/Microsoft/Windows/Templates; do
      if [ -L "$f" ]; then rm -f "$f"; mkdir -p "$f"; fi
    done
  done
}

seal_drives
seal_profile

if [ ! -f "$marker" ]; then
  reg() { "$WINE" reg add "$@" /f >/dev/null 2>&1; }
  reg 'HKCU\Software\Wine\WineBrowser' /v Browsers /t REG_SZ /d ''
  reg 'HKCU\Software\Wine\WineBrowser' /v Mailers /t REG_SZ /d ''
  reg 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N
  reg 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d Y
  reg 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
  # Drives Wine might re-create from the host's mount points are kept away as well.
  reg 'HKLM\Software\Wine\Drives' /v 'z:' /t REG_SZ /d ''
  "$WINESERVER" -w
  seal_drives
  touch "$marker"
fi

# Refuse to go on with a prefix that can reach the host. (Serial ports, which Wine maps again at
# every start, are character devices, not a way onto the disk.)
for d in "$WINEPREFIX"/dosdevices/*; do
  n=$(basename "$d")
  [ "$n" = "c:" ] && continue
  [ -e "$d" ] || [ -L "$d" ] || continue
  case "$n:$(readlink "$d")" in com[0-9]*:/dev/tty*) continue;; esac
  echo "prefix.sh: $d still exists; the prefix is not sealed" >&2; exit 1
done
for u in "$WINEPREFIX"/drive_c/users/*/; do
  for f in Desktop Documents Downloads Music Pictures Videos Templates; do
    if [ -L "$u$f" ]; then echo "prefix.sh: $u$f is a link; the prefix is not sealed" >&2; exit 1; fi
  done
done
