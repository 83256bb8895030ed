#!/bin/sh
# The Windows program under Wine and the Linux program, run on the same boards
# one right after the other: both lists, the final screen and the exit status
# must be the same bytes (a clock time that moved on between the two runs is
# masked). The boards: the sample board, with and without its area header
# template, and in UTF-16; generated boards with CR LF and with LF files; a board of drive
# letters, forward slashes, wildcards, an unmapped drive, hidden names and
# folders named like files; a board of long names, with and without
# --long-names; a run that fails on a read-only list. No run
# leaves a temporary file. Files of 2002, 2006 and 2010 written near local
# midnight in New York are listed with the same dates, by each year's own
# daylight-saving rules.
#
# usage: windows_matches_linux.sh WINDOWS_EXE LINUX_PROGRAM BOARD_GEN SOURCE_DIR WORK_DIR
# Exits 77 (skipped) when the Linux build is missing. Runs the .exe with
# $WINE (default wine); WINEPREFIX and WINEDEBUG come from the environment.
set -eu
wine=${WINE:-wine}
for tool in "$2" "$3"; do
  if [ ! -x "$tool" ]; then
    echo "skipped: no Linux build of $tool (make build)"
    exit 77
  fi
done
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
exe=$(absolute "$1") linux=$(absolute "$2") gen=$(absolute "$3") source=$(cd "$4" && pwd)
rm -rf "$5"
mkdir -p "$5"
work=$(cd "$5" && pwd)
failed=0

masked() { sed -E 's/[0-9]{2}:[0-9]{2}:[0-9]{2}/hh:mm:ss/g' "$1"; }

same() {
  [ ! -e "$1" ] && [ ! -e "$2" ] && return 0
  cmp -s "$1" "$2" && return 0
  [ -f "$1" ] && [ -f "$2" ] && [ "$(masked "$1" | cksum)" = "$(masked "$2" | cksum)" ]
}

# Standard error names host paths, each host's own way ("/work/x/board/d",
# "Z:\work\x\board\d" under Wine), and Windows ends its lines with CR LF:
# both are told as the board's own path from the copy's folder on, with "/".
hostless() {
  windows_root="Z:$(printf '%s' "$2" | tr / '\\')"
  sed -E -e 's/\r$//' -e "s|$(printf '%s' "$windows_root" | sed 's/[\\.]/\\&/g')|COPY|g" \
    -e "s|$2|COPY|g" -e ':a' -e 's|(COPY[^ )]*)\\|\1/|' -e 'ta' "$1" | masked /dev/stdin
}

# The host's own reason for a refusal, " (path: what the host said)", differs
# by host in its words and in whether there is one at all: it is left out.
reasonless() { sed -E 's/ \([^()]*: [^()]*\)//g'; }

same_err() {
  [ "$(hostless "$1" "$3" | reasonless | cksum)" = "$(hostless "$2" "$4" | reasonless | cksum)" ]
}

# compare NAME BOARD_DIR RUN_SUBDIR [NAME=VALUE...]: runs each program in its
# own copy of BOARD_DIR (times kept), in RUN_SUBDIR, with the variables given
# and the options in $options.
options=
compare() {
  name=$1 board=$2 sub=$3
  shift 3
  for host in linux windows; do cp -pR "$board" "$work/$name.$host"; done
  status=0
  (cd "$work/$name.linux/$sub" && env "$@" "$linux" $options >../"$name.out" 2>../"$name.err") || status=$?
  echo "$status" >"$work/$name.linux.status"
  status=0
  (cd "$work/$name.windows/$sub" && env "$@" "$wine" "$exe" $options >../"$name.out" 2>../"$name.err") ||
    status=$?
  echo "$status" >"$work/$name.windows.status"
  result=ok
  for file in "$sub/ALLFILES.LST" "$sub/NEWFILES.LST" "$name.out" "$name.err"; do
    left="$work/$name.linux/$file" right="$work/$name.windows/$file"
    case $file in
      *.out | *.err) left="$work/$name.linux/$sub/../$file" right="$work/$name.windows/$sub/../$file" ;;
    esac
    case $file in
      *.err) same_err "$left" "$right" "$work/$name.linux" "$work/$name.windows" && continue ;;
      # Standard output ends its lines the host's way: one way throughout.
      *.out)
        if [ "$(tr -d '\r' <"$right" | sed 's/$/\r/' | cksum)" != "$(cksum <"$right")" ] &&
          [ -s "$right" ]; then
          echo "$name: $file mixes line ends on Windows"
        else
          tr -d '\r' <"$right" >"$right.lf"
          same "$left" "$right.lf" && continue
        fi
        ;;
      *) same "$left" "$right" && continue ;;
    esac
    if true; then
      echo "$name: $file differs between Linux and Windows"
      diff "$left" "$right" | head -20 || true
      result=failed
    fi
  done
  if ! cmp -s "$work/$name.linux.status" "$work/$name.windows.status"; then
    echo "$name: exit status $(cat "$work/$name.linux.status") on Linux," \
      "$(cat "$work/$name.windows.status") on Windows"
    result=failed
  fi
  [ -s "$work/$name.linux/$sub/ALLFILES.LST" ] || { echo "$name: no ALLFILES.LST"; result=failed; }
  # A list's temporary file goes when the run ends, whatever the end.
  for host in linux windows; do
    left=$(find "$work/$name.$host/$sub" -maxdepth 1 -name '.*' ! -name .tessarv.lock)
    [ -z "$left" ] || { echo "$name: $host left $left"; result=failed; }
  done
  echo "$name: $result"
  [ "$result" = ok ] || failed=1
}

