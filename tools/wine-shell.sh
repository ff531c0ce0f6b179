# Sourced: makes the session that runs the project's Windows programs. Seals the prefix named by
# QUELMAR_PREFIX (default: the test prefix), gives a private X display (unless QUELMAR_PRIVATE_X=0
# and a DISPLAY exists), starts one persistent wineserver with Wine's services, and defines
# quelmar_wine_stop to end it all.
#   source tools/wine-shell.sh; tools/wine-run.sh build/win/bin/test_inventory.exe; quelmar_wine_stop
QUELMAR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export QUELMAR_ROOT QUELMAR_BUILD=${QUELMAR_BUILD:-$QUELMAR_ROOT/build}
export QUELMAR_PREFIX=${QUELMAR_PREFIX:-$QUELMAR_BUILD/prefix-test}
"$QUELMAR_ROOT/tools/prefix.sh" || return 1
export QUELMAR_PRIVATE_X=${QUELMAR_PRIVATE_X:-1}
source "$QUELMAR_ROOT/tools/xvfb.sh"
source "$QUELMAR_ROOT/tools/wine-env.sh"
# One wineserver for the whole session; without it every program pays Wine's start-up. Its output
# and that of Wine's services (started by the first program) are closed, or a caller reading a
# pipe would wait on them.
"$WINESERVER" -p </dev/null >/dev/null 2>&1
"$WINE" cmd /c exit </dev/null >/dev/null 2>&1 || true
quelmar_wine_stop() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  if [ -n "${QUELMAR_XVFB_PID:-}" ]; then kill "$QUELMAR_XVFB_PID" 2>/dev/null || true; fi
}
