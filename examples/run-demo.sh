#!/bin/sh
# Runs the program on a copy of the sample board inside the build folder, so
# the repository stays clean. The copies keep the sample files' dates, and the
# listed files' dates are set relative to today, so that NEWFILES.LST always
# has something in it; the second copy runs quietly, as from cron. A folder without a tessarv of its
# own (the installed examples) runs the tessarv on the PATH.
set -eu
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$build"
bin=$(cd "$build" && pwd)/tessarv
if [ ! -x "$bin" ]; then
  bin=$(command -v tessarv) || { echo "run-demo.sh: no tessarv in $build nor on the PATH" >&2; exit 1; }
fi
demo=$(cd "$build" && pwd)/demo

rm -rf "$demo"
mkdir -p "$demo"
cp -Rp "$here/board" "$demo/board"
board="$demo/board"

old() { touch -d "$1 days ago" "$board/areas/$2"; }
old 400 utils/pkzip204.zip
old 3 utils/list95.zip
old 30 utils/diskfix.zip
old 1 utils/qedit.zip
old 200 utils/readme.txt
old 900 games/chess.zip
old 700 games/tetris.zip
old 5 games/maze.zip
old 60 docs/news9301.txt
old 20 docs/news9302.txt
old 10 docs/rules.txt

# A second copy of the board that uses an area header template.
cp -Rp "$board" "$demo/board-template"
cp "$here/template/TESSARV.CFG" "$here/template/AREAHDR.TPL" "$demo/board-template/"

status=0
(cd "$board" && "$bin") || status=$?
echo
echo "Lists written (exit status $status):"
echo "  $board/ALLFILES.LST"
echo "  $board/NEWFILES.LST"
tstatus=0
(cd "$demo/board-template" && "$bin" -q) || tstatus=$?
echo "With an area header template (exit status $tstatus):"
echo "  $demo/board-template/ALLFILES.LST"
echo "  $demo/board-template/NEWFILES.LST"