# The sample board, its files dated from today back to almost three years, so
# that both lists have entries.
sample="$work/sample"
mkdir -p "$sample"
cp -R "$source/examples/board" "$sample/board"
age=0
for file in "$sample"/board/areas/*/*; do
  case $file in */FILES.BBS) continue ;; esac
  touch -d "$age days ago" "$file"
  age=$((age * 2 + 1))
done
compare sample "$sample" board
cp -pR "$sample/board" "$sample/template"
cp "$source/examples/template/TESSARV.CFG" "$source/examples/template/AREAHDR.TPL" "$sample/template/"
compare template "$sample" template

# The sample board with every text file it reads in UTF-16 behind a byte
# order mark, as Windows Notepad saves "Unicode".
if command -v iconv >/dev/null 2>&1; then
  cp -pR "$sample/board" "$sample/utf16"
  for file in "$sample"/utf16/*.TXT "$sample"/utf16/*.CFG "$sample"/utf16/*.CTL "$sample"/utf16/areas/*/FILES.BBS; do
    { printf '\377\376'; iconv -f CP437 -t UTF-16LE "$file"; } >"$file.utf16"
    touch -r "$file" "$file.utf16"
    mv "$file.utf16" "$file"
  done
  compare utf16 "$sample" utf16
fi

# A run that fails (a read-only NEWFILES.LST) keeps both earlier lists.
mkdir -p "$work/failed"
cp -pR "$sample/board" "$work/failed/board"
printf 'earlier all\r\n' >"$work/failed/board/ALLFILES.LST"
printf 'earlier new\r\n' >"$work/failed/board/NEWFILES.LST"
chmod a-w "$work/failed/board/NEWFILES.LST"
compare failed "$work/failed" board
for host in linux windows; do
  if [ "$(cat "$work/failed.$host/board/ALLFILES.LST" "$work/failed.$host/board/NEWFILES.LST")" != \
    "$(printf 'earlier all\r\nearlier new\r')" ] ||
    [ "$(cat "$work/failed.$host.status")" = 0 ]; then
    echo "failed: $host did not keep the earlier lists"
    failed=1
  fi
done

# Generated boards: drive C mapped to a folder, names in upper case in the
# lists and lower case on disk, missing, empty, new and old files.
mkdir -p "$work/generated"
"$gen" "$work/generated/board" 12 60 --seed 16 >/dev/null
compare generated-crlf "$work/generated" board TESSARV_DRIVE_C=c
cp -pR "$work/generated/board" "$work/generated/lf"
find "$work/generated/lf" -iname files.bbs -exec sed -i 's/\r$//' {} +
compare generated-lf "$work/generated" lf TESSARV_DRIVE_C=c

# Drive letters, both separators, wildcards, an unmapped drive, hidden names
# and a folder named like a listed file. Each wildcard matches one file: of
# several, the first in the folder's own order is found, and that order is
# the host's (Windows sorts names, Linux file systems keep an order of their
# own).
hand="$work/hand/board"
mkdir -p "$hand/d/areas/mixed/game1.zip" "$hand/d/areas/docs"
printf 'C:\\NOHEADER.TXT\r\n\r\n<Default>\r\n3\r\n30\r\nD:\\\r\n' >"$hand/TESSARV.CFG"
printf 'D:/AREAS/MIXED 1 Mixed_Case_and_Wildcards\r\nd:areas\\docs\\ 2 Documents\r\nQ:\\UNMAPPED 3 Not_Mapped\r\nD:\\AREAS\\GONE 4 Gone\r\n' \
  >"$hand/d/FLSEARCH.CTL"
