#!/usr/bin/env bash
# Builds Quelmar and runs it under Wine in the run prefix, which holds a few demo programs.
# With a DISPLAY, Quelmar opens there and this waits until it is closed. Without one (or with
# --screenshot), it runs on a private X display, saves a screenshot of the main window and ends.
# --dpi N runs it at N dots per inch (144 is 150 %, 192 is 200 %), as a scaled screen would.
# --cli runs the console program quelmar-cli.exe in the same prefix instead, with the arguments.
#   tools/run.sh [--screenshot FILE] [--dpi N] [--reinstall-demo] [--cli] [-- arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export QUELMAR_ROOT=$root QUELMAR_BUILD=$root/build

shot=""
dpi=96
reinstall=0
cli=0
while [ $# -gt 0 ]; do
  case "$1" in
    --screenshot) shot=$2; shift 2;;
    --dpi) dpi=$2; shift 2;;
    --reinstall-demo) reinstall=1; shift;;
    --cli) cli=1; shift;;
    --) shift; break;;
    *) echo "usage: tools/run.sh [--screenshot FILE] [--dpi N] [--reinstall-demo] [--cli] [-- arguments]" >&2; exit 2;;
  esac
done
[ -z "${DISPLAY:-}" ] && [ -z "$shot" ] && [ "$cli" = 0 ] && shot=$QUELMAR_BUILD/screenshot.png

"$root/tools/setup.sh"
cmake -S . -B build/win -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >/dev/null
# Everything a user gets: the window, the console program and the help file.
cmake --build build/win -j "$(nproc)" --target Quelmar quelmar-cli help_file quelmar_demo

export QUELMAR_PREFIX=$QUELMAR_BUILD/prefix-run
if [ -n "$shot" ]; then export QUELMAR_PRIVATE_X=1; else export QUELMAR_PRIVATE_X=0; fi
source "$root/tools/wine-shell.sh"
trap quelmar_wine_stop EXIT

# The demo programs, installed once (again with --reinstall-demo).
marker=$WINEPREFIX/.quelmar-demo-installed
if [ ! -f "$marker" ] || [ "$reinstall" = 1 ]; then
  mkdir -p "$WINEPREFIX/drive_c/quelmar/demo"
  cp build/win/demo/*.exe "$WINEPREFIX/drive_c/quelmar/demo/"
  "$WINE" 'C:\quelmar\demo\demo_setup.exe' 'C:\quelmar\demo' </dev/null
  touch "$marker"
fi

# The screen's scaling, read by every program at its start; back to 100 % when this ends.
set_dpi() { "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f </dev/null >/dev/null 2>&1; }
set_dpi "$dpi"
trap 'set_dpi 96; quelmar_wine_stop' EXIT

if [ "$cli" = 1 ]; then
  "$root/tools/wine-run.sh" build/win/bin/quelmar-cli.exe "$@"
  exit $?
fi
if [ -z "$shot" ]; then
  "$root/tools/wine-run.sh" build/win/bin/Quelmar.exe "$@"
  exit 0
fi

"$root/tools/wine-run.sh" build/win/bin/Quelmar.exe "$@" </dev/null >/dev/null 2>&1 &
# The main window: the program's "Quelmar" window that is wider than the splash picture.
main_window() {
  xwininfo -root -tree 2>/dev/null | grep '"Quelmar": ("quelmar.exe"' |
    awk '{ split($(NF-1), g, /[x+]/); if (g[1] >= 600) { print $1; exit } }'
}
for i in $(seq 1 600); do
  [ -n "$(main_window)" ] && break
  sleep 0.1
done
sleep 2
mkdir -p "$(dirname "$shot")"
import -window root "$shot"
# The main window only, for the README.
id=$(main_window || true)
if [ -n "$id" ]; then import -window "$id" -frame "$shot" 2>/dev/null || true; fi
echo "screenshot: $shot"
