#!/usr/bin/env bash
# Fails when a source of the model (everything outside the wx/ folders of app/,
# editor/ and dialogs/) includes a wxWidgets header.
set -u
root=${1:-.}
cd "$root" || exit 2
hits=$(grep -rnE '#[[:space:]]*include[[:space:]]*[<"]wx/' \
  platform barcode services objects document printing kits app editor dialogs 2>/dev/null \
  | grep -vE '^(app|editor|dialogs)/wx/')
if [ -n "$hits" ]; then
  echo "model sources include wx headers:"
  echo "$hits"
  exit 1
fi
exit 0
