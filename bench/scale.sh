#!/bin/sh
# The scale benchmark: the program on synthetic boards of thousands of areas
# and hundreds of thousands of files (names in upper case in FILES.BBS, in
# lower case on disk), beside the floor program (bench/floor.cpp), which does
# only the work that any implementation has to do on the same board. Every
# measurement is the median of several runs with a warm cache; the program's
# output goes to a file unless stated otherwise. Prints the ratios, the peak
# resident memory and the sizes; bench/README.md records the figures.
#
#   sh bench/scale.sh [build-dir]
#
# Environment:
#   QUICK=1           smaller boards and fewer runs (well under a minute)
#   RUNS=n            timed runs of each program on each board (default 5, QUICK 3)
#   AREAS=k ENTRIES=m the main board (default 1000 x 200, QUICK 200 x 200)
#   BIG=n             entries of the one large area (default 50000, QUICK 10000)
#   PROGRAM=path      the program to measure (default build-dir/tessarv)
#   LAYOUT=name       the boards' layout (board_gen --layout; default drive,
#                     whose lookups do not pass through the lists' directory)
#   KEEP=1            keep the boards (their directory is printed)
set -eu
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
gen="$build/bench/board_gen"
floor="$build/bench/floor"
measure="$build/bench/measure"
program=${PROGRAM:-$build/tessarv}
for tool in "$gen" "$floor" "$measure" "$program"; do
  [ -x "$tool" ] || { echo "build first: $tool is missing" >&2; exit 1; }
done

if [ "${QUICK:-0}" = 1 ]; then
  runs=${RUNS:-3}; areas=${AREAS:-200}; entries=${ENTRIES:-200}; big=${BIG:-10000}
else
  runs=${RUNS:-5}; areas=${AREAS:-1000}; entries=${ENTRIES:-200}; big=${BIG:-50000}
fi
# The area of 500 entries that the large area is held against, once alone and
# once as many areas as give the same number of entries in all.
mid_areas=$((big / 500))

work=$(mktemp -d "${TMPDIR:-/tmp}/tessarv-scale.XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then
  trap 'echo "boards kept in $work"' EXIT
else
  trap 'rm -rf "$work"' EXIT
fi

echo "machine: $(nproc) CPUs, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1)," \
  "$(df -PT "$work" | awk 'NR == 2 { print $2 }') at $work"
echo "program: $program"
echo "layout: ${LAYOUT:-drive}"

layout=${LAYOUT:-drive}
# board NAME AREAS ENTRIES [board_gen options]
board() {
  name=$1; shift
  "$gen" "$work/$name" "$@" --layout "$layout" | sed 's/^/  /'
}
# The folder drive C names on board DIR.
drive_c() {
  case $layout in
    drive) echo "$1/c" ;;
    root) echo "$1" ;;
    *) echo "$1/unused-drive-c" ;;
  esac
}
echo "boards:"
board main "$areas" "$entries"
board small 50 200
board large 0 0 --big "$big"
board mid "$mid_areas" 500
board one500 1 500
# The name index trusts a directory's time stamp only when it was read more
# than 2 s after the directory last changed; before that it reads the
# directory again at every lookup ("racy"). Freshly generated boards would be
# measured in that state, so wait until every directory is safely old.
sleep 3

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { sed -n "s/.*$1=\([^ ]*\).*/\1/p" "$2"; }

