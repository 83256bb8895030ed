#!/bin/sh
# The benchmarks. First the painter benchmark: the counter panel rewritten
# 100,000 times, with the output on a terminal (an 80x25 tmux pane) and in a
# file, each run nine times; prints the best time of each way and their ratio.
# Then the scale benchmark (bench/scale.sh): the program beside the floor
# program on synthetic boards; QUICK=1 and the other settings it takes apply.
#   sh bench/run.sh [build-dir] [iterations]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
iterations=${2:-100000}
runs=${RUNS:-9}
bench="$PWD/$build/bench/painter_bench"
[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

i=0
while [ $i -lt $runs ]; do
  "$bench" "$iterations" --report "$work/model.txt" --no-painter >/dev/null
  "$bench" "$iterations" --report "$work/file.txt" >"$work/screen.txt"
  i=$((i + 1))
done

if command -v tmux >/dev/null 2>&1; then
  printf 'set -g status off\n' >"$work/tmux.conf"
  tmux_() { env -u TMUX LC_ALL=C.UTF-8 tmux -u -S "$work/socket" -f "$work/tmux.conf" "$@"; }
  tmux_ new-session -d -x 80 -y 25 -s bench \
    "i=0; while [ \$i -lt $runs ]; do env LC_ALL=C.UTF-8 '$bench' $iterations --report '$work/terminal.txt'; i=\$((i + 1)); done; touch '$work/done'; sleep 600"
  waited=0
  while [ ! -e "$work/done" ] && [ $waited -lt 1200 ]; do sleep 0.1; waited=$((waited + 1)); done
  tmux_ kill-server 2>/dev/null || true
else
  echo "tmux is not installed: no terminal measurement" >&2
fi

best() { [ -s "$1" ] && sed 's/.*total=//' "$1" | sort -g | head -n 1; }
model=$(best "$work/model.txt")
file=$(best "$work/file.txt")
terminal=$(best "$work/terminal.txt" || true)
echo "counter panel rewritten $iterations times, best of $runs:"
echo "  model only:       ${model} s"
echo "  painter, file:    ${file} s"
if [ -n "${terminal:-}" ]; then
  echo "  painter, terminal: ${terminal} s"
  awk -v t="$terminal" -v f="$file" 'BEGIN { printf "  terminal / file:  %.2f\n", t / f }'
fi

echo
sh bench/scale.sh "$build"
