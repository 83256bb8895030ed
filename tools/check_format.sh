#!/bin/sh
# Fails when a tracked C++ file differs from what clang-format makes of it
# with the committed .clang-format, naming each such file.
set -eu
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null 2>&1; then
  echo "format: clang-format not found" >&2
  exit 1
fi
status=0
for file in $(git ls-files '*.cpp' '*.h' '*.cc'); do
  if ! clang-format --style=file "$file" | cmp -s - "$file"; then
    echo "$file: not formatted (run make format)" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "format: every C++ file is as clang-format writes it"
exit "$status"
