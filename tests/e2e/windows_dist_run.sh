#!/bin/sh
# The zip as a Windows sysop meets it, under Wine: made by dist-windows.sh and
# unpacked, its text files end their lines in CR LF and the README speaks
# Windows; run-demo.cmd lists the sample's new files and writes both boards'
# lists; nightly.cmd run on a board writes its lists and a log of CR LF lines
# and gives the program's exit status; /? is the help, naming the text manual.
#
# usage: windows_dist_run.sh BUILD_DIR WORK_DIR
# Exits 77 (skipped) without zip, unzip or groff.
set -eu
wine=${WINE:-wine}
for tool in zip unzip groff; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: no $tool"; exit 77; }
done
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$2"
mkdir -p "$2"
work=$(cd "$2" && pwd)
failed=0
fail() { echo "$*"; failed=1; }

zipfile=$(sh "$here/../../packaging/dist-windows.sh" "$1" "$work/made")
(cd "$work" && unzip -q "$zipfile")
dist=$(echo "$work"/tessarv-*-windows-x86_64)
for file in README.txt tessarv.txt nightly.cmd run-demo.cmd; do
  [ -s "$dist/$file" ] || { fail "$file missing from the zip"; continue; }
  [ "$(tr -cd '\n' <"$dist/$file" | wc -c)" = "$(tr -cd '\r' <"$dist/$file" | wc -c)" ] ||
    fail "$file has a line without CR LF"
done
grep -q 'C:\\tessarv\\tessarv.exe' "$dist/README.txt" || fail "README.txt: no quick start"
grep -q 'schtasks /create .*/sc daily /tr "C:\\tessarv\\nightly.cmd"' "$dist/README.txt" ||
  fail "README.txt: no Task Scheduler recipe"
grep -q 'apt\|cron' "$dist/README.txt" && fail "README.txt speaks of apt or cron"

# The help, as a Windows user asks for it.
(cd "$dist" && "$wine" tessarv.exe '/?' >"$work/help.out" 2>"$work/help.err") ||
  fail "/?: exit status $?"
grep -q 'See tessarv.txt' "$work/help.out" || fail "/?: the help does not name tessarv.txt"

# The demo, from the zip's folder.
status=0
(cd "$dist" && "$wine" cmd /c run-demo.cmd >"$work/demo.out" 2>"$work/demo.err") || status=$?
[ "$status" = 0 ] || fail "run-demo.cmd: exit status $status"
grep -q 'Total New Files : 4 ' "$work/demo.out" || fail "run-demo.cmd: not the 4 new files"
grep -q 'With an area header template (exit status 0)' "$work/demo.out" ||
  fail "run-demo.cmd: the template board did not run"

# The nightly wrapper on a copy of the sample board, named as its argument.
cp -R "$dist/board" "$work/nightly"
board="Z:$(printf '%s' "$work/nightly" | tr / '\\')"
status=0
(cd "$dist" && "$wine" cmd /c nightly.cmd "$board" >"$work/nightly.out" 2>&1) || status=$?
[ "$status" = 0 ] || fail "nightly.cmd: exit status $status"
[ -s "$work/nightly/ALLFILES.LST" ] && [ -s "$work/nightly/NEWFILES.LST" ] ||
  fail "nightly.cmd: no lists"
log="$work/nightly/tessarv.log"
if [ -s "$log" ]; then
  grep -q 'Total All Files : 11' "$log" || fail "nightly.cmd: no final screen in the log"
  grep -q 'warning: AREAS\\GONE' "$log" || fail "nightly.cmd: no warnings in the log"
  grep -q '==== exit status 0' "$log" || fail "nightly.cmd: no exit status in the log"
  [ "$(tr -cd '\n' <"$log" | wc -c)" = "$(tr -cd '\r' <"$log" | wc -c)" ] ||
    fail "nightly.cmd: the log mixes line ends"
else
  fail "nightly.cmd: no log"
fi
[ "$failed" = 0 ] && echo "the zip under Wine: ok"
exit "$failed"
