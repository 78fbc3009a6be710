#!/usr/bin/env bash
# Fails when a source includes a header of a floor above its own (floors.txt beside
# this script names each folder's floor). Includes that still run upward and wait to
# be moved are listed in upward-includes.txt as "source -> header"; the check fails
# on any other upward include, and on a listed one that no longer exists, so the list
# only shrinks.
#   floors.sh ROOT            check the tree at ROOT
#   floors.sh ROOT --list     print the upward includes of the tree (to make the list)
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=${1:-.}
mode=${2:-check}
floors=${FLOORS_TABLE:-$here/floors.txt}
allowed=${UPWARD_LIST:-$here/upward-includes.txt}
cd "$root" || exit 2

declare -A floor
while read -r level folder; do
  case "$level" in ''|\#*) continue ;; esac
  floor[$folder]=$level
done <"$floors"

found=$(mktemp)
trap 'rm -f "$found"' EXIT
table=""
for folder in "${!floor[@]}"; do
  table+="$folder=${floor[$folder]} "
done
for folder in "${!floor[@]}"; do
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
    if (level[target] > level[own]) print source " -> " header
  }' | sort -u >"$found"

if [ "$mode" = "--list" ]; then
  cat "$found"
  exit 0
fi

listed=$(mktemp)
trap 'rm -f "$found" "$listed"' EXIT
if [ -f "$allowed" ]; then
  grep -vE '^[[:space:]]*(#|$)' "$allowed" | sort -u >"$listed"
else
  : >"$listed"
fi
status=0
new=$(comm -23 "$found" "$listed")
if [ -n "$new" ]; then
  echo "includes that run up a floor (move the piece to the floor its callers need):"
  echo "$new"
  status=1
fi
gone=$(comm -13 "$found" "$listed")
if [ -n "$gone" ]; then
  echo "listed upward includes that are gone (take them off $(basename "$allowed")):"
  echo "$gone"
  status=1
fi
exit $status
