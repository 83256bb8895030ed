#!/bin/sh
# CI: the Windows program, cross-built with MinGW-w64, its tests under Wine,
# and its zip. Installs the Debian packages it needs when they are missing (CI
# runs as root with Debian's packages reachable).
set -eu
cd "$(dirname "$0")/.."

missing=""
command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || missing="$missing g++-mingw-w64-x86-64-posix"
{ command -v wine >/dev/null 2>&1 && [ -x /usr/lib/wine/wine64 ]; } || missing="$missing wine wine64"
[ -f /usr/src/googletest/googletest/CMakeLists.txt ] || missing="$missing googletest"
command -v zip >/dev/null 2>&1 || missing="$missing zip"
command -v unzip >/dev/null 2>&1 || missing="$missing unzip"  # the zip's own test
command -v groff >/dev/null 2>&1 || missing="$missing groff-base"
if [ -n "$missing" ]; then
  echo "windows-test: installing$missing"
  apt-get update
  # shellcheck disable=SC2086 # one word per package
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi

# Wine now and then fails to start a test's process at all (seen once in
# many runs, on a pure test that then passed every time); a test that fails
# twice in a row fails CI. The same tests run natively, once, in make test.
make windows-test CMAKE_FLAGS=-DTESSARV_WERROR=ON WINDOWS_CTEST_FLAGS="--repeat until-pass:2"
# The zip too, so that its recipe cannot rot.
make dist-windows CMAKE_FLAGS=-DTESSARV_WERROR=ON >/dev/null
