#!/usr/bin/env bash
# Test fixture: makes the installer and the portable archive (the build's `package` target) and
# puts the installer into the sealed test prefix as C:\quelmar\package\Quelmar-setup.exe, where
# the installer test (tests/installer) runs it.
#   package-stage.sh <build folder>
set -euo pipefail
build=$1
source "$(dirname "$0")/../tools/wine-env.sh"
cmake --build "$build" --target package
setup=$(ls "$build"/package/Quelmar-*-setup.exe)
mkdir -p "$WINEPREFIX/drive_c/quelmar/package"
cp "$setup" "$WINEPREFIX/drive_c/quelmar/package/Quelmar-setup.exe"
echo "package-stage: $(basename "$setup") staged in the test prefix"
