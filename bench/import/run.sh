#!/bin/sh
# Usage: bench/import/run.sh BUILD_DIR
build=$(cd "$1" && pwd)
exec "$build/bin/import_bench"