printf 'PKZIP2?4.ZIP [3] The archiver that a wildcard finds\r\nGAME?.ZIP {1} A folder named like this is no file\r\n*.TXT The first text\r\nREADME.TXT (2) Exact name in another case\r\n.HIDDEN Never listed\r\nMISSING.ZIP Not on disk\r\n' \
  >"$hand/d/areas/mixed/FILES.BBS"
printf 'pkzip204.zip' >"$hand/d/areas/mixed/pkzip204.zip"
printf 'pkzip250 and more' >"$hand/d/areas/mixed/PKZIP250.ZIP"
printf 'read me' >"$hand/d/areas/mixed/ReadMe.txt"
printf 'x' >"$hand/d/areas/mixed/.hidden"
printf 'NEWS.TXT Latest news\r\nOLD.TXT Old news\r\n' >"$hand/d/areas/docs/files.bbs"
printf 'news' >"$hand/d/areas/docs/news.txt"
printf 'old news' >"$hand/d/areas/docs/old.txt"
touch -d '2 days ago' "$hand/d/areas/docs/news.txt" "$hand/d/areas/mixed/pkzip204.zip"
touch -d '400 days ago' "$hand/d/areas/docs/old.txt" "$hand/d/areas/mixed/ReadMe.txt"
compare hand "$work/hand" board TESSARV_DRIVE_D=d TESSARV_DRIVE_C=.

# Files written near local midnight in New York, listed under that zone: the
# dates follow each year's own rules (2002: daylight saving from 7 April;
# 2006: to 29 October; 2010: as today's), and the year a local date falls in
# decides near New Year.
dates="$work/dates/board"
mkdir -p "$dates/area"
printf 'C:\\AREA 1 Dates\r\n' >"$dates/FLSEARCH.CTL"
printf 'C:\\NOHEADER.TXT\r\n\r\n<Default>\r\n3\r\n30\r\nC:\\\r\n' >"$dates/TESSARV.CFG"
: >"$dates/area/FILES.BBS"
for stamp in '2002-04-05 04:01' '2002-04-08 03:59' '2006-10-31 04:30' '2006-10-28 03:30' \
  '2010-01-01 04:30' '2010-03-14 05:30' '2010-06-15 03:59' '2010-06-15 04:01' \
  '2010-11-07 04:30' '2010-11-08 04:30'; do
  name=$(printf '%s' "$stamp" | tr -d ' :-' | cut -c3-10).DAT
  printf '%s Written %s UTC\r\n' "$name" "$stamp" >>"$dates/area/FILES.BBS"
  printf 'x' >"$dates/area/$name"
  touch -d "$stamp UTC" "$dates/area/$name"
done
compare dates "$work/dates" board TZ=America/New_York TESSARV_DRIVE_C=.

# Long names, names DOS forbids, a UTF-8 name and an 8.3 alias's spelling,
# without --long-names (told on standard error) and with it (listed).
long="$work/long/board"
mkdir -p "$long/amiga"
printf '\r\n\r\n<Default>\r\n2\r\n30\r\n.\r\n' >"$long/TESSARV.CFG"
printf 'AMIGA x Amiga_Area\r\n' >"$long/FLSEARCH.CTL"
printf 'Amiga files\r\nAmigaFax1_42.lha   502K Fax package\r\n >continued\r\nms-vscode.live-server [4] Live Server\r\nfoo.readme Read this first\r\nFOO.ZIP [2] An 8.3 file\r\nREADME\r\nC++TOOL.ZIP A name DOS forbids\r\ncaf\303\251-menu.txt The menu\r\nAMIGAF~1.LHA An alias is no name\r\n' \
  >"$long/amiga/FILES.BBS"
for name in AmigaFax1_42.lha ms-vscode.live-server foo.readme FOO.ZIP C++TOOL.ZIP "$(printf 'caf\303\251-menu.txt')"; do
  printf '%s' "$name" >"$long/amiga/$name"
done
: >"$long/amiga/README"
touch -d '2 days ago' "$long/amiga/ms-vscode.live-server"
touch -d '400 days ago' "$long/amiga/AmigaFax1_42.lha" "$long/amiga/foo.readme" "$long/amiga/FOO.ZIP"
compare long-told "$work/long" board
options=--long-names
compare long-listed "$work/long" board
options=

exit "$failed"
