#!/usr/bin/env bash
# The bindings check itself, on loader records written here for libraries of the
# system (libwmflite, libuemf, libbsd, libmd, libc): libwmflite's call of its own
# wmf_free bound to libuemf's fails and is named; libbsd's MD5 calls bound to libmd
# (an accepted pair) and libwmflite's ordinary call of libc's malloc pass; records
# without the program's own bindings are no judgement.
set -u
here=$(cd "$(dirname "$0")" && pwd)
check=$here/library-bindings.sh
accepted=$here/library-bindings-accepted.txt
lib=/lib/x86_64-linux-gnu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program=$work/glyphmill
for library in libwmflite-0.2.so.7 libuemf.so.0 libbsd.so.0 libmd.so.0 libc.so.6; do
  [ -e "$lib/$library" ] || { echo "missing $lib/$library (the check needs the system's libraries)"; exit 1; }
done
line() { printf '     4242:\tbinding file %s [0] to %s [0]: normal symbol `%s'"'"' [%s]\n' "$1" "$2" "$3" "${4:-}"; }

failures=0
expect() { # expect STATUS WHAT NAMED-OR-EMPTY RECORD...
  local status=$1 what=$2 named=$3
  shift 3
  "$check" "$program" "$accepted" "$@" >"$work/out" 2>&1
  local got=$?
  if [ "$got" -ne "$status" ]; then
    echo "FAIL $what: status $got, expected $status"; cat "$work/out"; failures=$((failures + 1))
  elif [ -n "$named" ] && ! grep -qF -- "$named" "$work/out"; then
    echo "FAIL $what: \"$named\" not named"; cat "$work/out"; failures=$((failures + 1))
  fi
}

{
  line "$program" "$lib/libc.so.6" malloc GLIBC_2.2.5
  line "$lib/libbsd.so.0" "$lib/libmd.so.0" MD5Init
  line "$lib/libwmflite-0.2.so.7" "$lib/libc.so.6" malloc GLIBC_2.2.5
} >"$work/ld.1"
expect 0 "accepted and ordinary bindings" "" "$work/ld.1"

cp "$work/ld.1" "$work/ld.2"
line "$lib/libwmflite-0.2.so.7" "$lib/libuemf.so.0" wmf_free >>"$work/ld.2"
expect 1 "libwmflite's wmf_free bound to libuemf" "libwmflite-0.2.so.7 calls its own wmf_free but it binds to libuemf.so.0" "$work/ld.2"

line "$lib/libbsd.so.0" "$lib/libmd.so.0" MD5Init >"$work/ld.3"
expect 2 "records of another process only" "no loader record" "$work/ld.3"

[ "$failures" -eq 0 ] && echo "the bindings check judges its cases right"
exit "$failures"