# run_once NAME KIND REPORT: KIND (program or floor) on board NAME, its
# figures appended to REPORT.
run_once() {
  dir="$work/$1"
  if [ "$2" = program ]; then
    (cd "$dir" && TESSARV_DRIVE_C="$(drive_c "$dir")" "$measure" "$3" -- "$program" >"$work/$1.screen.txt")
  else
    mkdir -p "$dir/floor-out"
    TESSARV_DRIVE_C="$(drive_c "$dir")" "$measure" "$3" -- "$floor" "$dir" "$dir/floor-out" >"$work/$1.floor.out"
  fi
}
wall() { field wall "$work/$1.txt" | median; }
rss() { field maxrss_kb "$work/$1.txt" | sort -g | tail -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Program and floor take turns, so that both see the same state of the host.
for name in main small large mid one500; do
  i=0
  run_once "$name" program /dev/null
  run_once "$name" floor /dev/null
  while [ $i -lt "$runs" ]; do
    run_once "$name" program "$work/$name.program.txt"
    run_once "$name" floor "$work/$name.floor.txt"
    i=$((i + 1))
  done
done

# The main board once more, painted on a real 80x25 terminal.
terminal=
if command -v tmux >/dev/null 2>&1; then
  printf 'set -g status off\n' >"$work/tmux.conf"
  tmux_() { env -u TMUX LC_ALL=C.UTF-8 tmux -u -S "$work/socket" -f "$work/tmux.conf" "$@"; }
  tmux_ new-session -d -x 80 -y 25 -s scale \
    "cd '$work/main' && i=0; while [ \$i -le $runs ]; do \
       if [ \$i -eq 0 ]; then r=/dev/null; else r='$work/main.terminal.txt'; fi; \
       env LC_ALL=C.UTF-8 TESSARV_DRIVE_C='$(drive_c "$work/main")' '$measure' \$r -- '$program'; \
       i=\$((i + 1)); done; touch '$work/terminal.done'; sleep 600"
  waited=0
  while [ ! -e "$work/terminal.done" ] && [ $waited -lt 6000 ]; do sleep 0.1; waited=$((waited + 1)); done
  tmux_ kill-server 2>/dev/null || true
  [ -s "$work/main.terminal.txt" ] && terminal=$(wall main.terminal)
else
  echo "tmux is not installed: no terminal measurement" >&2
fi

per_entry() { awk -v t="$1" -v n="$2" 'BEGIN { printf "%.2f", t / n * 1e6 }'; }
main_entries=$((areas * entries))
echo
echo "median of $runs runs, warm cache, output to a file:"
printf '  %-34s %9s %9s %7s %11s %11s\n' board "program" floor ratio "program RSS" "floor RSS"
for name in main small large mid one500; do
  case $name in
    main) label="$areas x $entries ($main_entries entries)" ;;
    small) label="50 x 200 (10000 entries)" ;;
    large) label="1 x $big" ;;
    mid) label="$mid_areas x 500 ($big entries)" ;;
    one500) label="1 x 500" ;;
  esac
  p=$(wall "$name.program"); f=$(wall "$name.floor")
  printf '  %-34s %8.3fs %8.3fs %7s %8s KiB %8s KiB\n' "$label" "$p" "$f" "$(ratio "$p" "$f")" \
    "$(rss "$name.program")" "$(rss "$name.floor")"
done

echo
echo "targets:"
p=$(wall main.program); f=$(wall main.floor)
echo "  $areas x $entries board, program / floor:        $(ratio "$p" "$f")   (target 1.5 or less)"
large=$(per_entry "$(wall large.program)" "$big")
mid=$(per_entry "$(wall mid.program)" "$big")
one=$(per_entry "$(wall one500.program)" 500)
echo "  time per entry, 1 x $big area:        ${large} us"
echo "  time per entry, $mid_areas x 500 areas:          ${mid} us   -> ratio $(ratio "$large" "$mid")   (target 1.5 or less)"
echo "  time per entry, one area of 500 alone:  ${one} us   -> ratio $(ratio "$large" "$one")   (start-up included)"
small_rss=$(rss small.program); main_rss=$(rss main.program)
echo "  peak RSS, 10000 entries:  $small_rss KiB; $main_entries entries: $main_rss KiB;" \
  "difference $(awk -v a="$small_rss" -v b="$main_rss" 'BEGIN { d = (b - a) / a * 100; printf "%+.1f%%", d }')" \
  "(target below 16384 KiB and within 10%)"
echo "  peak RSS, 1 x $big area:  $(rss large.program) KiB"
if [ -n "$terminal" ]; then
  echo "  $areas x $entries board on an 80x25 terminal:  ${terminal}s, terminal / file $(ratio "$terminal" "$p")   (target 1.5 or less)"
fi

echo
echo "sizes of the main board's lists (program; floor):"
for list in ALLFILES.LST NEWFILES.LST; do
  echo "  $list  $(wc -c <"$work/main/$list") bytes; $(wc -c <"$work/main/floor-out/$list") bytes"
done
