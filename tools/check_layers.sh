#!/bin/sh
# Fails on an include in src/ that runs upward or sideways between layers,
# naming the file and line. The layers, lowest first (see ARCHITECTURE.md):
#   util, platform      (neither includes the other)
#   console             (the host-neutral presentation: platform only)
#   core
#   listing, screen     (neither includes the other)
#   run
#   main.cpp
# Inside platform/, the host folders (posix/, windows/) may include the
# host-neutral headers beside them, never the other way round, and never each
# other.
set -eu
cd "$(dirname "$0")/.."

rank() {
  case "$1" in
    util/* | platform/*) echo 0 ;;
    console/*) echo 1 ;;
    core/*) echo 2 ;;
    listing/* | screen/*) echo 3 ;;
    run/*) echo 4 ;;
    main.cpp) echo 5 ;;
    *) echo -1 ;;
  esac
}

# The folder that decides who is a sibling: platform/posix/x.h -> platform/posix.
unit() {
  case "$1" in
    platform/*/*) echo "${1%/*}" ;;
    */*) echo "${1%%/*}" ;;
    *) echo "$1" ;;
  esac
}

allowed() {
  from=$1 to=$2
  fu=$(unit "$from") tu=$(unit "$to")
  [ "$fu" = "$tu" ] && return 0
  case "$fu:$tu" in
    platform/*:platform) return 0 ;;  # a host folder uses the neutral headers
    platform*:platform*) return 1 ;;  # neutral code never reaches a host, hosts never each other
    console:util) return 1 ;;         # the presentation stands on the host interfaces alone
  esac
  fr=$(rank "$from") tr=$(rank "$to")
  [ "$tr" -ge 0 ] && [ "$fr" -gt "$tr" ]
}

status=0
files=$(cd src && find . -name '*.h' -o -name '*.cpp' | sed 's#^\./##' | sort)
for file in $files; do
  if [ "$(rank "$file")" -lt 0 ]; then
    echo "src/$file: not in any layer" >&2
    status=1
    continue
  fi
  grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "src/$file" | while IFS= read -r hit; do
    line=${hit%%:*}
    target=$(printf '%s\n' "$hit" | sed 's/^[^"]*"\([^"]*\)".*/\1/')
    if ! allowed "$file" "$target"; then
      echo "src/$file:$line: includes \"$target\", which is not below it" >&2
      echo x
    fi
  done | grep -q x && status=1
done
[ "$status" -eq 0 ] && echo "layers: every include in src/ runs downward"
exit "$status"
