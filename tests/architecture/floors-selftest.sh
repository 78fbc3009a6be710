#!/usr/bin/env bash
# The floor check itself, on a small tree: a downward include passes, an upward one
# fails, a listed upward one passes, and a listed one that is gone fails.
set -u
check=$(cd "$(dirname "$0")" && pwd)/floors.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/low" "$tree/high/wx"
printf '0 low\n1 high\n' >"$tree/floors.txt"
: >"$tree/list.txt"
printf '#pragma once\n' >"$tree/low/Base.h"
printf '#include "low/Base.h"\n' >"$tree/high/Top.h"
printf '#include "high/Top.h"\n#include <vector>\n' >"$tree/high/wx/Window.cpp"

failures=0
expect() { # expect STATUS WHAT
  FLOORS_TABLE="$tree/floors.txt" UPWARD_LIST="$tree/list.txt" "$check" "$tree" >"$tree/out" 2>&1
  local status=$?
  if [ "$status" -ne "$1" ]; then
    echo "FAILED: $2 (status $status, expected $1)"
    cat "$tree/out"
    failures=$((failures + 1))
  else
    echo "ok: $2"
  fi
}

expect 0 "includes of the same floor and of floors below pass"
printf '#include "high/Top.h"\n' >"$tree/low/Base.cpp"
expect 1 "an include of a floor above fails"
grep -q 'low/Base.cpp -> high/Top.h' "$tree/out" || { echo "FAILED: the upward include is named"; failures=$((failures + 1)); }
printf 'low/Base.cpp -> high/Top.h\n' >"$tree/list.txt"
expect 0 "a listed upward include passes"
rm "$tree/low/Base.cpp"
expect 1 "a listed upward include that is gone fails"
[ "$failures" -eq 0 ]
