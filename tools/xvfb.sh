# Sourced: gives the caller a private X display when it has none (or when QUELMAR_PRIVATE_X=1);
# QUELMAR_XVFB_PID is set then, for the caller to stop it. The screen is large enough for the main
# window at 200 % scaling.
if [ -z "${DISPLAY:-}" ] || [ "${QUELMAR_PRIVATE_X:-0}" = 1 ]; then
  _xvfb_fd_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp -noreset 3>"$_xvfb_fd_file" >/dev/null 2>&1 &
  QUELMAR_XVFB_PID=$!
  for _i in $(seq 1 100); do [ -s "$_xvfb_fd_file" ] && break; sleep 0.1; done
  [ -s "$_xvfb_fd_file" ] || { echo "xvfb.sh: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -1 "$_xvfb_fd_file")"
  rm -f "$_xvfb_fd_file"
  QUELMAR_X_PRIVATE=1
fi
