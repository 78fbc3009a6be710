#!/usr/bin/env bash
# Fails when a source includes a header of a floor above its own (floors.txt beside
# this script names each folder's floor). The window code of a floor (its wx/
# subfolder) sits above that floor's GUI-free code, so a source outside the wx/
# folders never includes a header inside one; window code includes the window code
# of its own floor and of the floors below.
#   floors.sh ROOT            check the tree at ROOT
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=${1:-.}
floors=${FLOORS_TABLE:-$here/floors.txt}
cd "$root" || exit 2

table=""
folders=()
while read -r level folder; do
  case "$level" in ''|\#*) continue ;; esac
  table+="$folder=$level "
  folders+=("$folder")
done <"$floors"

found=$(for folder in "${folders[@]}"; do
  [ -d "$folder" ] || continue
  grep -rnE --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.c' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$folder" 2>/dev/null
done | awk -v table="$table" '
  BEGIN { n = split(table, rows, " "); for (i = 1; i <= n; ++i) { split(rows[i], kv, "="); level[kv[1]] = kv[2] } }
  {
    source = $0; sub(/:.*/, "", source)
    header = $0; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
    own = source; sub(/\/.*/, "", own)
    target = header; if (sub(/\/.*/, "", target) == 0) next
    if (!(target in level)) next
    windowSource = (source ~ /^[^\/]+\/wx\//)
    windowHeader = (header ~ /^[^\/]+\/wx\//)
    if (level[target] > level[own] || (windowHeader && !windowSource)) print source " -> " header
  }' | sort -u)

if [ -n "$found" ]; then
  echo "includes that run up a floor (move the piece to the floor its callers need):"
  echo "$found"
  exit 1
fi
exit 0
