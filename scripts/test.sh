#!/bin/sh
# Installs what is needed, builds, and runs every test: once in a normal
# build and once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

run_suite() {
  dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j 2
  ctest --test-dir "$dir" -j 2 --output-on-failure --timeout 600
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Leaks inside system libraries (fontconfig, X, GStreamer) that are not ours
# are listed in tests/lsan.supp.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0 \
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DKAP_SANITIZE=ON -DKAP_BUILD_BENCHMARKS=OFF
# The loaders under libFuzzer (clang, ASan/UBSan), ten seconds a target.
./scripts/fuzz.sh 10
echo "test.sh: all tests passed (normal and sanitizer builds, fuzzed loaders)"
