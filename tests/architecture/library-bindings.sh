#!/usr/bin/env bash
# Fails when a library that the program loads calls a function it defines itself and
# the dynamic loader binds that call to another library's function of the same name:
# two libraries whose names collide in one lookup scope, where the first loaded wins
# and the other's code runs with data it does not know. The loader's record of a run
# (LD_DEBUG=bindings, with LD_BIND_NOW=1 so that every call is bound at once) is read
# from the LD_DEBUG_OUTPUT files given; only the files of the program's own process
# count (a run under xvfb-run records the X server and the shell too). ACCEPTED names
# the pairs that are so by design, each with why:
#   library-bindings.sh PROGRAM ACCEPTED DEBUG-FILE...
# ACCEPTED: one pair a line, "caller bound-to symbol definition", the first three
# extended regular expressions matched whole against the two libraries' file names
# (without their folders) and the symbol, the fourth what the caller's own definition
# must be: "weak" (weak or unique), "data" (an object, not a function) or "any".
set -u
program=$1
accepted=$2
shift 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The program's own records: those whose bindings name the program's file.
files=()
for file in "$@"; do
  if grep -qF "binding file $program [" "$file"; then files+=("$file"); fi
done
if [ ${#files[@]} -eq 0 ]; then
  echo "no loader record of $program among: $*"
  exit 2
fi

# caller <tab> bound-to <tab> symbol, once each, where the two differ.
sed -nE "s/^[[:space:]]*[0-9]+:[[:space:]]*binding file (.*) \[[0-9]+\] to (.*) \[[0-9]+\]: normal symbol \`([^']*)'.*/\1\t\2\t\3/p" \
  "${files[@]}" | awk -F'\t' '$1 != $2' | sort -u > "$work/bindings"
if [ ! -s "$work/bindings" ]; then
  echo "the loader's record holds no bindings between libraries"
  exit 2
fi

# caller <tab> symbol <tab> nm's type, for every function or object each caller
# defines and exports (nm run once over all of them: its own start costs more than
# reading a library's symbols).
cut -f1 "$work/bindings" | sort -u | tr '\n' '\0' | xargs -0 nm -D --defined-only -A 2>/dev/null |
  awk 'NF >= 3 { file = $1; sub(/:[0-9a-fA-F]+$/, "", file); name = $3; sub(/@.*/, "", name); print file "\t" name "\t" $2 }' \
  > "$work/defined"

awk -F'\t' -v accepted="$accepted" '
  function base(path) { sub(/.*\//, "", path); return path }
  BEGIN {
    while ((getline line < accepted) > 0) {
      if (line ~ /^[[:space:]]*(#|$)/) continue
      n = split(line, f, /[[:space:]]+/)
      if (n < 4 || f[4] !~ /^(weak|data|any)$/) { print "a line of " accepted " is not \"caller bound-to symbol weak|data|any\": " line; bad = 1; continue }
      ++rules; caller[rules] = "^(" f[1] ")$"; target[rules] = "^(" f[2] ")$"; symbol[rules] = "^(" f[3] ")$"; kind[rules] = f[4]
    }
  }
  FNR == NR { type[$1 "\t" $2] = $3; next }
  {
    key = $1 "\t" $3
    if (!(key in type)) next # not its own: an ordinary call into another library
    t = type[key]
    weak = t ~ /^[WVu]$/
    data = t ~ /^[BDGRSVu]$/
    a = base($1); b = base($2)
    for (r = 1; r <= rules; ++r)
      if (a ~ caller[r] && b ~ target[r] && $3 ~ symbol[r] && (kind[r] == "any" || (kind[r] == "weak" && weak) || (kind[r] == "data" && data))) next
    print a " calls its own " $3 " but it binds to " b " (" $1 " -> " $2 ")"
    bad = 1
  }
  END { exit bad }' "$work/defined" "$work/bindings"
