#!/bin/sh
# The Wine session of a test run, as ctest's setup and cleanup fixtures.
# "start" keeps one wineserver running (-p) and boots the prefix, so that no
# test starts Wine's service processes: those would inherit the test's output
# and hold ctest's pipe open for seconds after every test. "stop" ends it all.
# WINEPREFIX and WINEDEBUG come from the test's environment.
set -eu
case "${1:-}" in
  start)
    # A server already running for this prefix serves as well.
    wineserver -p </dev/null >/dev/null 2>&1 || true
    wineboot </dev/null >/dev/null 2>&1
    ;;
  stop)
    # Nothing running is not a failure.
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
  *)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
