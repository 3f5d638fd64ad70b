#!/bin/sh
# Builds Kvarel and what its install rules take (so that the README's install
# commands work after it), shows kvarel-check's report on the bundled demo test and
# starts the program on it. Without a display it runs the program in a virtual
# X display, saves a screenshot of the welcome screen to build/welcome.png and
# leaves through the exit button.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-packages.sh
mkdir -p build-logs
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVAREL_DEBIAN_HARDENING=ON -DKVAREL_GUI=ON -DKVAREL_BENCH=ON > build-logs/demo.log 2>&1 ||
  { cat build-logs/demo.log; exit 1; }
cmake --build build -j "$(nproc)" --target kvarel_install_files >> build-logs/demo.log 2>&1 ||
  { tail -n 80 build-logs/demo.log; exit 1; }

cd examples/demo
# The author's report first: a test that does not load is no demo.
"$root/build/bin/kvarel-check" Test.tst || { echo "kvarel-check found an error in the demo test."; exit 1; }
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/build/bin/kvarel"
fi
exec /usr/bin/python3 "$root/scripts/demo_headless.py" "$root/build/bin/kvarel" "$(pwd)" "$root/build/welcome.png"
