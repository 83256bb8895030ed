#!/bin/sh
# Side by side: two builds of the program on the same board, taking turns
# (A B A B ...) so that both see the same state of the host, each run once
# untimed first (warm cache), output to a file. Prints, for each build, the
# median and the spread (min-max and the interquartile range) of wall, user
# and system time and of peak resident memory, and the ratio B / A of the
# medians.
#
#   sh bench/compare.sh PROGRAM_A PROGRAM_B [build-dir]
#
# Environment:
#   RUNS=n            timed runs of each program (default 7, at least 7)
#   LAYOUT=name       the board's layout (board_gen --layout): drive, above
#                     (default; lookups start in the lists' directory) or root
#                     (C:\AREAS\... with drive C mapped to the board's directory)
#   SIZE=200k|1m      200,000 entries (1000 x 200, the default) or 10^6 (5000 x 200)
#   AREAS=k ENTRIES=m any other size (over SIZE)
#   BIG=n             one more area of n entries
#   BOARD=dir         measure on this board (made by board_gen) instead of a
#                     new one; LAYOUT must say its layout
#   ARGS="..."        options for both programs (e.g. -q)
#   KEEP=1            keep the generated board (its directory is printed)
set -eu
[ $# -ge 2 ] || { echo "usage: sh bench/compare.sh PROGRAM_A PROGRAM_B [build-dir]" >&2; exit 2; }
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
program_a=$(absolute "$1")
program_b=$(absolute "$2")
cd "$(dirname "$0")/.."
build=$(cd "${3:-build}" && pwd)
gen="$build/bench/board_gen"
measure="$build/bench/measure"
for tool in "$gen" "$measure" "$program_a" "$program_b"; do
  [ -x "$tool" ] || { echo "missing: $tool (build first)" >&2; exit 1; }
done

runs=${RUNS:-7}
[ "$runs" -ge 7 ] || { echo "RUNS=$runs: at least 7 runs each" >&2; exit 2; }
layout=${LAYOUT:-above}
case ${SIZE:-200k} in
  200k) areas=1000; entries=200 ;;
  1m) areas=5000; entries=200 ;;
  *) echo "SIZE=$SIZE: 200k or 1m" >&2; exit 2 ;;
esac
areas=${AREAS:-$areas}
entries=${ENTRIES:-$entries}

work=$(mktemp -d "${TMPDIR:-/tmp}/tessarv-compare.XXXXXX")
if [ -n "${BOARD:-}" ]; then
  board=$(cd "$BOARD" && pwd)
  trap 'rm -rf "$work"' EXIT
else
  board="$work/board"
  if [ "${KEEP:-0}" = 1 ]; then
    trap 'echo "board kept in $board"' EXIT
  else
    trap 'rm -rf "$work"' EXIT
  fi
  if [ -n "${BIG:-}" ]; then
    "$gen" "$board" "$areas" "$entries" --layout "$layout" --big "$BIG"
  else
    "$gen" "$board" "$areas" "$entries" --layout "$layout"
  fi
  # The name index trusts a directory only once it is older than its margin
  # for coarse time stamps: let every fresh directory age past it.
  sleep 3
fi
case $layout in
  drive) drive_c="$board/c" ;;
  root) drive_c="$board" ;;
  above) drive_c="$board/unused-drive-c" ;;
  *) echo "LAYOUT=$layout: drive, above or root" >&2; exit 2 ;;
esac

echo "machine: $(nproc) CPUs, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1)," \
  "load $(cut -d ' ' -f 1-3 /proc/loadavg), $(df -PT "$board" | awk 'NR == 2 { print $2 }') at $board"
echo "A: $program_a"
echo "B: $program_b"
echo "layout $layout, $runs runs each, A and B taking turns${ARGS:+, options $ARGS}"

# run_once PROGRAM REPORT: one run on the board, its figures appended to REPORT.
run_once() {
  # shellcheck disable=SC2086  # ARGS are words
  (cd "$board" && TESSARV_DRIVE_C="$drive_c" "$measure" "$2" -- "$1" ${ARGS:-} \
    >"$work/screen.txt" 2>"$work/stderr.txt")
}
run_once "$program_a" /dev/null
run_once "$program_b" /dev/null
i=0
while [ $i -lt "$runs" ]; do
  run_once "$program_a" "$work/A.txt"
  run_once "$program_b" "$work/B.txt"
  i=$((i + 1))
done

# stats FIELD REPORT: "median min max q1 q3" of one figure over the runs
# (quartiles by the median of each half).
stats() {
  sed -n "s/.*$1=\([^ ]*\).*/\1/p" "$2" | sort -g | awk '
    function med(lo, hi,   n) { n = hi - lo + 1; return (n % 2) ? v[lo + (n - 1) / 2] : (v[lo + n / 2 - 1] + v[lo + n / 2]) / 2 }
    { v[NR] = $1 }
    END { h = int(NR / 2); print med(1, NR), v[1], v[NR], med(1, h), med(NR - h + 1, NR) }'
}
statuses() { sed -n 's/.*status=\([^ ]*\).*/\1/p' "$1" | sort | uniq -c | awk '{ printf "%s%s x%s", s, $2, $1; s = ", " }'; }

printf '\n%-12s %-6s %10s %21s %21s\n' figure build median "min - max" "IQR (q1 - q3)"
for figure in wall user sys maxrss_kb; do
  for which in A B; do
    set -- $(stats "$figure" "$work/$which.txt")
    if [ "$figure" = maxrss_kb ]; then
      printf '%-12s %-6s %7.0f KiB %9.0f - %-9.0f %9.0f - %-9.0f\n' "$figure" "$which" "$1" "$2" "$3" "$4" "$5"
    else
      printf '%-12s %-6s %8.3f s %9.3f - %-9.3f %9.3f - %-9.3f\n' "$figure" "$which" "$1" "$2" "$3" "$4" "$5"
    fi
    eval "median_$which=$1"
  done
  # shellcheck disable=SC2154  # set by the eval above
  awk -v a="$median_A" -v b="$median_B" -v f="$figure" 'BEGIN { if (a > 0) printf "%-12s B / A  %8.2f\n", f, b / a; else printf "%-12s B / A       n/a\n", f }'
done
echo
echo "exit statuses: A $(statuses "$work/A.txt"); B $(statuses "$work/B.txt")"
echo "standard error of the last run (B): $(wc -l <"$work/stderr.txt") lines"
echo "lists of the last run (B): ALLFILES.LST $(wc -c <"$board/ALLFILES.LST") bytes," \
  "NEWFILES.LST $(wc -c <"$board/NEWFILES.LST") bytes"
