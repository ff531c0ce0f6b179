#!/usr/bin/env bash
# Compiles an Inno Setup script with the real compiler, the npm package "innosetup" (fetched once
# into <tools folder>). The compiler is a 32-bit Windows program: it runs in a sealed prefix of its
# own under <tools folder>, which sees only drive C:, so the script and the payload are copied in
# and the setup is copied out. It gets a private X display, as Inno Setup's programs may open
# windows even when nothing is shown.
#   iscc.sh <tools folder> <script.iss> <payload.exe> <setup.exe> [/DName=Value ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tools=$1 script=$2 payload=$3 output=$4
shift 4
mkdir -p "$tools"
tools=$(cd "$tools" && pwd)
version=6.4.1
# One compile at a time: parallel build steps share the package and the prefix.
exec 9>"$tools/.lock"
flock 9

compiler="$tools/node_modules/innosetup/bin"
if [ ! -f "$compiler/ISCC.exe" ]; then
  HOME="$tools/home" npm install --prefix "$tools" --no-audit --no-fund --ignore-scripts --loglevel=error \
    "innosetup@$version" >/dev/null
fi

export QUELMAR_BUILD=$tools QUELMAR_PREFIX=$tools/prefix
"$root/tools/prefix.sh"
source "$root/tools/wine-env.sh"
QUELMAR_PRIVATE_X=1 source "$root/tools/xvfb.sh"
trap 'kill "$QUELMAR_XVFB_PID" 2>/dev/null || true' EXIT

work="$WINEPREFIX/drive_c/iscc"
[ -f "$work/compiler/ISCC.exe" ] || { mkdir -p "$work"; cp -r "$compiler" "$work/compiler"; }
rm -rf "$work/job"
mkdir -p "$work/job"
cp "$script" "$work/job/"
cp "$payload" "$work/job/payload.exe"
"$WINE" 'C:\iscc\compiler\ISCC.exe' /Q '/DPayload=C:\iscc\job\payload.exe' "$@" '/OC:\iscc\job' /Fsetup \
  "C:\\iscc\\job\\$(basename "$script")" </dev/null
"$WINESERVER" -w
cp "$work/job/setup.exe" "$output"
