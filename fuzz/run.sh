#!/bin/sh
# Builds the fuzz targets with Clang in build-fuzz and runs each for
# FUZZ_SECONDS seconds (60 by default), starting from the seeds in
# fuzz/corpus/<target>; what the fuzzer adds goes to build-fuzz/corpus/<target>,
# crashes and hangs to build-fuzz/findings/<target>. FUZZ_TARGETS picks targets.
set -eu
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
cxx=${FUZZ_CXX:-clang++}
targets=${FUZZ_TARGETS:-"line_reader input_formats number_text wrap_description area_header board_run"}
if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "fuzz: $cxx not found; set FUZZ_CXX" >&2
  exit 1
fi
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSARV_TESTS=OFF "-DCMAKE_CXX_FLAGS=$flags" >/dev/null
build_targets=""
for t in $targets; do build_targets="$build_targets ${t}_fuzz"; done
# shellcheck disable=SC2086
cmake --build build-fuzz -j "$(nproc 2>/dev/null || echo 2)" --target $build_targets

failed=""
for t in $targets; do
  corpus=build-fuzz/corpus/$t
  findings=build-fuzz/findings/$t
  mkdir -p "$corpus" "$findings"
  log=build-fuzz/$t.log
  echo "fuzz: $t for ${seconds}s"
  if "build-fuzz/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$t" >"$log" 2>&1; then
    status=clean
  else
    status=FAILED
    failed="$failed $t"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "fuzz: $t $status, ${runs:-?} executions, $(ls "$corpus" | wc -l) corpus entries (log: $log)"
done
if [ -n "$failed" ]; then
  echo "fuzz: findings in:$failed (see build-fuzz/findings/)" >&2
  exit 1
fi
