#!/bin/sh
# Packs the Windows program for sysops: tessarv.exe, the README for Windows
# and the manual as text files with CR LF line ends, the Task Scheduler
# wrapper and the demo script, and the sample board, in one zip in the build
# folder (or OUT_DIR). Usage: dist-windows.sh BUILD_DIR [OUT_DIR]
set -eu
build=$(cd "${1:?usage: dist-windows.sh BUILD_DIR}" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
name="tessarv-${version:?no project version in $build/CMakeCache.txt}-windows-x86_64"
out=$(mkdir -p "${2:-$build}" && cd "${2:-$build}" && pwd)
stage="$out/dist/$name"
zipfile="$out/$name.zip"

rm -rf "$out/dist" "$zipfile"
mkdir -p "$stage"
x86_64-w64-mingw32-strip -o "$stage/tessarv.exe" "$build/tessarv.exe"
crlf() { sed 's/$/\r/'; }
crlf <"$source/packaging/README-windows.txt" >"$stage/README.txt"
for script in nightly.cmd run-demo.cmd; do crlf <"$source/examples/windows/$script" >"$stage/$script"; done
# The manual formatted as plain ASCII text, without bold or underline.
groff -man -Tascii -P-cbou "$source/tessarv.1" | crlf >"$stage/tessarv.txt"
cp -pR "$source/examples/board" "$stage/board"
cp -pR "$source/examples/template" "$stage/template"
# The zip keeps the files' dates: the sample's old files get fixed dates this
# many days before the zip was made, so they stay old; run-demo.cmd gives the
# new ones (the last four) the day it runs.
dated() { touch -d "$1 days ago" "$stage/board/areas/$2"; }
dated 400 utils/pkzip204.zip
dated 30 utils/diskfix.zip
dated 200 utils/readme.txt
dated 900 games/chess.zip
dated 700 games/tetris.zip
dated 60 docs/news9301.txt
dated 20 docs/news9302.txt
dated 3 utils/list95.zip
dated 1 utils/qedit.zip
dated 5 games/maze.zip
dated 10 docs/rules.txt

(cd "$out/dist" && zip -qrX "$zipfile" "$name")
echo "$zipfile"
