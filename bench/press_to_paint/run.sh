#!/bin/sh
# The press that scores an answer until the next question is painted, per
# picture format, against a plain Qt window that decodes the same file on the
# press and one that holds it decoded already.
# Usage: bench/press_to_paint/run.sh BUILD_DIR
QT_QPA_PLATFORM=offscreen exec "$1/bin/bench_press_to_paint"
