#!/usr/bin/env bash
# The layers of src/ run one way: a folder includes only itself and the folders below it.
#   base <- win <- system <- inventory <- discovery <- backup <- engine <- app
# controls stands beside system and is used by app alone. An include that runs against the order
# (or names a folder outside this map) fails the check, with the file and line.
#   layer-check.sh [src-folder]
set -uo pipefail
src=${1:-$(cd "$(dirname "$0")/../src" && pwd)}

grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$src" |
awk -v src="$src/" '
BEGIN {
  split("base win system inventory discovery backup engine app", order, " ")
  for (i in order) rank[order[i]] = i
  rank["controls"] = rank["system"]
  bad = 0
}
{
  file = $0; sub(/:.*/, "", file)
  rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
  target = rest; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
  rel = substr(file, length(src) + 1)
  from = rel; sub(/\/.*/, "", from)
  if (index(target, "/") == 0) next            # a header of the same folder by its bare name
  if (target ~ /^\.\.\/res\//) next            # the resource identifiers, shared with the .rc
  to = target; sub(/\/.*/, "", to)
  if (from == to) next
  ok = 1
  if (!(from in rank) || !(to in rank)) ok = 0
  else if (to == "controls") ok = (from == "app")
  else if (rank[to] >= rank[from]) ok = 0
  if (!ok) { printf "%s:%s: %s may not include %s\n", rel, line, from, target > "/dev/stderr"; bad = 1 }
}
END { exit bad }'
status=$?
[ $status = 0 ] && echo "layers: every include of $src runs downwards"
exit $status
