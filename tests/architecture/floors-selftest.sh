#!/usr/bin/env bash
# The floor checks themselves. On a small tree: includes of the same floor and of
# floors below pass; an include of a floor above fails and is named, and so does an
# include of window code from GUI-free code, even on the same floor. On a small table
# of libraries: links down pass; a link up, a GUI-free library linking a window
# library, and a library missing from the table fail.
set -u
check=$(cd "$(dirname "$0")" && pwd)/floors.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/low/wx" "$tree/high/wx"
printf '0 low\n1 high\n' >"$tree/floors.txt"
printf '#pragma once\n' >"$tree/low/Base.h"
printf '#pragma once\n' >"$tree/low/wx/Panel.h"
printf '#include "low/Base.h"\n' >"$tree/high/Top.h"
printf '#include "high/Top.h"\n#include "low/wx/Panel.h"\n#include <vector>\n' >"$tree/high/wx/Window.cpp"

failures=0
expect() { # expect STATUS WHAT [NAMED]
  FLOORS_TABLE="$tree/floors.txt" "$check" "$tree" >"$tree/out" 2>&1
  local status=$?
  if [ "$status" -ne "$1" ]; then
    echo "FAILED: $2 (status $status, expected $1)"
    cat "$tree/out"
    failures=$((failures + 1))
  elif [ -n "${3:-}" ] && ! grep -qF "$3" "$tree/out"; then
    echo "FAILED: $2 does not name $3"
    cat "$tree/out"
    failures=$((failures + 1))
  else
    echo "ok: $2"
  fi
}

expect 0 "includes of the same floor and of floors below pass"
printf '#include "high/Top.h"\n' >"$tree/low/Base.cpp"
expect 1 "an include of a floor above fails" "low/Base.cpp -> high/Top.h"
rm "$tree/low/Base.cpp"
printf '#include "low/wx/Panel.h"\n' >"$tree/high/Model.cpp"
expect 1 "GUI-free code including window code fails" "high/Model.cpp -> low/wx/Panel.h"
rm "$tree/high/Model.cpp"
printf '#include "high/Top.h"\n' >"$tree/low/wx/Panel.cpp"
expect 1 "window code including a floor above fails" "low/wx/Panel.cpp -> high/Top.h"
links=$(cd "$(dirname "$0")" && pwd)/floor-links.sh
printf '0 glyph_low\n1 glyph_high\n1 glyph_high_wx wx\n' >"$tree/libraries.txt"
expect_links() { # expect_links STATUS WHAT LINKS
  printf "$3" >"$tree/links.txt"
  "$links" "$tree/libraries.txt" "$tree/links.txt" >"$tree/out" 2>&1
  local status=$?
  if [ "$status" -ne "$1" ]; then
    echo "FAILED: $2 (status $status, expected $1)"
    cat "$tree/out"
    failures=$((failures + 1))
  else
    echo "ok: $2"
  fi
}
expect_links 0 "links down and to the own floor's GUI-free library pass" \
  'glyph_low: z;dl\nglyph_high: glyph_low\nglyph_high_wx: glyph_high;-lwx_baseu-3.2\n'
expect_links 1 "a link up fails" 'glyph_low: glyph_high\n'
expect_links 1 "GUI-free code linking window code fails" 'glyph_high: glyph_high_wx\n'
expect_links 1 "a library missing from the table fails" 'glyph_high: glyph_new\n'

[ "$failures" -eq 0 ]
