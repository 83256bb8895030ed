#!/bin/sh
# The Debian package as a sysop meets it: build it, check it with lintian,
# install it with apt, run the installed program on a copy of the installed
# sample board, remove it and check that nothing of it is left. Runs as root
# (apt); installs what the build and the checks need when it is missing.
# Logs go to build/deb-test/.
set -u
cd "$(dirname "$0")/.." || exit 1
repo=$(pwd)
start=$(date +%s)
export DEBIAN_FRONTEND=noninteractive
logs=$repo/build/deb-test
rm -rf "$logs"
mkdir -p "$logs"
work=$(mktemp -d)
doc=/usr/share/doc/tessarv
passed=0
failed=0
installed=no

pass() {
  passed=$((passed + 1))
  echo "deb-test: ok: $1"
}
fail() {
  failed=$((failed + 1))
  echo "deb-test: FAILED: $1" >&2
}
show_log() {
  echo "--- last lines of $1:" >&2
  tail -n 40 "$1" >&2
}
summary() {
  echo "deb-test: $(($(date +%s) - start)) s"
  echo "deb-test: $passed passed, $failed failed"
}
# A step that the later ones need: without it the test ends here.
give_up() {
  fail "$1"
  summary
  exit 1
}
remove_package() {
  apt-get remove -y tessarv >"$logs/remove.log" 2>&1
}
cleanup() {
  if [ "$installed" = yes ]; then
    echo "deb-test: removing tessarv: the test did not finish" >&2
    remove_package || show_log "$logs/remove.log"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

[ "$(id -u)" -eq 0 ] || give_up "installing a package needs root"

# The tools, and the build dependencies that debian/control names.
missing=
for package in dpkg-dev debhelper lintian cmake g++ libgtest-dev; do
  if ! dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | grep -q '^ii'; then
    missing="$missing $package"
  fi
done
if [ -n "$missing" ]; then
  echo "deb-test: installing$missing"
  # shellcheck disable=SC2086 # one word a package
  { apt-get update && apt-get install -y --no-install-recommends $missing; } \
    >"$logs/tools.log" 2>&1 || { show_log "$logs/tools.log"; give_up "installing$missing"; }
fi

if make deb >"$logs/build.log" 2>&1; then
  deb=$(tail -n 1 "$logs/build.log")
  pass "package built: $deb"
else
  show_log "$logs/build.log"
  give_up "building the package (make deb)"
fi
grep -E '^[0-9]+% tests passed|^Total Test time' "$logs/build.log" | sed 's/^/deb-test: package build: /'
out=$(dirname "$deb")

if (cd "$out" && lintian --fail-on error,warning ./*.changes ./*.dsc) >"$logs/lintian.log" 2>&1 &&
  ! grep -Eq '^[EW]: ' "$logs/lintian.log"; then
  pass "lintian: no errors, no warnings"
else
  cat "$logs/lintian.log" >&2
  fail "lintian"
fi

if dpkg-query -W -f='${db:Status-Abbrev}' tessarv 2>/dev/null | grep -q '^ii'; then
  echo "deb-test: tessarv was installed already; removing it first"
  remove_package || { show_log "$logs/remove.log"; give_up "removing the earlier tessarv"; }
fi
installed=yes
(cd "$out" && apt-get install -y ./tessarv_*.deb) >"$logs/install.log" 2>&1 ||
  { show_log "$logs/install.log"; give_up "apt-get install -y ./tessarv_*.deb"; }
pass "installed with apt-get"

# The installed files hold what the tree holds; the sample board's files are
# not compressed, or the board could not be read.
same_doc() { # tree file, installed path (gzipped or not)
  if [ -f "$2" ]; then
    cmp -s "$1" "$2"
  else
    [ -f "$2.gz" ] && gzip -dc "$2.gz" | cmp -s "$1" -
  fi
}
wrong=
[ -x /usr/bin/tessarv ] || wrong="$wrong /usr/bin/tessarv"
same_doc tessarv.1 /usr/share/man/man1/tessarv.1 || wrong="$wrong man page"
same_doc debian/copyright "$doc/copyright" || wrong="$wrong copyright"
for file in README.md ARCHITECTURE.md; do
  if git ls-files --error-unmatch "$file" >/dev/null 2>&1; then
    same_doc "$file" "$doc/$file" || wrong="$wrong $file"
  fi
done
for file in $(git ls-files examples/board examples/template examples/run-demo.sh); do
  cmp -s "$file" "$doc/$file" || wrong="$wrong $doc/$file"
done
[ -x "$doc/examples/run-demo.sh" ] || wrong="$wrong executable run-demo.sh"
if [ -z "$wrong" ]; then
  pass "installed files: program, man page, docs, sample board uncompressed"
else
  fail "installed files wrong or missing:$wrong"
fi

mkdir "$work/empty"
version_out=$(cd "$work/empty" && timeout 30 tessarv --version </dev/null 2>"$logs/version.err")
version_status=$?
first_line=$(printf '%s\n' "$version_out" | head -n 1)
case "$version_status:$first_line" in
  "0:tessarv "*) pass "tessarv --version: $first_line" ;;
  *) fail "tessarv --version: exit status $version_status, first line \"$first_line\"" ;;
esac

# A list ends with the five footer lines of 79 characters and CR LF: the top
# rule, two framed text lines, the separator and the bottom rule.
rule_hex() { # left, fill, right (hex bytes)
  printf '%s%s%s0d0a' "$1" "$(printf '%077d' 0 | sed "s/0/$2/g")" "$3"
}
ends_with_footer() {
  [ "$(wc -c <"$1")" -ge 405 ] || return 1
  hex=$(tail -c 405 "$1" | od -An -v -tx1 | tr -d ' \n')
  [ "$(printf '%s' "$hex" | cut -c1-162)" = "$(rule_hex da c4 bf)" ] || return 1
  for text in "$(printf '%s' "$hex" | cut -c163-324)" "$(printf '%s' "$hex" | cut -c325-486)"; do
    case "$text" in
      b3*b30d0a) ;;
      *) return 1 ;;
    esac
    [ "$(printf '%s' "$text" | cut -c3-156 | grep -c '0d0a')" -eq 0 ] || return 1
  done
  [ "$(printf '%s' "$hex" | cut -c487-648)" = "$(rule_hex c6 cd b5)" ] &&
    [ "$(printf '%s' "$hex" | cut -c649-810)" = "$(rule_hex c0 c4 d9)" ]
}

cp -R "$doc/examples/board" "$work/board"
(cd "$work/board" && tessarv </dev/null >"$logs/run.out" 2>"$logs/run.err")
run_status=$?
if [ "$run_status" -eq 0 ] && ends_with_footer "$work/board/ALLFILES.LST" &&
  ends_with_footer "$work/board/NEWFILES.LST"; then
  pass "tessarv on a copy of the installed sample board: exit 0, both lists end with the footer"
else
  cat "$logs/run.err" >&2
  fail "tessarv on a copy of the installed sample board (exit status $run_status)"
fi

# The installed demo script, as the README tells a sysop to run it.
sh "$doc/examples/run-demo.sh" "$work/demo" >"$logs/demo.out" 2>&1
demo_status=$?
demo_lists_ok=yes
for list in board/ALLFILES.LST board/NEWFILES.LST board-template/ALLFILES.LST board-template/NEWFILES.LST; do
  [ -f "$work/demo/demo/$list" ] && ends_with_footer "$work/demo/demo/$list" || demo_lists_ok=no
done
if [ "$demo_status" -eq 0 ] && grep -q '^Lists written (exit status 0):' "$logs/demo.out" &&
  grep -q '^With an area header template (exit status 0):' "$logs/demo.out" &&
  [ "$demo_lists_ok" = yes ]; then
  pass "installed run-demo.sh: both configurations exit 0, every list ends with the footer"
else
  cat "$logs/demo.out" >&2
  fail "installed run-demo.sh (exit status $demo_status)"
fi

dpkg -L tessarv >"$work/files"
if remove_package; then
  installed=no
  pass "apt-get remove -y tessarv"
else
  show_log "$logs/remove.log"
  give_up "apt-get remove -y tessarv"
fi
# Every file of the package is gone, and so is every directory of its own.
left=
while IFS= read -r path; do
  [ "$path" = /. ] && continue
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    dpkg-query -S "$path" >/dev/null 2>&1 || left="$left $path"
  elif [ -e "$path" ] || [ -L "$path" ]; then
    left="$left $path"
  fi
done <"$work/files"
status=$(dpkg-query -W -f='${db:Status-Abbrev}' tessarv 2>/dev/null)
case "$status" in
  "" | un*) ;;
  *) left="$left (dpkg status: $status)" ;;
esac
if [ -z "$left" ]; then
  pass "nothing of the package is left ($(wc -l <"$work/files") paths checked)"
else
  fail "left after removal:$left"
fi

summary
[ "$failed" -eq 0 ]
