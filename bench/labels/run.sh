#!/bin/sh
# A huge introduction on the intro screen's label, on the offscreen display,
# beside a plain pass over the same text.
# Usage: bench/labels/run.sh BUILD_DIR
[ -x "$1/bin/label_bench" ] || exit 0
QT_QPA_PLATFORM=offscreen exec "$1/bin/label_bench"
