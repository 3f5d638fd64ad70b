#!/bin/sh
# Builds Kvarel and starts it on the bundled demo test. Without a display it
# runs the program in a virtual X display, saves a screenshot of the welcome
# screen to build/welcome.png and leaves through the exit button.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-packages.sh
mkdir -p build-logs
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVAREL_GUI=ON -DKVAREL_BENCH=ON > build-logs/demo.log 2>&1 ||
  { cat build-logs/demo.log; exit 1; }
cmake --build build -j "$(nproc)" --target kvarel kvarel-check kvarel-passwd >> build-logs/demo.log 2>&1 ||
  { tail -n 80 build-logs/demo.log; exit 1; }

cd examples/demo
"$root/build/bin/kvarel-check" Test.tst > /dev/null || true
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/build/bin/kvarel"
fi

display=:$(( $$ % 100 + 100 ))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
runtime=$(mktemp -d)
trap 'kill $xvfb 2> /dev/null || true; rm -rf "$runtime"' EXIT
export DISPLAY="$display" XDG_RUNTIME_DIR="$runtime"
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
"$root/build/bin/kvarel" &
program=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --pid "$program" --onlyvisible --name "Орвелинск" 2> /dev/null | head -n 1) || true
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "The program's window did not appear."; kill $program; exit 1; }
sleep 1
import -window root "$root/build/welcome.png"
# "Выход" sits in the bottom panel: panel at (8, 400), button at (536, 8), 89 x 28.
xdotool mousemove --window "$window" 588 422 click 1
wait $program
echo "The welcome screen is in $root/build/welcome.png"
