# Sourced by a developer's shell (or a quick loop) to run single test programs in the sealed test
# prefix: seals the prefix, starts a private X display and one persistent wineserver.
#   source tools/wine-shell.sh; tools/wine-run.sh build/win/bin/test_inventory.exe
QUELMAR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export QUELMAR_ROOT QUELMAR_BUILD=${QUELMAR_BUILD:-$QUELMAR_ROOT/build}
export QUELMAR_PREFIX=${QUELMAR_PREFIX:-$QUELMAR_BUILD/prefix-test}
"$QUELMAR_ROOT/tools/prefix.sh" || return 1
export QUELMAR_PRIVATE_X=1
source "$QUELMAR_ROOT/tools/xvfb.sh"
source "$QUELMAR_ROOT/tools/wine-env.sh"
"$WINESERVER" -p </dev/null >/dev/null 2>&1
"$WINE" cmd /c exit </dev/null >/dev/null 2>&1 || true
