#!/bin/sh
# Builds the fuzz targets (fuzz/) with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own and runs each on
# its seed corpus for a bounded time. A crash, a sanitizer report, a leak, a
# hang or a broken property fails the run. Installs nothing: test.sh runs
# install-deps.sh first.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
#
# Findings are left in build-fuzz/fuzz-runs/<target>/ (crash-*, leak-*,
# timeout-*); replay one with build-fuzz/fuzz/<target> <file>.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${1:-10}
[ $# -gt 0 ] && shift
build=${KAP_FUZZ_BUILD:-build-fuzz}
# Absolute paths: a target may change its working folder (the saved-game
# harness plays in a folder of its own).
case $build in /*) ;; *) build="$root/$build" ;; esac
targets=${*:-"fuzz_scrambled_lines fuzz_cp1251 fuzz_slot_file fuzz_records fuzz_update_list fuzz_saved_game"}

# KAP_FUZZ_REUSE=1: the folder is already a clang build with KAP_FUZZ and the
# sanitizers on (test.sh's sanitizer build); only the targets are built.
if [ "${KAP_FUZZ_REUSE:-0}" != 1 ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKAP_FUZZ=ON -DKAP_SANITIZE=ON -DKAP_BUILD_TESTS=OFF -DKAP_BUILD_BENCHMARKS=OFF
fi
# shellcheck disable=SC2086
cmake --build "$build" -j 2 --target $targets

suppressions=""
if [ -f tests/lsan.supp ]; then suppressions="suppressions=$root/tests/lsan.supp:print_suppressions=0"; fi

# One target's run; its exit status is left in $work/status.
run_target() {
  target=$1
  work="$build/fuzz-runs/$target"
  rm -rf "$work"
  mkdir -p "$work/new"
  echo "fuzz.sh: $target for ${seconds}s"
  # New inputs go to the scratch folder; the committed corpus is only read.
  status=0
  (cd "$work" &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      LSAN_OPTIONS=$suppressions \
      "$build/fuzz/$target" -max_total_time="$seconds" -seed=1 -timeout=20 \
      -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 -artifact_prefix="$work/" \
      "$work/new" "$root/fuzz/corpus/$target" >"$work/log.txt" 2>&1) || status=$?
  echo "$status" >"$work/status"
}

# Targets run side by side, one a core (KAP_FUZZ_JOBS), each for its full time.
jobs=${KAP_FUZZ_JOBS:-$(nproc)}
running=0
for target in $targets; do
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait
    running=0
  fi
done
wait

failed=""
for target in $targets; do
  work="$build/fuzz-runs/$target"
  if [ "$(cat "$work/status" 2>/dev/null || echo 1)" != 0 ]; then
    failed="$failed $target"
    tail -n 40 "$work/log.txt"
  else
    grep -E '^stat::number_of_executed_units' "$work/log.txt" | sed "s/^/$target: /" || true
  fi
done

if [ -n "$failed" ]; then
  echo "fuzz.sh: findings in:$failed (see $build/fuzz-runs/)"
  exit 1
fi
echo "fuzz.sh: all fuzz targets ran clean"
