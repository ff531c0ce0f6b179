# Sourced by every script that runs Wine. Points Wine at a project-local prefix and keeps it away
# from the host: HOME and the XDG folders live inside the build tree, the menu builder is off and
# Wine's own debug output is silenced. QUELMAR_PREFIX picks the prefix (default: the test prefix).
QUELMAR_ROOT=${QUELMAR_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
QUELMAR_BUILD=${QUELMAR_BUILD:-$QUELMAR_ROOT/build}
export WINEPREFIX=${QUELMAR_PREFIX:-$QUELMAR_BUILD/prefix-test}
export HOME=$QUELMAR_BUILD/home
export XDG_DATA_HOME=$HOME/.local/share
export XDG_CONFIG_HOME=$HOME/.config
export XDG_CACHE_HOME=$HOME/.cache
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No desktop menu entries on the host; no Mono or Gecko install prompts.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
# Debian's "wine" wrapper insists on a 32-bit Wine; the 64-bit loader is all we need.
if [ -x /usr/lib/wine/wine64 ]; then WINE=/usr/lib/wine/wine64; else WINE=$(command -v wine64 || command -v wine); fi
if [ -x /usr/lib/wine/wineserver64 ]; then WINESERVER=/usr/lib/wine/wineserver64; else WINESERVER=$(command -v wineserver); fi
export WINE WINESERVER
# Whether this machine runs 32-bit Wine, which the 32-bit setups and uninstallers need: wine32 may
# be missing, and some kernels (virtual machines among them) refuse to run i386 programs at all.
quelmar_runs_32bit() { [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1; }
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
