#!/usr/bin/env bash
# The settings pages and printer readers evaluate the command-range tables at compile
# time. A sanitizer build instruments pointer comparisons and arithmetic inside those
# constant expressions, and an instrumented one is no longer constant: the build stops.
# Every source that uses the tables is compiled here (syntax and constants only) under
# the sanitizer flags of `make test-asan` and of a UBSan-only build, so that an
# ordinary `make test` catches what only the sanitizer build would otherwise show.
# Usage: sanitizer-constants.sh <source dir> <C++ compiler>
set -euo pipefail
source_dir=$1
compiler=$2
cd "$source_dir"

mapfile -t sources < <(grep -rl --include='*.cpp' 'CommandRange' printing dialogs app editor | sort)
if [ "${#sources[@]}" -eq 0 ]; then
  echo "no source uses the command-range tables: the search is wrong" >&2
  exit 1
fi

failed=0
for flags in "-fsanitize=address,undefined" "-fsanitize=undefined"; do
  for source in "${sources[@]}"; do
    if ! "$compiler" -std=c++20 -O2 -I"$source_dir" $flags -fsyntax-only "$source"; then
      echo "FAILED: $source with $flags" >&2
      failed=1
    fi
  done
done
exit $failed
