#!/usr/bin/env bash
# Fails when a source calls GTK, GDK, Pango, GObject or GLib other than through their
# own headers: a function of theirs named in a string (to look it up with dlsym, where
# no compiler checks the type it is cast to), a type of theirs declared by hand, or a
# prototype of one of their functions written by hand.
#   gtk-headers.sh ROOT       check every C and C++ source under ROOT
set -u
root=${1:-.}
cd "$root" || exit 2

prefix='(?:gtk|gdk|g|pango)_[a-z0-9_]+'
by_name="\"${prefix}\""
types='\b(?:struct|union|enum|class)\s+_?(?:Gtk|Gdk|Pango)[A-Z]\w*'
types+='|\b(?:struct|union|class)\s+_?(?:GList|GSList|GObject|GValue|GError)\b'
types+='|\btypedef\b[^;]*\b_?(?:Gtk|Gdk|Pango)[A-Z]\w*\s*;'
types+='|\busing\s+(?:Gtk|Gdk|Pango)[A-Z]\w*\s*='
types+='|\btypedef\b[^;]*\(\s*\*\s*(?:Gtk|Gdk|Pango)[A-Z]\w*\s*\)'
# A return type (not a statement's keyword), then one of their names and its
# parameters: a declaration, where a call has an assignment or nothing before it.
prototypes='^\s*(?:extern\s+"C"\s+)?(?!(?:return|else|case|throw|delete|new|goto|co_return|co_yield)\b)'
prototypes+='(?:(?:const|static|inline|extern|unsigned|signed|long|short)\s+)*'
prototypes+="[A-Za-z_][\\w:]*(?:\\s*<[^>]*>)?(?:\\s+const)?(?:\\s*\\*+\\s*|\\s+)${prefix}\\s*\\("

# The sources: every C and C++ file but those of build folders at the top.
mapfile -d '' sources < <(find . -path './build*' -prune -o -path ./.git -prune -o -type f \
  \( -name '*.c' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print0)

check() { # check WHAT PATTERN
  local found
  found=$(printf '%s\0' "${sources[@]}" | xargs -0 -r grep -nHP "$2" | sed 's|^\./||')
  if [ -n "$found" ]; then
    echo "$1 (include <gtk/gtk.h> and call it):"
    echo "$found"
    return 1
  fi
}

status=0
check "GTK's functions named in strings, to be looked up by name" "$by_name" || status=1
check "GTK's types declared by hand" "$types" || status=1
check "GTK's functions declared by hand" "$prototypes" || status=1
exit $status
