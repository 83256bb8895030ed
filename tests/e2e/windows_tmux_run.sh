#!/bin/sh
# The .exe under Wine in a real terminal (tmux): the sample board's screen is
# the Linux build's screen, character for character, and in colour; Ctrl-C in
# the middle of a large board ends the run with exit status 130, its line on
# standard error, lists of whole lines and the cursor shown again.
# Wine's console does not process escapes, so the program paints through the
# console's calls: at 80x25, the screen's own size, and in windows too small
# for it (60x20, 80x20), where the final screen wraps and scrolls as the
# Linux build's does in the same window.
#
# usage: windows_tmux_run.sh WINDOWS_EXE LINUX_PROGRAM BOARD_GEN SOURCE_DIR WORK_DIR
# Exits 77 (skipped) without tmux or the Linux build.
set -eu
wine=${WINE:-wine}
command -v tmux >/dev/null 2>&1 || { echo "skipped: no tmux"; exit 77; }
for tool in "$2" "$3"; do
  [ -x "$tool" ] || { echo "skipped: no Linux build of $tool (make build)"; exit 77; }
done
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
exe=$(absolute "$1") linux=$(absolute "$2") gen=$(absolute "$3") source=$(cd "$4" && pwd)
rm -rf "$5"
mkdir -p "$5"
work=$(cd "$5" && pwd)
socket="$work/tmux.socket"
trap 'tmux -S "$socket" kill-server 2>/dev/null || true' EXIT
failed=0
fail() { echo "$*"; failed=1; }

# run NAME DIR COMMAND: starts COMMAND in DIR in a window of its own, which
# stays after the command ends (its status in $work/NAME.status).
run() {
  tmux -S "$socket" new-window -d -n "$1" \
    "cd '$2' && $3 2>'$work/$1.err'; echo \$? >'$work/$1.status'; sleep 600"
}
finished() {
  i=0
  while [ ! -s "$work/$1.status" ]; do
    i=$((i + 1))
    [ "$i" -le 600 ] || { fail "$1: still running after 60 s"; return 1; }
    sleep 0.1
  done
}
screen() { tmux -S "$socket" capture-pane -p ${2:+"$2"} -t "$1"; }

tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 -s tests "sleep 600"
tmux -S "$socket" set-option -g remain-on-exit on >/dev/null

for host in linux windows; do cp -R "$source/examples/board" "$work/sample-$host"; done
run sample-linux "$work/sample-linux" "'$linux'"
run sample-windows "$work/sample-windows" "'$wine' '$exe'"
finished sample-linux && finished sample-windows
screen sample-linux >"$work/sample-linux.screen"
screen sample-windows >"$work/sample-windows.screen"
if ! cmp -s "$work/sample-linux.screen" "$work/sample-windows.screen"; then
  fail "sample: the screen under Wine differs from the Linux one"
  diff "$work/sample-linux.screen" "$work/sample-windows.screen" || true
fi
# The title frame is bright white on red; the counter labels on blue.
screen sample-windows -e >"$work/sample-windows.colours"
grep -q '97m.*41m\|41m.*97m' "$work/sample-windows.colours" || fail "sample: no colours under Wine"
grep -q 'Total All Files' "$work/sample-windows.screen" || fail "sample: no counter panel"

# Windows smaller than the screen, each in a session of its own size.
for size in 60x20 80x20; do
  for host in linux windows; do
    name=small-$size-$host
    cp -R "$source/examples/board" "$work/$name"
    [ "$host" = linux ] && program="'$linux'" || program="'$wine' '$exe'"
    tmux -S "$socket" new-session -d -x "${size%x*}" -y "${size#*x}" -s "$name" \
      "cd '$work/$name' && $program 2>'$work/$name.err'; echo \$? >'$work/$name.status'; sleep 600"
  done
  finished "small-$size-linux" && finished "small-$size-windows"
  screen "small-$size-linux" >"$work/small-$size-linux.screen"
  screen "small-$size-windows" >"$work/small-$size-windows.screen"
  if ! cmp -s "$work/small-$size-linux.screen" "$work/small-$size-windows.screen"; then
    fail "$size: the final screen under Wine differs from the Linux one"
    diff "$work/small-$size-linux.screen" "$work/small-$size-windows.screen" || true
  fi
  grep -q 'Total New Files' "$work/small-$size-windows.screen" || fail "$size: no new-files total"
done

# Ctrl-C in the middle of a large board.
"$gen" "$work/big" 300 300 --seed 5 >/dev/null
run big "$work/big" "env TESSARV_DRIVE_C=c '$wine' '$exe'"
i=0
until screen big | grep -q '(area 0'; do
  i=$((i + 1))
  [ "$i" -le 300 ] || { fail "big: the scan never showed"; break; }
  sleep 0.1
done
tmux -S "$socket" send-keys -t big C-c
if finished big; then
  [ "$(cat "$work/big.status")" = 130 ] || fail "big: exit status $(cat "$work/big.status"), not 130"
  grep -q 'run interrupted (Ctrl-C)' "$work/big.err" || fail "big: no interruption line: $(cat "$work/big.err")"
  for list in ALLFILES.LST NEWFILES.LST; do
    # Every line of the list ends with CR LF, the last one included.
    if [ -n "$(tr -d '\r' <"$work/big/$list" | wc -c | tr -d ' ' | sed 's/^0$//')" ] &&
       [ "$(tail -c 2 "$work/big/$list" | od -An -c | tr -d ' ')" != '\r\n' ]; then
      fail "big: $list ends in a torn line"
    fi
    [ "$(tr -cd '\n' <"$work/big/$list" | wc -c)" = "$(tr -cd '\r' <"$work/big/$list" | wc -c)" ] ||
      fail "big: $list has a line without CR LF"
  done
  [ "$(tmux -S "$socket" display-message -p -t big '#{cursor_flag}')" = 1 ] ||
    fail "big: the cursor was left hidden"
fi
[ "$failed" = 0 ] && echo "screen and Ctrl-C under Wine: ok"
exit "$failed"
