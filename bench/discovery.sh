#!/usr/bin/env bash
# The discovery benchmark: makes the 100,000-file tree in the sealed test prefix (once, from the
# host side) and runs bench_discovery, which prints the file scan, a bare FindFirstFile walk and
# Wine's cmd /c dir /s /b of that tree, and the keys per second of a thorough registry scan.
#   bench/discovery.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/wine-env.sh"
"$root/tools/prefix.sh"
"$root/bench/make-tree.sh"
"$root/bench/run.sh" discovery
