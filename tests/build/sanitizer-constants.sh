#!/usr/bin/env bash
# The settings pages evaluate the command-range tables at compile time. A sanitizer
# build instruments pointer comparisons and arithmetic inside those constant
# expressions, and an instrumented one is no longer constant: the build stops.
# CommandRangesConstant.cpp evaluates every table's lookup for every row in constant
# expressions; it is compiled here (syntax and constants only) under the sanitizer
# flags of `make test-asan` (GLYPH_SANITIZE in CMakeLists.txt) and of a UBSan-only
# build, so that an ordinary `make test` catches what only the sanitizer build would
# otherwise show. It holds only if that file covers every table: a
# printing/languages/*CommandRanges.h it does not include, or a table of one that it
# does not evaluate, fails the check by name.
# Usage: sanitizer-constants.sh <source dir> <C++ compiler>
set -euo pipefail
source_dir=$1
compiler=$2
cd "$source_dir"
check=tests/build/CommandRangesConstant.cpp

shopt -s nullglob
headers=(printing/languages/*CommandRanges.h)
if [ "${#headers[@]}" -eq 0 ]; then
  echo "no printing/languages/*CommandRanges.h: the search is wrong" >&2
  exit 1
fi

failed=0
for header in "${headers[@]}"; do
  if ! grep -qF "#include \"$header\"" "$check"; then
    echo "FAILED: $check does not include $header" >&2
    failed=1
  fi
  mapfile -t tables < <(grep -oE 'CommandRangeRow<[A-Za-z0-9_:]+> +k[A-Za-z0-9_]+\[' "$header" |
                        sed -E 's/.*> +(k[A-Za-z0-9_]+)\[/\1/')
  if [ "${#tables[@]}" -eq 0 ]; then
    echo "FAILED: no table found in $header: the search is wrong" >&2
    failed=1
  fi
  for table in "${tables[@]}"; do
    if ! grep -qE "LookUpEveryRow\($table," "$check" || ! grep -qE "EveryRowFound\($table," "$check"; then
      echo "FAILED: $check does not evaluate $table of $header" >&2
      failed=1
    fi
  done
done

common=(-std=c++20 -O2 -DNDEBUG -Wall -Wextra -Wpedantic -Wno-missing-field-initializers -Werror -I"$source_dir")
# The sanitizer build's -Wno-restrict and -Wno-maybe-uninitialized only silence
# warnings this file does not raise (and are GCC's own): they are left out.
for flags in "-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer" "-fsanitize=undefined"; do
  # shellcheck disable=SC2086 # the flags are separate words
  if ! "$compiler" "${common[@]}" $flags -fsyntax-only "$check"; then
    echo "FAILED: $check does not compile with $flags: a lookup above is not constant or misses its row" >&2
    failed=1
  fi
done
exit $failed
