#!/bin/sh
# Installs what is needed, builds, and runs every test: once in a normal
# build (gcc) and once under the sanitizers (clang), then the fuzz targets.
#
#   scripts/test.sh           everything (what CI runs)
#   scripts/test.sh --quick   the normal build's tests only, for the edit-test loop
set -eu
cd "$(dirname "$0")/.."

quick=0
case ${1:-} in
  --quick) quick=1 ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac

phases=""
phase_start=0
begin_phase() { phase_start=$(date +%s); }
end_phase() { phases="$phases$(printf '  %-28s %5ss' "$1" $(($(date +%s) - phase_start)))
"; }
print_phases() { printf 'test.sh: phase times\n%s' "$phases"; }
trap 'print_phases' EXIT

begin_phase
./scripts/install-deps.sh
end_phase "install packages"

run_suite() {
  name=$1
  dir=$2
  shift 2
  begin_phase
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j 2
  end_phase "$name: build"
  begin_phase
  # Most tests wait on timers and X servers rather than compute (each X test
  # starts a server of its own): more of them run at once than there are cores.
  ctest --test-dir "$dir" -j "${KAP_TEST_JOBS:-4}" --output-on-failure --timeout 600
  end_phase "$name: tests"
}

run_suite normal build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ $quick -eq 1 ]; then
  echo "test.sh: normal build's tests passed (--quick: sanitizers and fuzzers skipped)"
  exit 0
fi

# One sanitizer build serves the tests and the fuzz targets: clang, with
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, and
# libFuzzer's coverage in every library; line tables are all its reports
# read. Leaks inside system libraries (fontconfig, X, GStreamer) that are not
# ours are listed in tests/lsan.supp.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0 \
CC=clang CXX=clang++ \
  run_suite sanitizers build-san -DCMAKE_BUILD_TYPE=Debug -DKAP_SANITIZE=ON -DKAP_FUZZ=ON \
    -DKAP_BUILD_BENCHMARKS=OFF -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only \
    -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only
# The loaders under libFuzzer, ten seconds a target, from the same build.
begin_phase
KAP_FUZZ_BUILD=build-san KAP_FUZZ_REUSE=1 ./scripts/fuzz.sh 10
end_phase "fuzz targets"
echo "test.sh: all tests passed (normal and sanitizer builds, fuzzed loaders)"
