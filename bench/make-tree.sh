#!/usr/bin/env bash
# Makes the benchmark tree of the discovery benchmark inside the sealed prefix, from the host side
# (creating 100,000 files through Wine takes far longer): C:\quelmar-bench with 100 folders of 10
# subfolders of 100 empty files each, 101,100 entries in all. Does nothing when the tree exists.
#   bench/make-tree.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/wine-env.sh"
tree="$WINEPREFIX/drive_c/quelmar-bench"
[ -f "$tree/.complete" ] && exit 0
python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
for d in range(100):
    for s in range(10):
        folder = os.path.join(root, "dir%03d" % d, "sub%d" % s)
        os.makedirs(folder, exist_ok=True)
        for f in range(100):
            open(os.path.join(folder, "file%03d-%d-%d.txt" % (f, s, d)), "w").close()
open(os.path.join(root, ".complete"), "w").close()
PY
