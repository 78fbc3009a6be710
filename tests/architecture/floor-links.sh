#!/usr/bin/env bash
# Fails when a floor's library links a library above it (floor-libraries.txt names
# each library's floor). LINKS is written by the build: one line a library,
# "library: linked;linked;...", with what the library links directly.
#   floor-links.sh TABLE LINKS
set -u
table=$1
links=$2
awk '
  FNR == NR {
    if ($0 ~ /^[[:space:]]*(#|$)/) next
    level[$2] = $1; window[$2] = ($3 == "wx")
    next
  }
  {
    library = $1; sub(/:$/, "", library)
    if (!(library in level)) { print "not in the table of floors: " library; bad = 1; next }
    rest = $0; sub(/^[^:]*:[[:space:]]*/, "", rest)
    n = split(rest, linked, ";")
    for (i = 1; i <= n; ++i) {
      target = linked[i]; gsub(/[[:space:]]/, "", target)
      if (target !~ /^glyph_/) continue
      if (!(target in level)) { print library " links " target ", which is not in the table of floors"; bad = 1; continue }
      up = level[target] > level[library] || (window[target] && !window[library])
      if (up) { print library " links " target ", which is not below it"; bad = 1 }
    }
  }
  END { exit bad }' "$table" "$links"
