#!/bin/sh
# Builds Kvarel and runs every test: unit and widget tests, the loader tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, the end-to-end tests in
# a real X window, the fuzz targets for a bounded time and the benchmarks.
set -eu
cd "$(dirname "$0")/.."
scripts/install-packages.sh

jobs=$(nproc)
logs=build-logs
mkdir -p "$logs"
echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVAREL_DEBIAN_HARDENING=ON -DKVAREL_WERROR=ON -DKVAREL_GUI=ON -DKVAREL_BENCH=ON > "$logs/build.log" 2>&1 || { cat "$logs/build.log"; exit 1; }
cmake --build build -j "$jobs" >> "$logs/build.log" 2>&1 || { tail -n 80 "$logs/build.log"; exit 1; }

echo "== build with sanitizers (display-free code)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKVAREL_WERROR=ON -DKVAREL_SANITIZE=ON -DKVAREL_GUI=OFF \
  -DKVAREL_BENCH=OFF > "$logs/build-asan.log" 2>&1 || { cat "$logs/build-asan.log"; exit 1; }
cmake --build build-asan -j "$jobs" >> "$logs/build-asan.log" 2>&1 || { tail -n 80 "$logs/build-asan.log"; exit 1; }

echo "== build fuzz targets"
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVAREL_WERROR=ON \
  -DKVAREL_FUZZ=ON -DKVAREL_GUI=ON -DKVAREL_BENCH=OFF > "$logs/build-fuzz.log" 2>&1 || { cat "$logs/build-fuzz.log"; exit 1; }
cmake --build build-fuzz -j "$jobs" --target fuzzers >> "$logs/build-fuzz.log" 2>&1 || { tail -n 80 "$logs/build-fuzz.log"; exit 1; }

status=0
echo "== tests"
scripts/run-tests.sh build || status=1
echo "== tests under sanitizers"
(cd build-asan && ctest --output-on-failure -j "$jobs") || status=1
echo "== fuzzing"
fuzz/run.sh build-fuzz 6 12 || status=1
echo "== benchmarks"
bench/run.sh build || status=1
# Far below their own lines by now, so said again last.
if [ -s build/Testing/second-tries ]; then
  echo "== passed only on a second try: $(tr '\n' ' ' < build/Testing/second-tries)"
fi
exit $status
