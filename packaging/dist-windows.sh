#!/bin/sh
# Packs the Windows program for sysops: tessarv.exe, the README and the manual
# as text files with CR LF line ends, and the sample board, in one zip in the
# build folder. Usage: dist-windows.sh BUILD_DIR
set -eu
build=$(cd "${1:?usage: dist-windows.sh BUILD_DIR}" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
name="tessarv-${version:?no project version in $build/CMakeCache.txt}-windows-x86_64"
stage="$build/dist/$name"
zipfile="$build/$name.zip"

rm -rf "$build/dist" "$zipfile"
mkdir -p "$stage"
x86_64-w64-mingw32-strip -o "$stage/tessarv.exe" "$build/tessarv.exe"
crlf() { sed 's/$/\r/'; }
crlf <"$source/README.md" >"$stage/README.txt"
# The manual formatted as plain ASCII text, without bold or underline.
groff -man -Tascii -P-cbou "$source/tessarv.1" | crlf >"$stage/tessarv.txt"
cp -pR "$source/examples/board" "$stage/board"
cp -pR "$source/examples/template" "$stage/template"

(cd "$build/dist" && zip -qrX "$zipfile" "$name")
echo "$zipfile"
