#!/usr/bin/env bash
# The backup benchmark: makes the benchmark tree in the sealed test prefix (once, from the host
# side) and runs bench_backup, which prints the program backup of part of it next to the shell's
# file copy and xcopy of the same folders.
#   bench/backup.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/wine-env.sh"
"$root/tools/prefix.sh"
"$root/bench/make-tree.sh"
"$root/bench/run.sh" backup
